#pragma once

#include <memory>

#include "dsp/ModuleBase.h"

/** Whole-sample delay line for one or two channels of doubles, set in
    milliseconds up to a maximum fixed at construction.

    The input is written before the output is read, so a delay of 0 returns
    the input itself. The delay is held at most one sample below the line's
    length: a delay of the full length would read the sample just written. */
class SampleDelay : public ModuleBase
{
public:
    /** The engine's lowest rate; below it a line is not built. */
    static constexpr float minSampleRate = 8000.0f;

    explicit SampleDelay (int maxDelayMs);
    ~SampleDelay() override = default;

    SampleDelay (const SampleDelay&) = delete;
    SampleDelay& operator= (const SampleDelay&) = delete;

    /** Allocates lines for the rate (clear, write position 0) and maps the
        current delay again. A rate below the engine's minimum, or one that is
        not finite, frees the lines: the delay then passes audio unchanged. */
    void setSampleRate (float newSampleRate) override;

    /** Whole milliseconds (truncated); the delay in samples is capped one
        below the line length. */
    void setDelayMs (float ms);

    void reset() override;

    void processMono (double& sample) override
    {
        if (bufferLength <= 0)
            return;

        leftLine[(size_t) writeIndex] = sample;
        sample = leftLine[(size_t) readIndex()];
        advance();
    }

    void processStereo (double& left, double& right) override
    {
        if (bufferLength <= 0)
            return;

        leftLine[(size_t) writeIndex] = left;
        rightLine[(size_t) writeIndex] = right;
        const int readPosition = readIndex();
        left = leftLine[(size_t) readPosition];
        right = rightLine[(size_t) readPosition];
        advance();
    }

    float getMaxDelayMs() const noexcept  { return maxDelayMs; }
    int getBufferLength() const noexcept  { return bufferLength; }
    int getDelayMs() const noexcept       { return delayMs; }
    int getDelaySamples() const noexcept  { return delaySamples; }
    int getWriteIndex() const noexcept    { return writeIndex; }

    /** Line length for a maximum delay at a rate: round (ms * rate / 1000),
        or 0 for a rate the engine refuses. */
    static int bufferLengthFor (float maxDelayMs, float sampleRate) noexcept;

    /** Delay in samples for whole milliseconds at a rate, capped one below the
        line length (0 when there is no line). Owners that map a delay
        parameter themselves use this so both agree. */
    static int delaySamplesFor (int delayMs, float sampleRate, int bufferLength) noexcept;

private:
    int readIndex() const noexcept
    {
        const int position = writeIndex - delaySamples;
        return position < 0 ? position + bufferLength : position;
    }

    void advance() noexcept
    {
        if (++writeIndex >= bufferLength)
            writeIndex = 0;
    }

    float maxDelayMs;
    int bufferLength = 0;
    int delayMs = 0;
    int delaySamples = 0;
    std::unique_ptr<double[]> leftLine;
    std::unique_ptr<double[]> rightLine;
    int writeIndex = 0;
};
