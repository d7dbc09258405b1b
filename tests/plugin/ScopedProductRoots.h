#pragma once

#include "plugin/ProductInfo.h"
#include "support/UniqueTempFolder.h"

/** Points the product folders at a fresh temporary folder for one test and
    deletes it afterwards, so no test reaches the real home folder or /opt. */
class ScopedProductRoots
{
public:
    ScopedProductRoots()
        : root (createUniqueTempFolder ("corvanthil-plugin-test"))
    {
        Zorvan::ProductInfo::overrideRoots ({ root.getChildFile ("Documents"),
                                              root.getChildFile ("opt"),
                                              root.getChildFile ("config") });
    }

    ~ScopedProductRoots()
    {
        Zorvan::ProductInfo::clearRootOverride();
        root.deleteRecursively();
    }

    ScopedProductRoots (const ScopedProductRoots&) = delete;
    ScopedProductRoots& operator= (const ScopedProductRoots&) = delete;

    const juce::File root;
};
