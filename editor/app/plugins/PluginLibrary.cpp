/*
 * Holds the path rule and the destructor that do not depend on the platform.
 */
#include "editor/app/plugins/PluginLibrary.h"

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

} // namespace

std::u16string PluginLibrary::resolve(const std::u16string& name, const std::u16string& installFolder) {
    bool bare = true;
    // A colon also counts as a folder, so "c:x.dll" is returned as given.
    for (char16_t c : name)
        if (isSeparator(c) || c == u':') bare = false;
    if (!bare || installFolder.empty()) return name;
    std::u16string path = installFolder;
    if (!isSeparator(path.back())) path.push_back(u'\\');
    return path + name;
}

PluginLibrary::~PluginLibrary() { unload(); }
