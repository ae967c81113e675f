#ifndef EDITOR_PROMPT_PROMPT_H
#define EDITOR_PROMPT_PROMPT_H

#include <cstdint>
#include <string>

// Every message box and question of the programs goes through one prompt,
// so that a test can read what the user would have been told and answer
// for them. The program's prompt shows the platform's message box; tests
// put a scripted one in its place.

// The platform's message-box answers and style bits, for code that must
// not see the platform's headers. The values are the platform's own.
enum PromptAnswer : int {
    kPromptOk = 1, kPromptCancel = 2, kPromptAbort = 3, kPromptRetry = 4,
    kPromptIgnore = 5, kPromptYes = 6, kPromptNo = 7,
};
enum : unsigned {
    kPromptButtonsOk = 0x0, kPromptButtonsOkCancel = 0x1, kPromptButtonsAbortRetryIgnore = 0x2,
    kPromptButtonsYesNoCancel = 0x3, kPromptButtonsYesNo = 0x4, kPromptButtonsRetryCancel = 0x5,
    kPromptButtonsMask = 0xf,
    kPromptIconError = 0x10, kPromptIconQuestion = 0x20, kPromptIconWarning = 0x30,
    kPromptIconInformation = 0x40,
    kPromptDefaultButton2 = 0x100, kPromptDefaultButton3 = 0x200, kPromptDefaultMask = 0xf00,
    kPromptTaskModal = 0x2000, kPromptTopmost = 0x40000,
};

struct PromptRequest {
    std::u16string text;
    std::u16string caption;
    unsigned style = 0;
    // The owning window as the platform's handle value; 0 for none (the
    // desktop owns the box).
    std::uintptr_t owner = 0;
};

class Prompt {
public:
    virtual ~Prompt() {}
    // Shows the request and returns the button chosen (a PromptAnswer).
    virtual int show(const PromptRequest& request) = 0;
};

// The prompt in force: the platform's own unless another was set.
Prompt& currentPrompt();
// Puts `prompt` in force (null restores the platform's) and returns the
// one it replaces, so that a test can put it back.
Prompt* setPrompt(Prompt* prompt);

// The answer a box with this style gives when the user just presses Enter:
// its default button.
int defaultPromptAnswer(unsigned style);

// Shortcuts through the prompt in force. Shift_JIS texts are converted;
// a byte that is not Shift_JIS shows as U+FFFD rather than cutting the text.
int promptMessage(const char* sjisText, const char* sjisCaption, unsigned style, std::uintptr_t owner = 0);
int promptMessageW(const std::u16string& text, const std::u16string& caption, unsigned style,
                   std::uintptr_t owner = 0);

// Shift_JIS (code page 932) bytes as UTF-16.
std::u16string promptTextFromSjis(const char* sjis);

#endif
