/*
 * Decides which menu items a selection offers. A path's last extension is looked up in two groups
 * to get a mask of action bits, masks of several files are combined one at a time, and the final
 * mask picks items from the fixed table. Menu positions are offsets into that filtered list, so
 * building the menu and resolving a click must use the same mask.
 */
#include "tools/shellext/core/ShellMenuTable.h"

const ShellMenuItem kShellMenuItems[3] = {
    {ShellOpen, u"VOREL for Windows 6で開く", u"Vorel for Windows 6で編集をおこなう", 5},
    {ShellPrint, u"VOREL for Windows 6で印刷", u"Vorel for Windows 6で印刷をおこなう", 1},
    {ShellTranslate, u"VOREL for Windows 6で点訳", u"Vorel for Windows 6で点訳をおこなう", 6},
};

namespace {

struct ExtensionGroup {
    const char* const* extensions;
    int mask;
};

const char* const kBrailleExtensions[] = {".vrf", ".vrf2", ".vrf3", ".dyx", ".brl", ".bse",
                                          ".nab", ".bet", ".bes", ".ble", ".ld", nullptr};
const char* const kTextExtensions[] = {".txt", ".html", ".htm", ".xml", ".doc", ".rtf", ".xls", ".docx", ".xlsx",
                                       ".ppt", ".pptx", ".pdf", ".jtd", ".jfw", ".mwc", ".mwe", ".sbtif", nullptr};
const ExtensionGroup kGroups[] = {{kBrailleExtensions, ShellOpen | ShellPrint}, {kTextExtensions, ShellAllActions}};

// Only A to Z in the text are folded, so the ASCII argument must already be in lower case, as both
// extension lists are.
bool equalsNoCase(const std::u16string& text, const char* ascii) {
    std::size_t i = 0;
    for (; ascii[i]; ++i) {
        if (i >= text.size()) return false;
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<unsigned char>(ascii[i])) return false;
    }
    // The text must end where the extension ends: ".docx" does not match ".doc".
    return i == text.size();
}

} // namespace

int actionMaskOfPath(const std::u16string& path) {
    std::size_t nameStart = path.find_last_of(u"\\/:");
    nameStart = nameStart == std::u16string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind(u'.');
    // A dot before the name belongs to a folder: in "C:\a.txt\readme" the dot is at 4 and the name
    // starts at 9, so the file has no extension.
    if (dot == std::u16string::npos || dot < nameStart) return 0;
    std::u16string extension = path.substr(dot);
    for (const ExtensionGroup& group : kGroups)
        for (const char* const* e = group.extensions; *e; ++e)
            if (equalsNoCase(extension, *e)) return group.mask;
    return 0;
}

// Zero is final: it is not ShellAllActions, so each later file leaves it at zero.
int combineActionMask(int selectionMask, int fileMask) {
    if (selectionMask == ShellAllActions) return fileMask;
    return selectionMask == fileMask ? selectionMask : 0;
}

std::vector<const ShellMenuItem*> menuItemsOfMask(int mask) {
    std::vector<const ShellMenuItem*> items;
    for (const ShellMenuItem& item : kShellMenuItems)
        if (mask & item.bit) items.push_back(&item);
    return items;
}

// With mask 3 the offsets 0 and 1 give open and print, and 2 gives null.
const ShellMenuItem* menuItemAt(int mask, unsigned offset) {
    std::vector<const ShellMenuItem*> items = menuItemsOfMask(mask);
    return offset < items.size() ? items[offset] : nullptr;
}
