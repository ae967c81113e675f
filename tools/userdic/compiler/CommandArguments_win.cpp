/*
 * Ignores the narrow arguments and splits the process's wide command line instead; a failed split
 * gives an empty list.
 */
#include "tools/userdic/compiler/CommandArguments.h"

#include <windows.h>
#include <shellapi.h>

namespace userdic {

std::vector<std::u16string> commandArguments(int, char**) {
    std::vector<std::u16string> out;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args)
        return out;
    for (int i = 0; i < count; ++i) {
        const wchar_t* a = args[i];
        out.emplace_back(a, a + wcslen(a));
    }
    // One call frees the pointers and their strings together.
    LocalFree(args);
    return out;
}

} // namespace userdic
