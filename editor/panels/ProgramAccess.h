#pragma once

#include "plugin/StateLoadResult.h"

#include <juce_core/juce_core.h>
#include <memory>

namespace Zorvan::Pavlore::Panel
{
/** The panels' one road into the processor's program table: the active page,
    its preset path, page copies, the page switch and the preset document.
    Keeping every access in one place means the lock that guards the preset
    paths is taken the same way everywhere, and is never held while a
    parameter is called. */
template <typename ProcessorType>
struct ProgramAccess
{
    static auto& currentSlot (ProcessorType& p)
    {
        return p.programs[(size_t) juce::jlimit (0, (int) p.programs.size() - 1, p.currentProgram.load())];
    }

    static int activePage (ProcessorType& p) { return currentSlot (p).activeChannel.load() == 1 ? 1 : 0; }

    static juce::String activePresetPath (ProcessorType& p)
    {
        const juce::ScopedLock lock (p.programLock);
        auto& slot = currentSlot (p);
        return slot.presetPath[(size_t) (slot.activeChannel.load() == 1 ? 1 : 0)];
    }

    static void setActivePresetPath (ProcessorType& p, const juce::String& path)
    {
        const juce::ScopedLock lock (p.programLock);
        auto& slot = currentSlot (p);
        slot.presetPath[(size_t) (slot.activeChannel.load() == 1 ? 1 : 0)] = path;
    }

    static void copyPage (ProcessorType& p, int from, int to) { p.copyPage (from, to); }
    static void switchToPage (ProcessorType& p, int page) { p.switchPage (page); }
    static void raiseControlRefresh (ProcessorType& p) { p.needsControlRefresh = true; }
    static void raiseModifiedCheck (ProcessorType& p) { p.needsModifiedCheck = true; }
    static float uiScale (ProcessorType& p) { return p.uiScale.load(); }
    static juce::String presetExtension (ProcessorType& p) { return p.presetExtension; }

    /** Keeps a failure the user has not been shown for the next editor, and
        raises the flag that editor's timer takes. Failures kept before one
        is shown are all shown, oldest first. */
    static void keepFailure (ProcessorType& p, const juce::String& failure)
    {
        {
            const juce::ScopedLock lock (p.programLock);
            p.keptFailures.add (failure);
        }
        p.needsFailureNotice = true;
    }

    /** The kept failures as one text, and none kept any more. */
    static juce::String takeKeptFailure (ProcessorType& p)
    {
        const juce::ScopedLock lock (p.programLock);
        const auto text = p.keptFailures.joinIntoString ("\n\n");
        p.keptFailures.clear();
        return text;
    }

    /** The file a stored preset path stands for. */
    static juce::File resolve (const juce::String& path) { return ProcessorType::resolvePresetPath (path); }

    /** Applies a preset document to the active page; true when it was
        applied, and newerVersion tells whether it came from a newer version. */
    static bool loadPreset (ProcessorType& p, const juce::XmlElement* document, bool& newerVersion)
    {
        const auto result = p.loadStateFromXml (document, true);
        newerVersion = result == newerPresetLoaded;
        return result == presetLoaded || result == newerPresetLoaded;
    }

    static bool isPresetModified (ProcessorType& p, const juce::XmlElement* document)
    {
        return p.isPresetModified (document);
    }

    static std::unique_ptr<juce::XmlElement> createPresetXml (ProcessorType& p) { return p.createStateXml (true); }
};
} // namespace Zorvan::Pavlore::Panel
