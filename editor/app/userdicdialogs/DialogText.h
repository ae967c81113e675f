#ifndef EDITOR_APP_USERDICDIALOGS_DIALOGTEXT_H
#define EDITOR_APP_USERDICDIALOGS_DIALOGTEXT_H

#include <windows.h>

#include <string>

// The manager keeps its texts in Shift-JIS; the windows take them wide.
namespace userdicdialogs {

std::wstring wideFromSjis(const std::string& sjis);
void setWindowTextSjis(HWND window, const std::string& sjis);
// What the user typed into a dialog item, in Shift-JIS whatever the
// system's code page; at most `characters` characters are read.
std::string sjisItemText(HWND dialog, int id, int characters);

} // namespace userdicdialogs

#endif
