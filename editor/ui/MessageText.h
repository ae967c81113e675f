#ifndef EDITOR_UI_MESSAGETEXT_H
#define EDITOR_UI_MESSAGETEXT_H

#include <cstddef>
#include <string>

// Formatted message boxes show at most this many characters (code units);
// longer messages are cut.
constexpr std::size_t kMessageTextLimit = 1024;

// Cuts Shift_JIS text to at most `limit` bytes without leaving half of a
// double-byte character at the end.
void cutSjisMessage(std::string& text, std::size_t limit = kMessageTextLimit);

// Cuts UTF-16 text to at most `limit` code units without leaving the high
// half of a surrogate pair at the end.
void cutUtf16Message(std::u16string& text, std::size_t limit = kMessageTextLimit);

#endif
