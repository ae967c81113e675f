/*
 * Answers IAccessible queries by finding the AccEx object that a child VARIANT names and passing
 * the call to that object's plain method. ACCEX_ELEMENT_OR_FAIL does the lookup through element
 * and childObject, so an override of the numbering in childObject changes both the property calls
 * and get_accChild. The plain methods below supply defaults: fixed texts, a text role, a default
 * state and the window's rectangle.
 */
#include "editor/ui/AccEx.h"

#include "editor/ui/Wnd.h"

// Declares the local e that the calling method goes on to use, and returns from that method on
// failure. The connection is tested first, so a disconnected object answers CO_E_OBJNOTCONNECTED
// even for a bad child.
#define ACCEX_ELEMENT_OR_FAIL(child)                                                                               \
    if (!isConnected())                                                                                            \
        return CO_E_OBJNOTCONNECTED;                                                                               \
    AccEx* e = element(child);                                                                                     \
    if (!e)                                                                                                        \
        return E_INVALIDARG;

AccEx* AccEx::element(const VARIANT& child) {
    if (child.vt != VT_I4)
        return nullptr;
    return childObject(child.lVal);
}

STDMETHODIMP AccEx::get_accChild(VARIANT child, IDispatch** out) {
    if (!isConnected())
        return CO_E_OBJNOTCONNECTED;
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A child of the wrong type is an error here, while a number that names no object gives
    // S_FALSE with a null result. The macro answers E_INVALIDARG in both cases.
    if (child.vt != VT_I4)
        return E_INVALIDARG;
    return childDispatch(child.lVal, out) ? S_OK : S_FALSE;
}

STDMETHODIMP AccEx::get_accName(VARIANT child, BSTR* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->name(out);
}
STDMETHODIMP AccEx::get_accValue(VARIANT child, BSTR* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->value(out);
}
STDMETHODIMP AccEx::get_accDescription(VARIANT child, BSTR* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->description(out);
}
STDMETHODIMP AccEx::get_accRole(VARIANT child, VARIANT* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->role(out);
}
STDMETHODIMP AccEx::get_accState(VARIANT child, VARIANT* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->state(out);
}
STDMETHODIMP AccEx::get_accHelp(VARIANT child, BSTR* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->help(out);
}
STDMETHODIMP AccEx::get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->helpTopic(helpFile, topic);
}
STDMETHODIMP AccEx::get_accKeyboardShortcut(VARIANT child, BSTR* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->keyboardShortcut(out);
}
STDMETHODIMP AccEx::get_accDefaultAction(VARIANT child, BSTR* out) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->defaultAction(out);
}
STDMETHODIMP AccEx::accSelect(long flags, VARIANT child) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->select(flags);
}
STDMETHODIMP AccEx::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    ACCEX_ELEMENT_OR_FAIL(child);
    // Checked before the call because location writes through all four pointers without testing
    // them.
    if (!left || !top || !width || !height)
        return E_POINTER;
    return e->location(left, top, width, height);
}
STDMETHODIMP AccEx::accDoDefaultAction(VARIANT child) {
    ACCEX_ELEMENT_OR_FAIL(child);
    return e->doDefaultAction();
}

// The pointer is borrowed: no reference is added and callers do not release it. Id 0
// (CHILDID_SELF) gives this object; id 1 gives null, which get_accName turns into E_INVALIDARG.
AccEx* AccEx::childObject(long childId) { return childId == CHILDID_SELF ? this : nullptr; }

HRESULT AccEx::name(BSTR* out) { return newText(L"AccExクラスのデフォルトname文字列です。", out); }
HRESULT AccEx::value(BSTR* out) { return newText(L"AccExクラスのデフォルトvalue文字列です。", out); }
HRESULT AccEx::description(BSTR* out) { return newText(L"AccExクラスのデフォルトdescription文字列です。", out); }
HRESULT AccEx::defaultAction(BSTR* out) { return newText(L"AccExクラスのデフォルトaction文字列です。", out); }

HRESULT AccEx::role(VARIANT* out) {
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
}

HRESULT AccEx::state(VARIANT* out) {
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = STATE_SYSTEM_DEFAULT;
    return S_OK;
}

// S_FALSE means there is no help text; the result is still cleared so the caller does not free a
// stale pointer.
HRESULT AccEx::help(BSTR* out) {
    if (out)
        *out = nullptr;
    return S_FALSE;
}

HRESULT AccEx::helpTopic(BSTR* helpFile, long* topic) {
    if (helpFile)
        *helpFile = nullptr;
    if (topic)
        *topic = 0;
    return S_FALSE;
}

HRESULT AccEx::keyboardShortcut(BSTR* out) {
    if (out)
        *out = nullptr;
    return S_FALSE;
}

HRESULT AccEx::select(long) { return S_FALSE; }

HRESULT AccEx::location(long* left, long* top, long* width, long* height) {
    windowLocation(windowHandle(), left, top, width, height);
    return S_OK;
}

HRESULT AccEx::doDefaultAction() { return S_OK; }

bool AccEx::childDispatch(long childId, IDispatch** out) {
    AccEx* e = childObject(childId);
    if (!e)
        return false;
    IDispatch* dispatch = nullptr;
    // QueryInterface adds the reference that passes to the caller through out. On failure out
    // stays untouched, so get_accChild clears it beforehand.
    if (e->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)) != S_OK)
        return false;
    *out = dispatch;
    return true;
}

// A missing window gives a null handle, which windowLocation reports as an all-zero rectangle.
HWND AccExWndRef::windowHandle() { return window ? window->hwnd : nullptr; }
