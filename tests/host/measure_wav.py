#!/usr/bin/env python3
"""Measures an integer PCM WAV file (16, 24 or 32 bits; what Ardour exports)
without any of our code: the strongest frequency (a
Hann-windowed FFT with parabolic refinement) and the amplitude of a given
frequency (a windowed single-bin DFT), so the real-host checks judge the
sound they bounced independently of the plug-in.

usage: measure_wav.py FILE [START_SECONDS] [FREQUENCY]
prints: peak=<Hz> rms=<linear> [amplitude=<linear at FREQUENCY>]
"""
import cmath
import math
import struct
import sys
import wave


def read_first_channel(path):
    with wave.open(path, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = w.readframes(frames)
    if width == 2:
        values = struct.unpack("<%dh" % (len(data) // 2), data)
        scale = 32768.0
    elif width == 3:
        values = [int.from_bytes(data[i:i + 3], "little", signed=True) for i in range(0, len(data), 3)]
        scale = 8388608.0
    elif width == 4:
        values = struct.unpack("<%di" % (len(data) // 4), data)
        scale = 2147483648.0
    else:
        raise SystemExit("unsupported sample width %d" % width)
    return [v / scale for v in values[0::channels]], rate


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    twiddled = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + twiddled[k] for k in range(n // 2)] + [even[k] - twiddled[k] for k in range(n // 2)]


def hann(n):
    return [0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1)) for i in range(n)]


def peak_frequency(samples, rate, size=16384):
    size = min(size, 1 << (len(samples).bit_length() - 1))
    window = hann(size)
    spectrum = [abs(v) for v in fft([s * w for s, w in zip(samples[:size], window)])[: size // 2]]
    low = max(1, int(20.0 * size / rate))
    k = max(range(low, len(spectrum) - 1), key=lambda i: spectrum[i])
    a, b, c = (math.log(max(spectrum[i], 1e-30)) for i in (k - 1, k, k + 1))
    offset = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
    return (k + offset) * rate / size


def amplitude_at(samples, rate, frequency):
    window = hann(len(samples))
    total = sum(s * w * cmath.exp(-2j * math.pi * frequency * i / rate) for i, (s, w) in enumerate(zip(samples, window)))
    return 2.0 * abs(total) / sum(window)


def main():
    samples, rate = read_first_channel(sys.argv[1])
    start = int(float(sys.argv[2]) * rate) if len(sys.argv) > 2 else 0
    samples = samples[start:]
    rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))
    line = "peak=%.2f rms=%.6f" % (peak_frequency(samples, rate), rms)
    if len(sys.argv) > 3:
        line += " amplitude=%.6f" % amplitude_at(samples, rate, float(sys.argv[3]))
    print(line)


if __name__ == "__main__":
    main()
