#ifndef EDITOR_UI_ACCEX_H
#define EDITOR_UI_ACCEX_H

#include "editor/ui/Acc.h"

class Wnd;

// An accessibility object whose properties that take a child id go to an
// element object (`childObject`): the object itself for CHILDID_SELF, a
// concrete class's line or part for the others. Each element property has
// an overridable default.
class AccEx : public Acc {
public:
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override;
    STDMETHODIMP get_accName(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accValue(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* out) override;
    STDMETHODIMP get_accState(VARIANT child, VARIANT* out) override;
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) override;
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* out) override;
    STDMETHODIMP accSelect(long flags, VARIANT child) override;
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    STDMETHODIMP accDoDefaultAction(VARIANT child) override;

    // The element for a child id; not a new reference. The object itself
    // for CHILDID_SELF, none otherwise.
    virtual AccEx* childObject(long childId);
    virtual HRESULT name(BSTR* out);
    virtual HRESULT value(BSTR* out);
    virtual HRESULT description(BSTR* out);
    virtual HRESULT role(VARIANT* out);
    virtual HRESULT state(VARIANT* out);
    virtual HRESULT help(BSTR* out);
    virtual HRESULT helpTopic(BSTR* helpFile, long* topic);
    virtual HRESULT keyboardShortcut(BSTR* out);
    virtual HRESULT defaultAction(BSTR* out);
    virtual HRESULT select(long flags);
    virtual HRESULT location(long* left, long* top, long* width, long* height);
    virtual HRESULT doDefaultAction();
    // Whether the element of the id answers IDispatch; its dispatch, with
    // a reference, in `out` when it does.
    virtual bool childDispatch(long childId, IDispatch** out);

private:
    // The element of a VT_I4 child id; null for any other.
    AccEx* element(const VARIANT& child);
};

// An AccEx that describes the window of a framework window object.
class AccExWndRef : public AccEx {
public:
    explicit AccExWndRef(Wnd* window) : window(window) {}
    HWND windowHandle() override;

protected:
    Wnd* window; // not owned; the window disconnects the object before it goes
};

#endif
