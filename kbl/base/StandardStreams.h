#ifndef KBL_BASE_STANDARDSTREAMS_H
#define KBL_BASE_STANDARDSTREAMS_H

#include "kbl/base/FileFlow.h"
#include "kbl/base/TextReader.h"
#include "kbl/base/TextWriter.h"

namespace KBL {

// The process's standard input, output and error and a sink that discards
// everything, as flows, with one text reader per width over the input and
// one text writer per width over each output. They exist between the start
// and the stop of the library's modules; nothing converts between widths,
// so the 16- and 32-bit writers put their units out little-endian.
//
// All three readers share the input flow and each reads ahead into its own
// stack: a program reads standard input in one width only.
extern FileIFlow* stdinFlow;
extern FileOFlow* stdoutFlow;
extern FileOFlow* stderrFlow;
extern NullOFlow* nullFlow;
extern TextReader<char>* stdinReader8;
extern TextReader<unsigned short>* stdinReader16;
extern TextReader<unsigned int>* stdinReader32;
extern TextWriter<char>* stdoutWriter8;
extern TextWriter<unsigned short>* stdoutWriter16;
extern TextWriter<unsigned int>* stdoutWriter32;
extern TextWriter<char>* stderrWriter8;
extern TextWriter<unsigned short>* stderrWriter16;
extern TextWriter<unsigned int>* stderrWriter32;
extern TextWriter<char>* nullWriter8;
extern TextWriter<unsigned short>* nullWriter16;
extern TextWriter<unsigned int>* nullWriter32;

// The module hook: opens the streams at the start and closes them at the
// stop; always answers true.
bool streamModuleHook(bool start);
// Creates the sixteen objects, flows first.
void openStandardStreams();
// Deletes them, readers and writers before the flows they use; the C
// library's streams stay open and unflushed.
void closeStandardStreams();

} // namespace KBL

#endif
