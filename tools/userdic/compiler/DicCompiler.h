#ifndef TOOLS_USERDIC_COMPILER_DICCOMPILER_H
#define TOOLS_USERDIC_COMPILER_DICCOMPILER_H

#include <cstdio>
#include <string>
#include <vector>

namespace userdic {

// The compiler's exit codes.
const int kCompiled = 0;
const int kCompileFailed = -1;

// Writes the file header of a compiled dictionary; false on a write error.
bool openDicFile(std::FILE* result);

// The program: arguments (the program's name first) base and an optional
// message file. Reads base + ".org", writes base + ".dic" and answers
// kCompiled; with no base nothing is done and the answer is kCompiled too.
// kCompileFailed when a file cannot be opened or created or the result
// cannot be written whole; a result that could not be written whole is
// removed, so that no reader meets half a dictionary.
int compilerMain(const std::vector<std::u16string>& args);

} // namespace userdic

#endif
