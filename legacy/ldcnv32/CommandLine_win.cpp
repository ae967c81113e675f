#include "CommandLine.h"

#include <windows.h>

// The arguments as split by the runtime have lost their quotes and blanks;
// the converter takes the text as it was typed.
std::string programCommandLine(int, char**) {
    const char* text = GetCommandLineA();
    return text ? text : "";
}
