#ifndef EDITOR_ENGINE_TRANSLATION_ERRORMESSAGE_H
#define EDITOR_ENGINE_TRANSLATION_ERRORMESSAGE_H

// Shows a Shift_JIS message to the user in a box without owner window,
// captioned "ERROR", with an OK button.
void showErrorMessage(const char* text);

#endif
