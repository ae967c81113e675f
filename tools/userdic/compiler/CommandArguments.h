#ifndef TOOLS_USERDIC_COMPILER_COMMANDARGUMENTS_H
#define TOOLS_USERDIC_COMPILER_COMMANDARGUMENTS_H

#include <string>
#include <vector>

namespace userdic {

// The program's arguments in UTF-16, the program's name first: on Windows
// from the wide command line, so that a path outside the ANSI code page
// survives; natively from the UTF-8 arguments.
std::vector<std::u16string> commandArguments(int argc, char** argv);

} // namespace userdic

#endif
