/*
 * Joins argv with single blanks; only the program's name is put in quotes.
 */
#include "CommandLine.h"

std::string programCommandLine(int argc, char** argv) {
    std::string text = "\"" + std::string(argc > 0 ? argv[0] : "") + "\"";
    for (int i = 1; i < argc; ++i)
        text += std::string(" ") + argv[i];
    return text;
}
