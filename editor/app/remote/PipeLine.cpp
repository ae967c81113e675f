/*
 * Defines the editor's pipe name, a path among Windows' local pipes.
 */
#include "editor/app/remote/PipeLine.h"

const char16_t kVorelPipeName[] = u"\\\\.\\pipe\\vorel6 pipe";
