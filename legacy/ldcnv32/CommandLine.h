#ifndef LEGACY_LDCNV32_COMMANDLINE_H
#define LEGACY_LDCNV32_COMMANDLINE_H

#include <string>

// The program's whole command line as the system holds it, the program's
// name first.
std::string programCommandLine(int argc, char** argv);

#endif
