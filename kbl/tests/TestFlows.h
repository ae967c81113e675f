#ifndef KBL_TESTS_TESTFLOWS_H
#define KBL_TESTS_TESTFLOWS_H

// Helpers shared by the flow tests.

#include "kbl/base/Exception.h"
#include "kbl/base/TString.h"

#include <functional>
#include <string>

namespace KBLTest {

// The IOException code an operation raises, or -1 when it raises none.
inline int ioCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const KBL::IOException& e) {
        return e.code;
    }
    return -1;
}

// The unit that raised it, or "" when none.
inline std::string ioUnit(const std::function<void()>& f) {
    try {
        f();
    } catch (const KBL::IOException& e) {
        return e.sourceFile;
    }
    return "";
}

// The text of a string of any width, each unit cut to a byte; units above
// 0xFF show as '?'.
template <class T> std::string narrow(const KBL::TSubString<T>& s) {
    std::string out;
    for (unsigned i = 0; i < s.length(); ++i) {
        unsigned long long u = static_cast<unsigned long long>(s.data()[i]);
        if (sizeof(T) == 1)
            u &= 0xFF;
        out.push_back(u > 0xFF ? '?' : static_cast<char>(u));
    }
    return out;
}

// A string of width T from an ASCII text.
template <class T> KBL::TString<T> widen(const char* s) {
    KBL::TString<T> out;
    for (; *s; ++s)
        out.append(static_cast<T>(static_cast<unsigned char>(*s)));
    return out;
}

} // namespace KBLTest

#endif
