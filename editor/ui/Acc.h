#ifndef EDITOR_UI_ACC_H
#define EDITOR_UI_ACC_H

#include <windows.h>
#include <oleacc.h>

#include <string>

// The base of every accessibility object the editor hands to screen
// readers: reference counting, the IDispatch part through one type
// information object shared by all, and neutral answers for every
// IAccessible property.
//
// Who deletes whom: an object is created with one reference, which its
// window (or the object that made it) holds. Clients add theirs through
// WM_GETOBJECT. `disconnect` gives the creator's reference back once; the
// object deletes itself when the last reference goes, whoever holds it.
// After `disconnect` the counting goes on as before, but every interface
// method answers CO_E_OBJNOTCONNECTED, since the window it describes is
// gone.
class Acc : public IAccessible {
public:
    Acc();
    Acc(const Acc&) = delete;
    Acc& operator=(const Acc&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID member, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;
    // IAccessible
    STDMETHODIMP get_accParent(IDispatch** out) override;
    STDMETHODIMP get_accChildCount(long* out) override;
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override;
    STDMETHODIMP get_accName(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accValue(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* out) override;
    STDMETHODIMP get_accState(VARIANT child, VARIANT* out) override;
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) override;
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* out) override;
    STDMETHODIMP get_accFocus(VARIANT* out) override;
    STDMETHODIMP get_accSelection(VARIANT* out) override;
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* out) override;
    STDMETHODIMP accSelect(long flags, VARIANT child) override;
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override;
    STDMETHODIMP accHitTest(long x, long y, VARIANT* out) override;
    STDMETHODIMP accDoDefaultAction(VARIANT child) override;
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override;
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override;

    virtual ~Acc();
    // The window the object describes; none for a plain object.
    virtual HWND windowHandle() { return nullptr; }
    virtual HWND parentWindowHandle();

    // The window gives its reference back when it goes. Only the first
    // call counts.
    void disconnect();
    bool isConnected() const { return connected != 0; }
    LONG references() const { return refCount; }

    // The answer to WM_GETOBJECT for a window that has this object (may
    // be null): the object for OBJID_CLIENT, 0 for anything else.
    static LRESULT answerGetObject(Acc* acc, WPARAM wParam, LPARAM lParam);

    // The type information of IAccessible, shared by every object, from
    // the type library in the file at `fullPath`. Answers whether it is
    // available; a failed load leaves none.
    static bool loadAccessibleTypeInfo(const std::wstring& fullPath);
    // The accessibility build's file in the folder the running program was
    // installed in: the library is never looked for along the search path,
    // where any file of that name could stand in for it.
    static std::wstring accessibleTypeInfoPath();
    static void releaseAccessibleTypeInfo();

    // The left, top, width and height that accLocation reports for a
    // window (all 0 without one): the width and height count both edges.
    static void windowLocation(HWND window, long* left, long* top, long* width, long* height);

protected:
    static HRESULT newText(const wchar_t* text, BSTR* out);

private:
    volatile LONG refCount;
    // Non-zero while the window holds the object.
    volatile LONG connected;
};

#endif
