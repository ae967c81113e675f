#ifndef EDITOR_MODEL_FILES_PATHSTRING_H
#define EDITOR_MODEL_FILES_PATHSTRING_H

#include "kbl/base/TString.h"

#include <type_traits>

// A file or folder path as UTF-16 text, as the wide Windows file functions
// take it. It is a 16-bit string with a type of its own, so that lists of
// paths and functions that take a path say so.
class PathString : public KBL::TString<unsigned short> {
public:
    PathString() { assign(kEmpty); }
    explicit PathString(const unsigned short* s) { assign(s); }
    // The wide string of the Windows calls, where wchar_t is 16 bits.
    template <class W, std::enable_if_t<std::is_same<W, wchar_t>::value && sizeof(W) == 2, int> = 0>
    explicit PathString(const W* s) {
        assign(reinterpret_cast<const unsigned short*>(s));
    }

private:
    static constexpr unsigned short kEmpty[1] = {0};
};

#endif
