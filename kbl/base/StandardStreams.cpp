/*
 * Creates and destroys the process-wide stream objects from one module hook, which a static object
 * registers. The start call wraps the C library's stdin, stdout and stderr in flows and sets the
 * readers and writers on top of them; the stop call deletes the same objects. The global pointers
 * are usable only between those two calls, so static constructors must not rely on them.
 */
#include "kbl/base/StandardStreams.h"

#include "kbl/base/Modules.h"

#include <cstdio>

namespace KBL {

FileIFlow* stdinFlow;
FileOFlow* stdoutFlow;
FileOFlow* stderrFlow;
NullOFlow* nullFlow;
TextReader<char>* stdinReader8;
TextReader<unsigned short>* stdinReader16;
TextReader<unsigned int>* stdinReader32;
TextWriter<char>* stdoutWriter8;
TextWriter<unsigned short>* stdoutWriter16;
TextWriter<unsigned int>* stdoutWriter32;
TextWriter<char>* stderrWriter8;
TextWriter<unsigned short>* stderrWriter16;
TextWriter<unsigned int>* stderrWriter32;
TextWriter<char>* nullWriter8;
TextWriter<unsigned short>* nullWriter16;
TextWriter<unsigned int>* nullWriter32;

namespace {

// The new flow belongs to the caller; closeStandardStreams deletes it in the end.
template <class F> F* attached(std::FILE* f) {
    F* flow = new F();
    flow->attach(f);
    return flow;
}

// One text writer per width over the output.
void openWriters(OFlow* flow, TextWriter<char>** w8, TextWriter<unsigned short>** w16,
                 TextWriter<unsigned int>** w32) {
    *w8 = new TextWriter<char>(flow);
    *w16 = new TextWriter<unsigned short>(flow);
    *w32 = new TextWriter<unsigned int>(flow);
}

// The standard streams start the module table.
const ModuleHookRegistration registration(0, streamModuleHook);

} // namespace

void openStandardStreams() {
    // The flows come first because the readers and writers are handed their flow's pointer at
    // construction.
    stdinFlow = attached<FileIFlow>(stdin);
    stdoutFlow = attached<FileOFlow>(stdout);
    stderrFlow = attached<FileOFlow>(stderr);
    nullFlow = new NullOFlow();
    stdinReader8 = new TextReader<char>(stdinFlow);
    stdinReader16 = new TextReader<unsigned short>(stdinFlow);
    stdinReader32 = new TextReader<unsigned int>(stdinFlow);
    openWriters(stdoutFlow, &stdoutWriter8, &stdoutWriter16, &stdoutWriter32);
    openWriters(stderrFlow, &stderrWriter8, &stderrWriter16, &stderrWriter32);
    openWriters(nullFlow, &nullWriter8, &nullWriter16, &nullWriter32);
}

void closeStandardStreams() {
    // One list of the common base type lets a single loop delete everything. A stream added to
    // openStandardStreams must be added here too, ahead of the flow it uses.
    Flow* const order[] = {
        stdinReader8,   stdinReader16,  stdinReader32,  stdoutWriter8, stdoutWriter16, stdoutWriter32,
        stderrWriter8,  stderrWriter16, stderrWriter32, nullWriter8,   nullWriter16,   nullWriter32,
        stdinFlow,      stdoutFlow,     stderrFlow,     nullFlow,
    };
    for (Flow* f : order)
        delete f;
}

bool streamModuleHook(bool start) {
    if (start)
        openStandardStreams();
    else
        closeStandardStreams();
    return true;
}

} // namespace KBL
