#ifndef LEGACY_BRFILES_LDCONVERSION_H
#define LEGACY_BRFILES_LDCONVERSION_H

// LD2 (.ble) and LD3 (.ld) braille files converted into each other, record
// by record: the stand-alone converter's whole work and the batch
// converter's in-process conversions.

#include <cstdio>
#include <string>

namespace legacy {

// The results of a conversion loop, which are also the converter's exit codes.
enum LdResult {
    LdConverted = 0,     // every matching file converted
    LdCannotOpenInput = 2,
    LdCannotCreateOutput = 3,
    LdNoMatch = 4,       // no file matches the pattern
    LdWrongFormat = 255, // a file is not in the expected format
};

// Each reads the whole input and writes the whole output, then closes both
// files; false when the input is not of its format (LD2 byte 9 is 0, LD3
// byte 9 is 0x13) or a write fails.
bool convertLd2ToLd3(std::FILE* in, std::FILE* out);
bool convertLd3ToLd2(std::FILE* in, std::FILE* out);

// Converts every file that matches the pattern (wildcards in its last
// component): a name ending in ".ble" into ".ld", any other into ".ble".
// Folders and names without a "." are passed over; a failed conversion
// leaves no output behind. The first failure ends the loop with its code.
int convertLdFiles(const std::string& pattern);

// The text of a command line after the program's name and the blanks that
// follow it (the name may be quoted).
std::string commandLineTail(const std::string& commandLine);

} // namespace legacy

#endif
