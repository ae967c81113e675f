#ifndef EDITOR_APP_USERDICDIALOGS_DIALOGTEXT_H
#define EDITOR_APP_USERDICDIALOGS_DIALOGTEXT_H

#include <windows.h>

#include <string>

// The manager keeps its texts in Shift-JIS; the windows take them wide.
namespace userdicdialogs {

std::wstring wideFromSjis(const std::string& sjis);
void setWindowTextSjis(HWND window, const std::string& sjis);

} // namespace userdicdialogs

#endif
