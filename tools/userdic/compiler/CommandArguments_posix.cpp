/*
 * Converts each native argument from UTF-8 to UTF-16, in order, so the program's name stays first.
 */
#include "tools/userdic/compiler/CommandArguments.h"

#include "tools/userdic/compiler/Utf8.h"

namespace userdic {

std::vector<std::u16string> commandArguments(int argc, char** argv) {
    std::vector<std::u16string> out;
    for (int i = 0; i < argc; ++i)
        out.push_back(fromUtf8(argv[i]));
    return out;
}

} // namespace userdic
