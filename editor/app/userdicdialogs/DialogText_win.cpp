/*
 * Carries text between the manager's Shift-JIS strings and the UTF-16 of the Windows controls,
 * outward for captions and lines, back for what the user types.
 */
#include "editor/app/userdicdialogs/DialogText.h"

#include "editor/model/common/CodePage932.h"
#include "editor/prompt/Prompt.h"

#include <vector>

namespace userdicdialogs {

std::wstring wideFromSjis(const std::string& sjis) {
    std::u16string text = promptTextFromSjis(sjis.c_str());
    return std::wstring(text.begin(), text.end());
}

void setWindowTextSjis(HWND window, const std::string& sjis) {
    SetWindowTextW(window, wideFromSjis(sjis).c_str());
}

std::string sjisItemText(HWND dialog, int id, int characters) {
    // GetDlgItemTextW counts the terminating null in its limit, so 128 characters need a buffer of
    // 129.
    std::vector<wchar_t> typed(static_cast<size_t>(characters) + 1, L'\0');
    GetDlgItemTextW(dialog, id, typed.data(), characters + 1);
    std::vector<unsigned short> units(typed.begin(), typed.end());
    KBL::TString<char> sjis;
    // A failed conversion looks to the caller like an empty field.
    if (!utf16ToSjis(units.data(), &sjis))
        return std::string();
    return std::string(sjis.data(), sjis.length());
}

} // namespace userdicdialogs
