#ifndef EDITOR_FORMATS_COMMANDLINETRANSLATOR_H
#define EDITOR_FORMATS_COMMANDLINETRANSLATOR_H

#include "editor/model/files/FileFormat.h"
#include "editor/model/files/PathString.h"

#include <vector>

// Handing a text file to the outside command-line translator "vrnconv",
// which writes a .dyx braille text laid out at the page geometry of the
// document's template.

struct TranslatorSettings {
    int columns = 0;
    int lines = 0;
    int firstPage = 1;
    bool pageNumbers = true;
    int mode = 2; // the translation rule, 1 to 8
};

// The translator's option of a mode (1 "-EK1" ... 8 "-EN2"); null outside.
const char* translatorModeOption(int mode);

// From the request's template, else `defaultTemplate`: the braille layer's
// geometry and first page number, whether the text layer shows page
// numbers, and the document language as the mode. Without a template of
// the request, its own language and page sizes win. False when the
// template cannot be loaded.
bool readTranslatorSettings(const DocFileSpec& request, const PathString& defaultTemplate,
                            TranslatorSettings* settings);

// "vrnconv.exe IN OUT MODE -FCcols -FLlines -FPfirst[ -FN]" with each path
// quoted as a Windows program's start-up code splits it.
PathString translatorCommandLine(const PathString& input, const PathString& output,
                                 const TranslatorSettings& settings);

// One argument quoted by the Windows command-line rules: as it is when it
// needs no quotes, else in quotes with backslashes before a quote doubled.
PathString quoteWindowsArgument(const PathString& argument);
// The arguments of a Windows command line, the first being the program.
std::vector<PathString> splitWindowsCommandLine(const PathString& commandLine);

// How long the translator may run before it counts as hung: a book of
// several thousand paragraphs takes far less.
extern const unsigned kTranslatorTimeoutMilliseconds;

// Runs "<installDir>Vorel\vrnconv.exe" in the installation folder on the
// input text file, writing `output`. ErrorMsg 111 when the template cannot
// be read; 115 when the program cannot be started, hangs, fails or leaves
// no output.
void runCommandLineTranslator(const PathString& input, const DocFileSpec& request, const PathString& output,
                              const PathString& installDir, const PathString& defaultTemplate,
                              unsigned timeoutMilliseconds = kTranslatorTimeoutMilliseconds);

#endif
