#include "editor/prompt/Prompt.h"

#include <windows.h>

namespace {

class MessageBoxPrompt : public Prompt {
public:
    int show(const PromptRequest& request) override {
        HWND owner = reinterpret_cast<HWND>(request.owner);
        if (owner && !IsWindow(owner))
            owner = nullptr; // a box asked for by a window already gone is the desktop's
        return MessageBoxW(owner, reinterpret_cast<const wchar_t*>(request.text.c_str()),
                           reinterpret_cast<const wchar_t*>(request.caption.c_str()), request.style);
    }
};

} // namespace

Prompt& platformPrompt() {
    static MessageBoxPrompt prompt;
    return prompt;
}
