// ldcnv32: converts every LD2 file (.ble) that matches the pattern on the
// command line into LD3 (.ld), and every other matching file from LD3 into
// LD2. No window and no message: the exit code tells what happened.

#include "CommandLine.h"

#include "legacy/brfiles/LdConversion.h"

int main(int argc, char** argv) {
    return legacy::convertLdFiles(legacy::commandLineTail(programCommandLine(argc, argv)));
}
