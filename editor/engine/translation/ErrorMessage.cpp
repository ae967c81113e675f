/*
 * Passes the text unchanged to the editor's own prompt.
 */
#include "editor/engine/translation/ErrorMessage.h"

#include "editor/prompt/Prompt.h"

void showErrorMessage(const char* text) { promptMessage(text, "ERROR", kPromptButtonsOk); }
