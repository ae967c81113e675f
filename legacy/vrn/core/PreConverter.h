#ifndef LEGACY_VRN_CORE_PRECONVERTER_H
#define LEGACY_VRN_CORE_PRECONVERTER_H

// Word-processor files turned into text by an outside program before a
// conversion reads them.

#include <string>

namespace legacy {

enum PreConverterKind { NoPreConverter, MywordConverter, DtypeConverter, NoConverterExists };

// By the input name's extension, case ignored.
PreConverterKind preConverterFor(const std::string& inputPath);
// "mwatotxt.exe" or "dtype.com"; empty for the others.
std::string preConverterProgram(PreConverterKind kind);

enum PreConversion { PreConverted, PreConverterNotStarted, PreConverterFailed };

// Copies the input into the temporary folder as "$pr<pid><extension>",
// runs the converter from programFolder on it into "$pr<pid>.$$$" and
// deletes the copy. Converted only when the converter ran, ended with exit
// code 0 and left its output; a failed run leaves no output behind.
PreConversion preConvert(PreConverterKind kind, const std::string& inputPath, const std::string& programFolder,
                         const std::string& temporaryFolder, const std::string& processId, std::string* textPath);

} // namespace legacy

#endif
