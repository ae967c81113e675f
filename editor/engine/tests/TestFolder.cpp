#include "TestFolder.h"

PathString toPath(const std::u16string& s) {
    PathString p;
    for (char16_t c : s)
        p.append(static_cast<unsigned short>(c));
    return p;
}
