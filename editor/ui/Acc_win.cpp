/*
 * Implements a reference-counted IAccessible object for a window, with fixed texts and default
 * answers, that can be cut off from its window while clients still hold it. After disconnect the
 * interface calls answer CO_E_OBJNOTCONNECTED, while AddRef and Release keep working. The
 * IDispatch calls go through one type info shared by all objects, which loadAccessibleTypeInfo has
 * to fetch before names or Invoke can work. Parent and neighbour lookups start from windowHandle
 * and ask the system for the accessible object of the window they find.
 */
#include "editor/ui/Acc.h"

#include <shlwapi.h>
#include <vector>

namespace {

// Holds one reference of its own from a successful load until releaseAccessibleTypeInfo. While it
// is null, the IDispatch methods that need it answer E_NOTIMPL.
ITypeInfo* sharedTypeInfo = nullptr;

bool isSelf(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    // TRUE keeps the enumeration going; FALSE would end it with a partial list.
    return TRUE;
}

} // namespace

#define ACC_CONNECTED_OR_FAIL()                                                                                    \
    if (!connected)                                                                                                \
        return CO_E_OBJNOTCONNECTED;

// The first reference stands for the connection and is given back by disconnect. With one client
// the count is 2; disconnect makes it 1, and the client's Release makes it 0 and deletes the
// object.
Acc::Acc() : refCount(1), connected(1) {}

Acc::~Acc() {}

STDMETHODIMP Acc::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    ACC_CONNECTED_OR_FAIL();
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IAccessible)) {
        *out = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

// Counting goes on after disconnect, so a client's AddRef and Release
// always pair up and the last Release deletes the object.
STDMETHODIMP_(ULONG) Acc::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount)); }

STDMETHODIMP_(ULONG) Acc::Release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    LONG left = InterlockedDecrement(&refCount);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

void Acc::disconnect() {
    // The exchange lets just the first call drop the connection's reference, so a repeated
    // disconnect cannot release a client's. Release may delete the object, so nothing may touch
    // members after it.
    if (InterlockedExchange(&connected, 0) != 0)
        Release();
}

STDMETHODIMP Acc::GetTypeInfoCount(UINT* count) {
    ACC_CONNECTED_OR_FAIL();
    if (!count)
        return E_POINTER;
    *count = sharedTypeInfo ? 1 : 0;
    return S_OK;
}

STDMETHODIMP Acc::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    if (!sharedTypeInfo)
        return E_NOTIMPL;
    // The caller gets a reference of its own and releases it independently of the shared one.
    sharedTypeInfo->AddRef();
    *out = sharedTypeInfo;
    return S_OK;
}

STDMETHODIMP Acc::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    ACC_CONNECTED_OR_FAIL();
    if (!IsEqualIID(iid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (!sharedTypeInfo)
        return E_NOTIMPL;
    return sharedTypeInfo->GetIDsOfNames(names, count, ids);
}

STDMETHODIMP Acc::Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argError) {
    ACC_CONNECTED_OR_FAIL();
    if (!IsEqualIID(iid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (!sharedTypeInfo)
        return E_NOTIMPL;
    // The type info calls back through the vtable of the interface it describes, so it must be
    // given the IAccessible pointer.
    return sharedTypeInfo->Invoke(static_cast<IAccessible*>(this), member, flags, params, result, exception,
                                  argError);
}

HWND Acc::parentWindowHandle() {
    HWND window = windowHandle();
    return window ? GetParent(window) : nullptr;
}

STDMETHODIMP Acc::get_accParent(IDispatch** out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    *out = nullptr;
    HWND parent = parentWindowHandle();
    // The new reference goes straight to the caller. On failure the result is cleared again, so
    // S_FALSE comes with a null pointer.
    if (parent && SUCCEEDED(AccessibleObjectFromWindow(parent, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                       reinterpret_cast<void**>(out))))
        return S_OK;
    *out = nullptr;
    return S_FALSE;
}

STDMETHODIMP Acc::get_accChildCount(long* out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    *out = 0;
    return S_OK;
}

STDMETHODIMP Acc::get_accChild(VARIANT child, IDispatch** out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (isSelf(child))
        return QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
    return S_FALSE;
}

// On success the caller owns the string and frees it with SysFreeString. A null from the
// allocation is reported as E_OUTOFMEMORY.
HRESULT Acc::newText(const wchar_t* text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = SysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP Acc::get_accName(VARIANT, BSTR* out) {
    ACC_CONNECTED_OR_FAIL();
    return newText(L"The name string of the TOLVA Msaa class", out);
}

STDMETHODIMP Acc::get_accValue(VARIANT, BSTR* out) {
    ACC_CONNECTED_OR_FAIL();
    return newText(L"The value string of the TOLVA Msaa class", out);
}

STDMETHODIMP Acc::get_accDescription(VARIANT, BSTR* out) {
    ACC_CONNECTED_OR_FAIL();
    return newText(L"The description string of the TOLVA Msaa class", out);
}

STDMETHODIMP Acc::get_accRole(VARIANT, VARIANT* out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
}

STDMETHODIMP Acc::get_accState(VARIANT, VARIANT* out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = STATE_SYSTEM_DEFAULT;
    return S_OK;
}

STDMETHODIMP Acc::get_accHelp(VARIANT, BSTR* out) {
    ACC_CONNECTED_OR_FAIL();
    if (out)
        *out = nullptr;
    return S_FALSE;
}

STDMETHODIMP Acc::get_accHelpTopic(BSTR*, VARIANT, long*) {
    ACC_CONNECTED_OR_FAIL();
    return S_FALSE;
}

STDMETHODIMP Acc::get_accKeyboardShortcut(VARIANT, BSTR* out) {
    ACC_CONNECTED_OR_FAIL();
    if (out)
        *out = nullptr;
    return S_FALSE;
}

STDMETHODIMP Acc::get_accFocus(VARIANT* out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = CHILDID_SELF;
    return S_OK;
}

STDMETHODIMP Acc::get_accSelection(VARIANT* out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    // An empty variant tells the client that nothing is selected.
    out->vt = VT_EMPTY;
    return S_OK;
}

STDMETHODIMP Acc::get_accDefaultAction(VARIANT, BSTR* out) {
    ACC_CONNECTED_OR_FAIL();
    return newText(L"Default Action string.", out);
}

STDMETHODIMP Acc::accSelect(long, VARIANT) {
    ACC_CONNECTED_OR_FAIL();
    return S_FALSE;
}

// Writes through all four pointers unchecked, so callers test them first. Without a window the
// four values are 0.
void Acc::windowLocation(HWND window, long* left, long* top, long* width, long* height) {
    RECT r{};
    if (window)
        GetWindowRect(window, &r);
    *left = window ? r.left : 0;
    *top = window ? r.top : 0;
    *width = window ? r.right - r.left + 1 : 0;
    *height = window ? r.bottom - r.top + 1 : 0;
}

STDMETHODIMP Acc::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    ACC_CONNECTED_OR_FAIL();
    if (!left || !top || !width || !height)
        return E_POINTER;
    if (!isSelf(child))
        return DISP_E_MEMBERNOTFOUND;
    windowLocation(windowHandle(), left, top, width, height);
    return S_OK;
}

// Moves from a start window to a neighbour in the list of windows below the parent. Start 0 is
// this object's own window; 1 to n pick list entries, so with A, B, C a start of 2 is B, NEXT
// gives C and PREVIOUS gives A. NEXT from C finds nothing and answers S_FALSE.
STDMETHODIMP Acc::accNavigate(long direction, VARIANT start, VARIANT* end) {
    ACC_CONNECTED_OR_FAIL();
    if (!end)
        return E_POINTER;
    if (start.vt != VT_I4)
        return S_FALSE;
    std::vector<HWND> list;
    HWND parent = parentWindowHandle();
    if (parent)
        EnumChildWindows(parent, collectWindow, reinterpret_cast<LPARAM>(&list));
    HWND from = nullptr;
    if (start.lVal == 0)
        from = windowHandle();
    else if (start.lVal >= 1 && static_cast<std::size_t>(start.lVal) <= list.size())
        from = list[static_cast<std::size_t>(start.lVal) - 1];
    // VariantInit overwrites without freeing, so the caller's variant is treated as uninitialised.
    // From here on a failed search leaves it empty.
    VariantInit(end);
    end->vt = VT_EMPTY;
    if (!from)
        return S_FALSE;
    HWND to = nullptr;
    std::size_t at = 0;
    while (at < list.size() && list[at] != from)
        ++at;
    // When the start window is not in the list, at equals the list's size and the sideways moves
    // leave to null.
    bool found = at < list.size();
    switch (direction) {
    case NAVDIR_UP:
    case NAVDIR_LEFT:
    case NAVDIR_PREVIOUS:
        // Testing at > 0 first keeps the unsigned index from wrapping at the first entry.
        if (found && at > 0)
            to = list[at - 1];
        break;
    case NAVDIR_DOWN:
    case NAVDIR_RIGHT:
    case NAVDIR_NEXT:
        if (found && at + 1 < list.size())
            to = list[at + 1];
        break;
    case NAVDIR_FIRSTCHILD:
        if (!list.empty())
            to = list.front();
        break;
    case NAVDIR_LASTCHILD:
        if (!list.empty())
            to = list.back();
        break;
    }
    IDispatch* dispatch = nullptr;
    if (to && SUCCEEDED(AccessibleObjectFromWindow(to, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                   reinterpret_cast<void**>(&dispatch))) &&
        dispatch) {
        end->vt = VT_DISPATCH;
        // The reference obtained from the system passes to the caller with the variant.
        end->pdispVal = dispatch;
        return S_OK;
    }
    return S_FALSE;
}

STDMETHODIMP Acc::accHitTest(long, long, VARIANT* out) {
    ACC_CONNECTED_OR_FAIL();
    if (!out)
        return E_POINTER;
    out->vt = VT_I4;
    out->lVal = CHILDID_SELF;
    return S_OK;
}

STDMETHODIMP Acc::accDoDefaultAction(VARIANT) {
    ACC_CONNECTED_OR_FAIL();
    return S_OK;
}

STDMETHODIMP Acc::put_accName(VARIANT, BSTR) {
    ACC_CONNECTED_OR_FAIL();
    return DISP_E_MEMBERNOTFOUND;
}

STDMETHODIMP Acc::put_accValue(VARIANT, BSTR) {
    ACC_CONNECTED_OR_FAIL();
    return DISP_E_MEMBERNOTFOUND;
}

LRESULT Acc::answerGetObject(Acc* acc, WPARAM wParam, LPARAM lParam) {
    // Both sides are compared as 32-bit values, because the upper half of a 64-bit lParam may or
    // may not carry the sign. 0x00000000FFFFFFFC and 0xFFFFFFFFFFFFFFFC both match OBJID_CLIENT
    // (-4). A result of 0 means no object is offered.
    if (!acc || static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT))
        return 0;
    return LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(acc));
}

// The first success is kept: later calls return true without looking at their path until
// releaseAccessibleTypeInfo has run.
bool Acc::loadAccessibleTypeInfo(const std::wstring& fullPath) {
    if (sharedTypeInfo)
        return true;
    // A bare or relative name would be looked for along the search path.
    if (fullPath.empty() || PathIsRelativeW(fullPath.c_str()))
        return false;
    ITypeLib* library = nullptr;
    // REGKIND_NONE loads the library without writing it to the registry.
    if (FAILED(LoadTypeLibEx(fullPath.c_str(), REGKIND_NONE, &library)) || !library)
        return false;
    ITypeInfo* info = nullptr;
    if (SUCCEEDED(library->GetTypeInfoOfGuid(IID_IAccessible, &info)))
        sharedTypeInfo = info;
    // The type info keeps its library alive, so the library's own reference can go at once.
    library->Release();
    return sharedTypeInfo != nullptr;
}

std::wstring Acc::accessibleTypeInfoPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::wstring();
        // A full buffer means the path was cut off, so the size doubles (260, 520, 1040) until the
        // path and its terminator fit.
        if (n < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    std::size_t slash = path.find_last_of(L"\\/");
    path.erase(slash == std::wstring::npos ? 0 : slash + 1);
    return path + L"vrn32msaa.exe";
}

void Acc::releaseAccessibleTypeInfo() {
    if (sharedTypeInfo)
        sharedTypeInfo->Release();
    // Clearing the pointer makes a second call harmless and lets a later load start afresh.
    sharedTypeInfo = nullptr;
}
