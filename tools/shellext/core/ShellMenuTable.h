#ifndef TOOLS_SHELLEXT_CORE_SHELLMENUTABLE_H
#define TOOLS_SHELLEXT_CORE_SHELLMENUTABLE_H

#include <string>
#include <vector>

// The Explorer menu's items and which files offer them.
enum ShellAction { ShellOpen = 1, ShellPrint = 2, ShellTranslate = 4, ShellAllActions = 7 };

struct ShellMenuItem {
    int bit;
    const char16_t* text;
    const char16_t* help;
    int remoteCommand; // the remote command code sent to the editor
};

// In menu order: open, print, translate.
extern const ShellMenuItem kShellMenuItems[3];

// The actions of a file by its last extension (dot included, any case):
// open and print for the braille files, all three for the texts the editor
// imports, none for anything else.
int actionMaskOfPath(const std::u16string& path);
// The selection's mask after one more file: a selection still at "all"
// takes the file's mask; otherwise it keeps its mask only while the files
// agree.
int combineActionMask(int selectionMask, int fileMask);
// The items the mask offers, in menu order.
std::vector<const ShellMenuItem*> menuItemsOfMask(int mask);
// The item at the menu offset, or null.
const ShellMenuItem* menuItemAt(int mask, unsigned offset);

#endif
