#include "editor/engine/translation/ErrorMessage.h"

#include <cstdio>

// No message boxes on this side: the text goes to the error stream.
void showErrorMessage(const char* text) { std::fprintf(stderr, "ERROR: %s\n", text); }
