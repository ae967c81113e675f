#ifndef EDITOR_APP_USERDIC_DICTIONARYCOMPILER_H
#define EDITOR_APP_USERDIC_DICTIONARYCOMPILER_H

#include "editor/model/files/PathString.h"

#include <cstdint>
#include <string>

// Running the user dictionary compiler on the dictionary folder.
namespace userdic {

enum class CompileOutcome {
    Compiled,     // vrnudic ended with 0
    Failed,       // vrnudic ended with another code: no usable user.dic
    CannotStart,  // vrnudic could not be started
    NoFolder,     // a folder is unknown: nothing was run
};

struct CompileResult {
    CompileOutcome outcome = CompileOutcome::NoFolder;
    unsigned exitCode = 0;
    std::u16string errorText; // why it could not start
};

// The command line: "vrnudic.exe" and the quoted dictionary folder with
// "\user", so that the compiler reads user.org and writes user.dic there.
std::u16string compilerCommandLine(const PathString& dictionaryFolder);

// Runs vrnudic from the program folder on the dictionary folder, without a
// window, and waits for it.
CompileResult runDictionaryCompiler();

// Tells the user what went wrong, if anything, in a box owned by `owner`:
// the system's text when the compiler could not start, and that the
// dictionary was not made when it failed. True when it compiled.
bool reportCompileResult(const CompileResult& result, std::uintptr_t owner);

} // namespace userdic

#endif
