#ifndef EDITOR_UI_RESOURCESTRING_H
#define EDITOR_UI_RESOURCESTRING_H

#include <string>

// An owned copy of a string resource of the program, in Shift_JIS. A string
// id that does not exist gives an empty text; at most 1,023 bytes are kept.
class ResourceString {
public:
    explicit ResourceString(unsigned id);
    const char* text() const { return value.c_str(); }
    std::size_t length() const { return value.size(); }

private:
    std::string value;
};

#endif
