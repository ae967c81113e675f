#include "editor/app/userdicdialogs/DialogText.h"

#include "editor/prompt/Prompt.h"

namespace userdicdialogs {

std::wstring wideFromSjis(const std::string& sjis) {
    std::u16string text = promptTextFromSjis(sjis.c_str());
    return std::wstring(text.begin(), text.end());
}

void setWindowTextSjis(HWND window, const std::string& sjis) {
    SetWindowTextW(window, wideFromSjis(sjis).c_str());
}

} // namespace userdicdialogs
