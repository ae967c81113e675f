#ifndef STANDINS_VRNCONV_VRNCONV_H
#define STANDINS_VRNCONV_VRNCONV_H

#include "editor/model/files/PathString.h"

#include <string>
#include <vector>

// The stand-in command-line translator: Shift_JIS text in, a .dyx braille
// text out. Exit codes of the program.
enum VrnconvExit { VrnconvDone = 0, VrnconvBadArguments = 1, VrnconvCannotRead = 2, VrnconvNoEngine = 3,
                   VrnconvCannotWrite = 4 };

// The arguments after the program name: input, output, a mode option
// ("-EK1" ... "-EN2"), "-FC<cells>", "-FL<lines>", "-FP<first page>" and
// "-FN" (no page numbers). The engines and their dictionary are found in
// `<installation>\Vorel`.
int runVrnconv(const std::vector<PathString>& args, const PathString& installation);

// The lines of the text: CR LF, CR and LF each end one; a last line without
// an end counts too.
std::vector<std::string> splitTextLines(const std::string& text);

// The braille of one paragraph broken into lines of `cells` cells.
std::vector<std::string> layBrailleLines(const std::string& braille, int cells);

#endif
