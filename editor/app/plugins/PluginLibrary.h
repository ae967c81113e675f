#ifndef EDITOR_APP_PLUGINS_PLUGINLIBRARY_H
#define EDITOR_APP_PLUGINS_PLUGINLIBRARY_H

#include <string>

// One plug-in library, loaded for one call and freed by the destructor: a
// platform seam (LoadLibraryExW on Windows, dlopen natively).
//
// A bare name (no folder in it) is taken from the install folder, never
// from the current folder, which is a document's folder when the editor is
// started from Explorer: a library planted beside a document must not run.
// A full path is loaded as given. On Windows the library's own imports are
// then searched in its folder and System32 only.
class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // `name` as the registry gives it (Shift_JIS); `installFolder` with or
    // without its trailing separator.
    bool load(const std::string& name, const std::u16string& installFolder);
    // The export of that name, or null.
    void* symbol(const char* name) const;
    void unload();

    // The path a name resolves to: bare names joined to the install folder.
    static std::u16string resolve(const std::u16string& name, const std::u16string& installFolder);

private:
    void* handle = nullptr;
};

// Limits the process's library search to the program's folder, System32
// and folders added on purpose; called once at program start. Does nothing
// natively.
void restrictLibrarySearch();

#endif
