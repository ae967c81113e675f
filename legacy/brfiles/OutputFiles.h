#ifndef LEGACY_BRFILES_OUTPUTFILES_H
#define LEGACY_BRFILES_OUTPUTFILES_H

// The output files of a batch conversion: their names by type, how each
// is opened, and the LD3 file made from the LD2 file written for it.

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/OutputSink.h"

#include <memory>
#include <string>

namespace legacy {

// The output name derived from the input name: its drive, folder and name
// with the extension of the type; "prn", "lpt1" to "lpt3" for a printer
// port 0 (or -1) to 3, "com1" to "com4" for a serial index 0 to 3.
std::string outputNameForType(const std::string& inputPath, int type, int printerPort, int serialIndex);

// Where the LD2 data of an LD3 output is written: the output name with
// ".ble", unless that is the input's own name, which must stay as it is;
// then the file "$ld<process id>.ble" in the temporary folder.
std::string ld2NameForLd3Output(const std::string& outputPath, const std::string& inputPath,
                                const std::string& temporaryFolder, const std::string& processId);

// The output file of a file type: binary for the braille files, written as
// text (line feeds as CR LF) for the others; an existing NABCC file loses
// its read-only attribute first. Null when it cannot be created.
std::unique_ptr<FileSink> openOutputFile(const std::string& path, int type);

// The LD3 output made from its LD2 file: converted in the temporary folder
// and copied to the output name; the LD2 file goes once the copy is there.
// The converter's result (LdResult).
int finishLd3Output(const std::string& ld2Path, const std::string& ld3Path, const std::string& temporaryFolder,
                    const std::string& processId);

} // namespace legacy

#endif
