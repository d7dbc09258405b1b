// Host state, program state and preset documents of PavloreCorvanthilAudioProcessor.

#include "plugin/PavloreCorvanthilAudioProcessor.h"

#include "plugin/BoundedXmlParser.h"
#include "plugin/ProductInfo.h"
#include "plugin/SharedConstants.h"

namespace
{
    // Both writers and readers use these tag names, and readers match them exactly and with case.
    const juce::String rootTag ("zorvanPatch");
    const juce::String propertiesTag ("Properties");
    const juce::String valueTag ("Value");
    // The newest preset version this build writes; a higher one is from a
    // newer release.
    constexpr double currentPresetVersion = 1.0;
    // The window scale the editor can use; anything outside is a damaged document.
    constexpr double largestUiScale = 8.0;

    /** Element children only: text between elements is never a program or a page. */
    juce::Array<const juce::XmlElement*> elementChildren (const juce::XmlElement& parent)
    {
        juce::Array<const juce::XmlElement*> children;
        for (auto* child : parent.getChildIterator())
            if (! child->isTextElement())
                children.add (child);
        return children;
    }

    /** Program and page elements: a preset's values handed in as a program or
        a state must not be read as program data. */
    juce::Array<const juce::XmlElement*> containerChildren (const juce::XmlElement& parent)
    {
        // Dropping the Value elements is what separates a container (a program or a page) from a
        // preset's flat list of values.
        auto children = elementChildren (parent);
        children.removeIf ([] (const juce::XmlElement* child) { return child->hasTagName (valueTag); });
        return children;
    }

    // The longest path the file system hands out. A stored path longer than
    // that names no file, and since every character may grow to an escape
    // when the state is written again, one such path could make the saved
    // state too large to be read back.
    constexpr int longestPresetPathBytes = 4096;

    // A page with fewer than two attributes reads an empty path and passes. The limit counts UTF-8
    // bytes, so 2000 two-byte characters (4000 bytes) pass, while 4097 ASCII characters do not.
    bool holdsOverlongPath (const juce::Array<const juce::XmlElement*>& pages)
    {
        // A page's path is its attribute at position 1, whatever its name.
        for (auto* page : pages)
            if (page->getAttributeValue (1).getNumBytesAsUTF8() > (size_t) longestPresetPathBytes)
                return true;
        return false;
    }

    /** Whether any page of a full state, or of a program form (whose pages
        sit directly in "Properties"), holds a path no file can have. Pages
        beyond the table count too: such a document is refused as a whole. */
    bool holdsOverlongPresetPath (const juce::XmlElement& root, bool pagesInProperties)
    {
        for (auto* properties : root.getChildWithTagNameIterator (propertiesTag))
        {
            // In a program form, the pages sit directly under Properties. In a full state there is
            // one more level: Properties, then a program, then its pages.
            if (pagesInProperties)
            {
                if (holdsOverlongPath (containerChildren (*properties)))
                    return true;
                continue;
            }

            for (auto* program : containerChildren (*properties))
                if (holdsOverlongPath (elementChildren (*program)))
                    return true;
        }
        return false;
    }

    // True only if no Properties element holds a container and at least one holds a Value, which
    // is the shape of a preset. A document with no Properties at all gives false.
    bool holdsPresetValues (const juce::XmlElement& root)
    {
        bool hasValues = false;
        for (auto* properties : root.getChildWithTagNameIterator (propertiesTag))
        {
            if (! containerChildren (*properties).isEmpty())
                return false;
            hasValues = hasValues || properties->getChildByName (valueTag) != nullptr;
        }
        return hasValues;
    }

    // The out-parameter receives the Properties child, which the returned root owns. It stays
    // valid only as long as the root does. Readers use attributes by position: deviceProductID
    // must stay first and presetVersion third, and a caller's next attribute becomes the fourth.
    std::unique_ptr<juce::XmlElement> createDocumentHeader (juce::XmlElement*& properties)
    {
        auto root = std::make_unique<juce::XmlElement> (rootTag);
        root->setAttribute ("version", "1.0");
        root->createNewChildElement ("DeviceName")->addTextElement ("Pavlore Corvanthil");

        properties = root->createNewChildElement (propertiesTag);
        properties->setAttribute ("deviceProductID", Zorvan::ProductInfo::productIdentifier);
        properties->setAttribute ("deviceVersion", Zorvan::ProductInfo::productVersion);
        properties->setAttribute ("presetVersion", "1.0");
        return root;
    }
}

//==============================================================================
void PavloreCorvanthilAudioProcessor::writeParameterValues (juce::XmlElement& parent, int program, int page)
{
    // Writes one Value element per parameterInfos entry, in that order. The property name is the
    // first attribute, because findParameterInfo reads position 0.
    for (auto* info : parameterInfos)
    {
        auto* value = parent.createNewChildElement (valueTag);
        value->setAttribute ("property", info->name);
        value->setAttribute ("type", info->documentType());
        value->addTextElement (info->toDocumentText (storedValue (program, page, info->parameterIndex).load()));
    }
}

// The header is built before the lock is taken. The lock is then held while all programs are read,
// so the paths and values come from one consistent moment.
std::unique_ptr<juce::XmlElement> PavloreCorvanthilAudioProcessor::createStateXml (bool currentPageOnly)
{
    juce::XmlElement* properties = nullptr;
    auto root = createDocumentHeader (properties);

    const juce::ScopedLock pl (programLock);

    // The single-page form is a flat list of Values, the preset shape. loadStateFromXml refuses
    // that shape as host state.
    if (currentPageOnly)
    {
        writeParameterValues (*properties, currentProgram.load(), currentPage());
        return root;
    }

    // activePreset becomes the fourth attribute of Properties, which is the position readFullState
    // reads.
    properties->setAttribute ("activePreset", currentProgram.load());
    for (int program = 0; program < numPrograms; ++program)
    {
        const auto& slot = programs[(size_t) program];
        auto* preset = properties->createNewChildElement ("Preset");
        // The preset index goes first and activeChannel second, because readFullState reads
        // position 1 as the stored page. On read, programs are matched by their order, not by this
        // attribute.
        preset->setAttribute ("preset", program);
        preset->setAttribute ("activeChannel", ProgramSlot::validPage (slot.activeChannel.load()));

        for (int page = 0; page < ProgramSlot::numPages; ++page)
        {
            auto* channel = preset->createNewChildElement ("Channel");
            channel->setAttribute ("channel", page);
            channel->setAttribute ("presetPath", slot.presetPath[(size_t) page]);
            writeParameterValues (*channel, program, page);
        }
    }

    const auto& miscellaneous = Zorvan::sectionName (Zorvan::Section::miscellaneous);
    const auto& idName = Zorvan::xmlId (Zorvan::XmlId::id);
    const auto& valueName = Zorvan::xmlId (Zorvan::XmlId::value);

    // The view and scale entries are children of the root, not of Properties. They are found on
    // load by their id attribute.
    auto* view = root->createNewChildElement (miscellaneous);
    view->setAttribute (idName, Zorvan::sectionName (Zorvan::Section::view));
    view->setAttribute (valueName, showSettings.load() ? 1 : 0);

    auto* scaleElement = root->createNewChildElement (miscellaneous);
    scaleElement->setAttribute (idName, Zorvan::sectionName (Zorvan::Section::scale));
    scaleElement->setAttribute (valueName, (double) uiScale.load());

    return root;
}

// Writes only the current program, with its pages directly under Properties. activeChannel is the
// fourth attribute, which readProgramForm reads at position 3.
std::unique_ptr<juce::XmlElement> PavloreCorvanthilAudioProcessor::createProgramXml()
{
    juce::XmlElement* properties = nullptr;
    auto root = createDocumentHeader (properties);

    const juce::ScopedLock pl (programLock);
    const auto program = currentProgram.load();
    const auto& slot = programs[(size_t) program];
    properties->setAttribute ("activeChannel", currentPage());

    for (int page = 0; page < ProgramSlot::numPages; ++page)
    {
        auto* channel = properties->createNewChildElement ("Channel");
        channel->setAttribute ("channel", page);
        channel->setAttribute ("presetPath", slot.presetPath[(size_t) page]);
        writeParameterValues (*channel, program, page);
    }

    return root;
}

//==============================================================================
void PavloreCorvanthilAudioProcessor::readValuesIntoProgram (const juce::XmlElement* firstValue, int program, int page)
{
    // An out-of-range program or page leaves everything unchanged. The loop walks sibling elements
    // from firstValue. Unknown names and text that does not parse are skipped, so any value not in
    // the document keeps its old setting. Nothing is pushed to the parameters.
    if (program < 0 || program >= numPrograms || page < 0 || page >= ProgramSlot::numPages)
        return;

    for (auto* element = firstValue; element != nullptr; element = element->getNextElement())
        if (const auto* info = findParameterInfo (*element))
            if (const auto value = info->fromDocumentText (element->getAllSubText()))
                storedValue (program, page, info->parameterIndex) = *value;
}

// Uses the same walk as readValuesIntoProgram, but writes straight to the live parameters instead
// of the tables.
void PavloreCorvanthilAudioProcessor::applyValuesToParameters (const juce::XmlElement* firstValue)
{
    for (auto* element = firstValue; element != nullptr; element = element->getNextElement())
        if (const auto* info = findParameterInfo (*element))
            if (const auto value = info->fromDocumentText (element->getAllSubText()))
                setParameterValue (info->parameterIndex, *value);
}

// On an unknown name, returns false and leaves both out-parameters untouched. Otherwise it reports
// the parameter's step count and the current page's stored value.
bool PavloreCorvanthilAudioProcessor::findStoredValue (const juce::XmlElement& valueElement, int& steps, float& value)
{
    const auto* info = findParameterInfo (valueElement);
    if (info == nullptr)
        return false;

    steps = info->steps;
    value = getStoredValue (info->parameterIndex);
    return true;
}

const ParameterInfo* PavloreCorvanthilAudioProcessor::findParameterInfo (const juce::XmlElement& valueElement) const
{
    // Values are matched by their first attribute, whatever its name, exactly
    // and with case.
    const auto name = valueElement.getAttributeValue (0);
    // This is a linear scan, so if two infos share a name, the first one wins.
    for (auto* info : parameterInfos)
        if (info->name == name)
            return info;
    return nullptr;
}

bool PavloreCorvanthilAudioProcessor::isPresetModified (const juce::XmlElement* document)
{
    // A null document or a foreign root counts as unmodified.
    if (document == nullptr || ! document->hasTagName (rootTag))
        return false;

    // Floats are written with five decimals and choices compared by index, so
    // a preset written from the live values never counts as modified.
    constexpr float tolerance = 0.00001f;

    for (auto* properties : document->getChildWithTagNameIterator (propertiesTag))
    {
        // Any element with a known name and parseable text is compared. The first difference at or
        // above the tolerance returns true. For example, a stored 0.25 against 0.250004 in the
        // document differs by 0.000004 and counts as equal.
        for (auto* element : elementChildren (*properties))
        {
            const auto* info = findParameterInfo (*element);
            if (info == nullptr)
                continue;

            const auto stored = getStoredValue (info->parameterIndex);
            const auto inDocument = info->fromDocumentText (element->getAllSubText(), true);
            if (! inDocument.has_value())
                continue;

            // A switch is compared in its stored form. If the switch has no stored form, it counts
            // as 0.
            const auto live = info->isSwitch() ? info->storedForm (stored).value_or (0.0f) : stored;
            if (std::abs (live - *inDocument) >= tolerance)
                return true;
        }
    }

    return false;
}

//==============================================================================
StateLoadResult PavloreCorvanthilAudioProcessor::loadStateFromXml (const juce::XmlElement* document, bool asPreset)
{
    // Presets and host states are told apart only by asPreset, and each is checked differently.
    if (document == nullptr)
        return loadFailed;

    if (asPreset)
    {
        if (! document->hasTagName (rootTag))
            return loadFailed;

        const auto* properties = document->getChildByName (propertiesTag);
        if (properties == nullptr)
            return loadFailed;

        // Attributes are read by position, as stored documents always were.
        if (properties->getAttributeValue (0) != Zorvan::ProductInfo::productIdentifier)
            return wrongProduct;

        // Values are applied to the live parameters, not to the program tables.
        performBulkChange ([this, properties] { applyValuesToParameters (properties->getFirstChildElement()); });

        // The version is read from position 2. For example, "1.5" gives newerPresetLoaded, while
        // missing or non-numeric text reads as 0 and gives presetLoaded.
        return properties->getAttributeValue (2).getDoubleValue() > currentPresetVersion ? newerPresetLoaded
                                                                                        : presetLoaded;
    }

    // A host state that is not ours, a preset handed in as host state, or a
    // state that could not be saved and read back, changes nothing; the host
    // still learns that a state came in and was dealt with, as it does for
    // every document it hands over.
    if (! document->hasTagName (rootTag) || holdsPresetValues (*document)
        || holdsOverlongPresetPath (*document, false))
        return stateRestored;

    readFullState (*document);
    // This re-applies the restored current program, sending every value to the host and raising
    // the refresh flags.
    setCurrentProgram (currentProgram.load());
    return stateRestored;
}

void PavloreCorvanthilAudioProcessor::readFullState (const juce::XmlElement& root)
{
    // The whole table rewrite happens under one lock, so getStateInformation cannot save a
    // half-read state.
    const juce::ScopedLock pl (programLock);

    int rememberedProgram = -1, rememberedPage = -1;

    for (auto* properties : root.getChildWithTagNameIterator (propertiesTag))
    {
        // Position 3 is where createStateXml writes activePreset. A missing attribute reads as 0.
        const auto activePreset = properties->getAttributeValue (3).getIntValue();
        const auto programElements = containerChildren (*properties);

        // A stored table larger than ours is read as far as it fits.
        for (int program = 0; program < juce::jmin (numPrograms, programElements.size()); ++program)
        {
            const auto* programElement = programElements.getUnchecked (program);
            const auto storedPage = programElement->getAttributeValue (1).getIntValue();
            // This sets the program's stored page. For the remembered program, it is overwritten
            // again at the end.
            programs[(size_t) program].activeChannel = ProgramSlot::validPage (storedPage);

            const auto pageElements = elementChildren (*programElement);
            for (int page = 0; page < juce::jmin ((int) ProgramSlot::numPages, pageElements.size()); ++page)
            {
                const auto* pageElement = pageElements.getUnchecked (page);
                programs[(size_t) program].presetPath[(size_t) page] = pageElement->getAttributeValue (1);

                // The raw stored page is compared here, so a stored page that validPage had to
                // correct is never remembered. For example, activePreset 2 with program 2 storing
                // page 1 and holding two pages makes program 2, page 1 current.
                if (activePreset == program && storedPage == page)
                {
                    rememberedProgram = program;
                    rememberedPage = page;
                }

                // Every page is read, not only the active one.
                readValuesIntoProgram (pageElement->getFirstChildElement(), program, page);
            }
        }
    }

    const auto& idName = Zorvan::xmlId (Zorvan::XmlId::id).toString();
    const auto& valueName = Zorvan::xmlId (Zorvan::XmlId::value).toString();

    if (auto* view = root.getChildByAttribute (idName, Zorvan::sectionName (Zorvan::Section::view)))
        showSettings = view->getBoolAttribute (valueName, false);

    if (auto* scaleElement = root.getChildByAttribute (idName, Zorvan::sectionName (Zorvan::Section::scale)))
    {
        // A missing value reads as 0. NaN and infinity are ignored, and finite values are clamped,
        // so 12.0 becomes 8.0 and -1.0 becomes 0.0.
        const auto stored = scaleElement->getDoubleAttribute (valueName, 0.0);
        if (std::isfinite (stored))
            uiScale = (float) juce::jlimit (0.0, largestUiScale, stored);
    }

    // If no program matched the stored active program and page, the result falls back to program
    // 0, page 0.
    const auto program = rememberedProgram >= 0 ? rememberedProgram : 0;
    currentProgram = program;
    programs[(size_t) program].activeChannel = rememberedPage >= 0 ? rememberedPage : 0;
}

// Reads into the current program only. The page counter runs across all Properties elements and
// stops at numPages. activeChannel is taken from position 3, and a later Properties element
// overrides it.
void PavloreCorvanthilAudioProcessor::readProgramForm (const juce::XmlElement& root)
{
    const juce::ScopedLock pl (programLock);

    const auto program = currentProgram.load();
    auto& slot = programs[(size_t) program];
    int page = 0;

    for (auto* properties : root.getChildWithTagNameIterator (propertiesTag))
    {
        slot.activeChannel = ProgramSlot::validPage (properties->getAttributeValue (3).getIntValue());

        for (auto* pageElement : containerChildren (*properties))
        {
            if (page >= ProgramSlot::numPages)
                break;

            slot.presetPath[(size_t) page] = pageElement->getAttributeValue (1);
            readValuesIntoProgram (pageElement->getFirstChildElement(), program, page);
            ++page;
        }
    }
}

bool PavloreCorvanthilAudioProcessor::loadProgramXml (const juce::XmlElement* document)
{
    // A program form holding an overlong path is refused as a whole.
    if (document == nullptr || ! document->hasTagName (rootTag) || holdsOverlongPresetPath (*document, true))
        return false;

    readProgramForm (*document);
    // Sends the newly read pages to the host through the program's own switch path.
    setCurrentProgram (currentProgram.load());
    return true;
}

//==============================================================================
void PavloreCorvanthilAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Always saves the full state of every program, not the single-page form.
    if (auto state = createStateXml (false))
        copyXmlToBinary (*state, destData);
}

void PavloreCorvanthilAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that fails to parse changes nothing. The result of loadStateFromXml is not passed on.
    if (auto document = BoundedXmlParser::parseBinary (data, sizeInBytes))
        loadStateFromXml (document.get(), false);
}

void PavloreCorvanthilAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    if (auto state = createProgramXml())
        copyXmlToBinary (*state, destData);
}

void PavloreCorvanthilAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    // Data that fails to parse changes nothing. A refused program form also leaves the tables as
    // they were.
    if (auto document = BoundedXmlParser::parseBinary (data, sizeInBytes))
        loadProgramXml (document.get());
}
