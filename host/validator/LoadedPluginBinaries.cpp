/*
 * Finds which loaded binaries are plug-ins. all() lists every loaded object by name, then keeps
 * those that exportsEntryPoint finds define a VST3 or LV2 entry point themselves.
 */
#include "LoadedPluginBinaries.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

bool LoadedPluginBinaries::exportsEntryPoint (const char* path)
{
    // RTLD_NOLOAD returns a handle only for a binary already loaded and loads nothing new; the
    // dlclose below gives back the reference it took.
    void* handle = dlopen (path, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    bool exports = false;
    for (const char* entry : { "GetPluginFactory", "lv2_descriptor" })
    {
        // dlsym also searches the binary's dependencies: check where the symbol lies.
        Dl_info info {};
        if (void* symbol = dlsym (handle, entry); symbol != nullptr && dladdr (symbol, &info) != 0
            && info.dli_fname != nullptr && std::strcmp (info.dli_fname, path) == 0)
            exports = true;
    }
    dlclose (handle);
    return exports;
}

juce::StringArray LoadedPluginBinaries::all()
{
    juce::StringArray paths;
    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* found) {
        // An empty name is skipped, so the main program, which is reported with an empty name, is
        // never listed.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
            static_cast<juce::StringArray*> (found)->add (juce::String::fromUTF8 (info->dlpi_name));
        return 0;
    }, &paths);

    juce::StringArray plugins;
    for (const auto& path : paths)
        if (exportsEntryPoint (path.toRawUTF8()))
            plugins.add (path);
    return plugins;
}
