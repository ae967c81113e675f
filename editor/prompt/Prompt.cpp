/*
 * Shows message prompts through a replaceable Prompt. Shift_JIS text is converted to UTF-16 by
 * promptTextFromSjis(), packed into a PromptRequest by promptMessageW() and passed to the Prompt
 * that currentPrompt() finds at that moment, so a setPrompt() call takes effect from the next
 * message on. defaultPromptAnswer() works apart from this path, from the style bits alone.
 */
#include "editor/prompt/Prompt.h"

#include "kbl/base/TString.h"
#include "editor/model/common/CodePage932.h"

namespace {

Prompt* g_override = nullptr;

} // namespace

Prompt& platformPrompt();

Prompt& currentPrompt() { return g_override ? *g_override : platformPrompt(); }

// Returns the previous override so that the caller can put it back; null restores the platform
// prompt. The pointer is not owned and must outlive its use here.
Prompt* setPrompt(Prompt* prompt) {
    Prompt* before = g_override;
    g_override = prompt;
    return before;
}

// The style gives a row and a column: kind 3 with default index 1 yields kPromptNo. Short rows
// repeat their last button, so an index past it still gives a real answer, and values outside the
// table fall back to 0.
int defaultPromptAnswer(unsigned style) {
    // The buttons of each kind, left to right, as the platform lays them out.
    static const int kButtons[][3] = {
        {kPromptOk, kPromptOk, kPromptOk},
        {kPromptOk, kPromptCancel, kPromptCancel},
        {kPromptAbort, kPromptRetry, kPromptIgnore},
        {kPromptYes, kPromptNo, kPromptCancel},
        {kPromptYes, kPromptNo, kPromptNo},
        {kPromptRetry, kPromptCancel, kPromptCancel},
    };
    unsigned kind = style & kPromptButtonsMask;
    if (kind >= sizeof kButtons / sizeof kButtons[0])
        kind = 0;
    unsigned index = (style & kPromptDefaultMask) >> 8;
    if (index > 2)
        index = 0;
    return kButtons[kind][index];
}

// Null gives an empty string. If the conversion fails, the bytes 41 FF 42 become A, U+FFFD, B, one
// unit for each byte.
std::u16string promptTextFromSjis(const char* sjis) {
    std::u16string out;
    if (!sjis)
        return out;
    KBL::TString<unsigned short> wide;
    if (sjisToUtf16(sjis, &wide)) {
        out.assign(reinterpret_cast<const char16_t*>(wide.data()), wide.length());
        return out;
    }
    // Not valid Shift_JIS: keep the ASCII bytes and mark the others, so
    // that a broken message is still shown rather than lost.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sjis); *p; ++p)
        out.push_back(*p < 0x80 ? char16_t(*p) : char16_t(0xfffd));
    return out;
}

int promptMessageW(const std::u16string& text, const std::u16string& caption, unsigned style,
                   std::uintptr_t owner) {
    PromptRequest request;
    request.text = text;
    request.caption = caption;
    request.style = style;
    request.owner = owner;
    return currentPrompt().show(request);
}

int promptMessage(const char* sjisText, const char* sjisCaption, unsigned style, std::uintptr_t owner) {
    return promptMessageW(promptTextFromSjis(sjisText), promptTextFromSjis(sjisCaption), style, owner);
}
