/*
 * Works out names for the file dialogs by plain string handling: the name shown at first, the
 * pattern list of the chosen filter, and the chosen name completed from that list. Dots count only
 * after the last backslash, so a folder such as docs.old is not taken for a name with an
 * extension.
 */
#include "editor/app/files/FileDialogNames.h"

#include "editor/app/plugins/ImportFilterList.h"

namespace {

std::size_t nameStart(const std::u16string& path) {
    std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? 0 : slash + 1;
}

} // namespace

std::u16string dialogInitialName(const std::u16string& name) {
    std::size_t dot = name.find(u'.', nameStart(name));
    return dot == std::u16string::npos ? name : name.substr(0, dot);
}

std::u16string nameWithFilterExtension(const std::u16string& chosen, const std::u16string& patterns) {
    if (chosen.find(u'.', nameStart(chosen)) != std::u16string::npos) return chosen;
    // Three characters are the least that can hold an extension, so "*." is turned away here.
    if (patterns.size() < 3 || patterns[0] != u'*' || patterns[1] != u'.') return chosen;
    // Only the first pattern names the extension: appending the rest of the
    // list would give names like "a.html;*.htm".
    std::u16string extension = patterns.substr(1, patterns.find(u';') == std::u16string::npos
                                                      ? std::u16string::npos
                                                      : patterns.find(u';') - 1);
    // For "*.*" the extension would be ".*", which names no single type.
    if (extension.find_first_of(u"*?") != std::u16string::npos) return chosen;
    if (chosen.size() + extension.size() > kMaxDialogNameLength) return chosen;
    return chosen + extension;
}

std::u16string selectedFilterPatterns(const std::u16string& filterList, int position) {
    if (position < 1) return std::u16string();
    // The dialog counts from 1 and the list from 0. Position 0 was refused above, since
    // subtracting 1 would wrap to a huge index.
    return filterPatternAt(filterList, static_cast<std::size_t>(position - 1));
}
