/*
 * Converts UTF-16 text to Shift_JIS bytes one unit at a time.
 */
#include "editor/ui/EditWinInput.h"

#include "editor/model/common/CodePage932.h"

std::string EditWinInput::editorBytes(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const unsigned short one[2] = {static_cast<unsigned short>(c), 0};
        KBL::TString<char> bytes;
        // A unit that does not convert is left out, and the rest of the text still goes through.
        if (c == 0 || !utf16ToSjis(one, &bytes))
            continue;
        out.append(bytes.data(), bytes.length());
    }
    return out;
}

std::string EditWinInput::editorBytes(char16_t unit) { return editorBytes(std::u16string(1, unit)); }
