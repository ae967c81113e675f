/*
 * Keeps the start-up values in a function-local static, built on first use, so even early callers
 * find it initialised.
 */
#include "editor/ui/Program.h"

ProgramGlobals& programGlobals() {
    static ProgramGlobals globals;
    return globals;
}

HINSTANCE programInstance() {
    HINSTANCE instance = programGlobals().instance;
    return instance ? instance : GetModuleHandleW(nullptr);
}

void setShowCommand(int showCommand) { programGlobals().showCommand = showCommand; }
