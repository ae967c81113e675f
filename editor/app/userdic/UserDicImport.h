#ifndef EDITOR_APP_USERDIC_USERDICIMPORT_H
#define EDITOR_APP_USERDIC_USERDICIMPORT_H

#include "editor/model/files/PathString.h"

#include <cstdint>
#include <functional>

// The editor's import of a user dictionary source, once the user has
// chosen the file: it becomes user.org of the dictionary folder and is
// compiled, and the user is told how it went.
namespace userdic {

enum class ImportOutcome {
    NoFolder,      // no dictionary folder: nothing was done
    Cancelled,     // the old source could not be kept and the user stopped
    CopyFailed,    // the chosen file did not become user.org
    Imported,      // user.org replaced and compiled
    CompileFailed, // user.org replaced, but no dictionary was made of it
};

// Keeps the old user.org as user.$$$ (asking whether to go on when that
// fails), puts a copy of `chosen` in its place in one step, compiles it
// and calls `reloadEngine`; then says that the dictionary was imported, or
// why not. "Imported" is said only when the compiler made the dictionary.
ImportOutcome importUserDictionary(const PathString& chosen, std::uintptr_t owner,
                                   const std::function<void()>& reloadEngine);

} // namespace userdic

#endif
