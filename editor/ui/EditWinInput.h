#ifndef EDITOR_UI_EDITWININPUT_H
#define EDITOR_UI_EDITWININPUT_H

#include <string>

// The one place where what the keyboard and the input method deliver
// (UTF-16 from the Unicode windows) becomes the Shift_JIS bytes the layer
// editors take. A lone surrogate half and NUL are dropped.
class EditWinInput {
public:
    static std::string editorBytes(const std::u16string& text);
    // One WM_CHAR unit; empty for a surrogate half.
    static std::string editorBytes(char16_t unit);
};

#endif
