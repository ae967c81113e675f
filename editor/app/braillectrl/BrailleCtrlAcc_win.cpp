/*
 * Answers a screen reader's questions about the braille control by reading the control's live
 * state at each call, so nothing is cached here. Texts are built as bytes, widened from their own
 * code page and handed to newText. Properties the control lacks answer S_FALSE with a null result.
 */
#include "editor/app/braillectrl/BrailleCtrlAcc.h"

#include "editor/app/braillectrl/BrailleCtrl.h"
#include "editor/engine/translation/BrailleTranslator.h"

#include <string>

namespace {

// Converts in two calls, the first for the length and the second for the characters. Empty text
// returns early because MultiByteToWideChar fails on a length of 0.
std::wstring widen(const std::string& text, UINT codePage) {
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// A null string with S_FALSE tells the client that the property has no value.
HRESULT nothing(BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_FALSE;
}

} // namespace

BrailleCtrlAcc::BrailleCtrlAcc(BrailleCtrl* control) : AccExWndRef(control), control(control) {}

HRESULT BrailleCtrlAcc::name(BSTR* out) { return newText(L"点字編集ボックス", out); }

HRESULT BrailleCtrlAcc::value(BSTR* out) {
    // Without a translator, which the dialog supplies by BCM_SETTRANSLATOR, cells can't be read
    // back as kana.
    if (!control->translator)
        return nothing(out);
    const std::string& cells = control->line.cells;
    KBL::TString<char> braille(cells.data(), static_cast<unsigned>(cells.size())), kana;
    unsigned short state[3] = {0, 0, 0};
    control->translator->brailleToKana(braille, control->readingMode, state, 0, &kana, nullptr);
    std::string sjis(kana.data() ? kana.data() : "", kana.length());
    // The kana come as code page 932. The widened temporary lives until newText returns.
    return newText(widen(sjis, 932).c_str(), out);
}

HRESULT BrailleCtrlAcc::description(BSTR* out) {
    std::string cells = control->line.description(control->upperCaseValue);
    // Braille ASCII is plain ASCII: every byte is its own character.
    std::wstring wide(cells.begin(), cells.end());
    return newText(wide.c_str(), out);
}

HRESULT BrailleCtrlAcc::role(VARIANT* out) {
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
}

HRESULT BrailleCtrlAcc::state(VARIANT* out) {
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    return S_OK;
}

HRESULT BrailleCtrlAcc::help(BSTR* out) { return newText(widen(control->line.caretHelp(), CP_UTF8).c_str(), out); }

HRESULT BrailleCtrlAcc::helpTopic(BSTR* helpFile, long* topic) {
    if (helpFile)
        *helpFile = nullptr;
    if (topic)
        *topic = 0;
    return S_FALSE;
}

HRESULT BrailleCtrlAcc::keyboardShortcut(BSTR* out) { return nothing(out); }
HRESULT BrailleCtrlAcc::defaultAction(BSTR* out) { return nothing(out); }
HRESULT BrailleCtrlAcc::select(long) { return S_FALSE; }
HRESULT BrailleCtrlAcc::doDefaultAction() { return S_FALSE; }
