#pragma once

/** The result of loading a stored document. 3 is never given. */
enum StateLoadResult : int
{
    loadFailed = 0,        // no usable document: nothing changed
    presetLoaded = 1,      // a preset was applied
    wrongProduct = 2,      // a preset of another product: nothing changed
    newerPresetLoaded = 4, // a preset from a newer version was applied
    stateRestored = 5      // a full host state came in (one that is not ours changes nothing)
};
