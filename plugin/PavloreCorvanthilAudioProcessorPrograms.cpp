// Programs and pages of PavloreCorvanthilAudioProcessor.

#include "plugin/PavloreCorvanthilAudioProcessor.h"

#include "plugin/BoundedXmlParser.h"
#include "plugin/ProductInfo.h"

namespace
{
    // The backslash is the separator the stored paths were written with; it
    // is kept in the text and only counts as a separator when the path is
    // turned into a file.
    const juce::String defaultPresetPath ("C Ionian Major\\C Maj +3rd +1 Oct Up.pcxq");
}

// Clamps the stored program into range before indexing, so an out-of-range value still picks a
// real slot. The page is that slot's activeChannel, passed through validPage.
int PavloreCorvanthilAudioProcessor::currentPage() const noexcept
{
    const auto program = juce::jlimit (0, numPrograms - 1, currentProgram.load());
    return ProgramSlot::validPage (programs[(size_t) program].activeChannel.load());
}

// Debug builds assert on a bad argument. Release builds clamp program and index and pass page
// through validPage, so the reference always lands inside the value tables. It is returned as a
// reference so callers can both load from it and assign to it.
std::atomic<float>& PavloreCorvanthilAudioProcessor::storedValue (int program, int page, int index) noexcept
{
    jassert (program >= 0 && program < numPrograms && ParameterTable::isValidIndex (index));
    auto& slot = programs[(size_t) juce::jlimit (0, numPrograms - 1, program)];
    return slot.values[(size_t) ProgramSlot::validPage (page)][(size_t) juce::jlimit (0, numParameters - 1, index)];
}

void PavloreCorvanthilAudioProcessor::initialisePrograms()
{
    // Program 0 is made current before the tables are rebuilt, so the push at the end reads
    // program 0's page 0.
    currentProgram = 0;

    {
        // Every program gets page 0, every page gets the default path, and every value gets its
        // parameter's default, all under programLock.
        const juce::ScopedLock pl (programLock);
        for (int program = 0; program < numPrograms; ++program)
        {
            programs[(size_t) program].activeChannel = 0;
            for (int page = 0; page < ProgramSlot::numPages; ++page)
            {
                programs[(size_t) program].presetPath[(size_t) page] = defaultPresetPath;
                for (int index = 0; index < numParameters; ++index)
                    storedValue (program, page, index) = getDefaultNormalisedValue (index);
            }
        }
    }

    // This runs after the lock is released and uses setValue, so the host is not notified of the
    // reset.
    setParametersSilentlyFromCurrentPage();
}

// Copies the current program's current page into the parameter objects with setValue, so the host
// is not told. It is used after wholesale rewrites of the tables rather than for user-facing
// changes.
void PavloreCorvanthilAudioProcessor::setParametersSilentlyFromCurrentPage()
{
    const auto program = currentProgram.load();
    const auto page = currentPage();
    for (int index = 0; index < numParameters; ++index)
        parameterObjects[(size_t) index]->setValue (storedValue (program, page, index).load());
}

int PavloreCorvanthilAudioProcessor::getNumPrograms() { return numPrograms; }
int PavloreCorvanthilAudioProcessor::getCurrentProgram() { return currentProgram; }

// An out-of-range index is ignored. currentProgram is stored before the bulk change, so
// currentPage inside the lambda reads the new program's page.
void PavloreCorvanthilAudioProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= numPrograms)
        return;

    currentProgram = index;

    performBulkChange ([this, index]
    {
        const auto page = currentPage();
        for (int i = 0; i < numParameters; ++i)
            parameterObjects[(size_t) i]->setValueNotifyingHost (storedValue (index, page, i).load());
    });

    // These flags mark the controls, the preset display and the modified state as stale after a
    // program change.
    needsControlRefresh = true;
    needsPresetRefresh = true;
    needsModifiedCheck = true;
}

// Returns an empty name for an out-of-range index or an empty path. For example, the default path
// resolves to "C Maj +3rd +1 Oct Up".
const juce::String PavloreCorvanthilAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numPrograms)
        return {};

    juce::String path;
    {
        // The path is copied under the lock, and the file lookup is done after the lock is
        // released.
        const juce::ScopedLock pl (programLock);
        const auto& slot = programs[(size_t) index];
        path = slot.presetPath[(size_t) ProgramSlot::validPage (slot.activeChannel.load())];
    }
    return resolvePresetPath (path).getFileNameWithoutExtension();
}

// An empty path gives an empty File. Backslashes become forward slashes here. An absolute path is
// used as it is, and a relative one is placed under the preset folder without spaces.
juce::File PavloreCorvanthilAudioProcessor::resolvePresetPath (const juce::String& presetPath)
{
    if (presetPath.isEmpty())
        return {};

    const auto path = presetPath.replaceCharacter ('\\', '/');
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);
    return Zorvan::ProductInfo::getPresetFolder (false).getChildFile (path);
}

// An invalid index reads as 0. Otherwise this is an atomic load from the current program's current
// page, taken without programLock.
float PavloreCorvanthilAudioProcessor::getStoredValue (int index) const
{
    if (! ParameterTable::isValidIndex (index))
        return 0.0f;

    const auto program = juce::jlimit (0, numPrograms - 1, currentProgram.load());
    return programs[(size_t) program].values[(size_t) currentPage()][(size_t) index].load();
}

// Sets the page first, so getStoredValue inside the bulk change reads the new page.
// updateHostDisplay lets the host pick up the changed name. Unlike setCurrentProgram, this does
// not raise needsPresetRefresh.
void PavloreCorvanthilAudioProcessor::switchPage (int page)
{
    const auto program = juce::jlimit (0, numPrograms - 1, currentProgram.load());
    programs[(size_t) program].activeChannel = ProgramSlot::validPage (page);

    performBulkChange ([this]
    {
        for (int i = 0; i < numParameters; ++i)
            setParameterValue (i, getStoredValue (i));
    });

    needsControlRefresh = true;
    needsModifiedCheck = true;
    updateHostDisplay();
}

// Copies only the values of the current program, not the page's preset path. The parameters are
// not pushed to the host. Both pages are validated before the comparison, so naming the same page
// twice does nothing.
void PavloreCorvanthilAudioProcessor::copyPage (int fromPage, int toPage)
{
    const auto from = ProgramSlot::validPage (fromPage);
    const auto to = ProgramSlot::validPage (toPage);
    if (from == to)
        return;

    const juce::ScopedLock pl (programLock);
    const auto program = currentProgram.load();
    for (int index = 0; index < numParameters; ++index)
        storedValue (program, to, index) = storedValue (program, from, index).load();
}

// Program 0 becomes current in every outcome.
void PavloreCorvanthilAudioProcessor::loadPresetFile (const juce::String& name)
{
    currentProgram = 0;

    const auto fileName = name + "." + presetExtension;
    const auto file = Zorvan::ProductInfo::getPresetFolder (false).getChildFile (fileName);
    if (! file.existsAsFile())
    {
        // A missing file resets all programs to their defaults instead.
        initialisePrograms();
        return;
    }

    // A document is read only if it parses and has the expected root tag. Every program then gets
    // page 0, the file's name as its page-0 path, and the file's values on page 0.
    if (auto document = BoundedXmlParser::parse (file); document != nullptr && document->hasTagName ("zorvanPatch"))
    {
        const juce::ScopedLock pl (programLock);
        for (int program = 0; program < numPrograms; ++program)
        {
            programs[(size_t) program].activeChannel = 0;
            programs[(size_t) program].presetPath[0] = fileName;
        }

        for (auto* properties : document->getChildWithTagNameIterator ("Properties"))
            for (int program = 0; program < numPrograms; ++program)
                readValuesIntoProgram (properties->getFirstChildElement(), program, 0);
    }

    // The push happens before page 1 is rebuilt. With page 0 active, this sends the loaded values.
    setParametersSilentlyFromCurrentPage();

    // Page 1 of every program is reset to the Init path and default values, whether or not the
    // file was read.
    const juce::ScopedLock pl (programLock);
    for (int program = 0; program < numPrograms; ++program)
    {
        programs[(size_t) program].presetPath[1] = "Init." + presetExtension;
        for (int index = 0; index < numParameters; ++index)
            storedValue (program, 1, index) = getDefaultNormalisedValue (index);
    }
}
