#include "editor/formats/DocxConverter.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

namespace {

// The component's class and interface.
// {6F1C2B52-8D0E-4C4A-9A51-3B7F0E2D7A10}
const GUID kDocxConverterClassId = {0x6f1c2b52, 0x8d0e, 0x4c4a, {0x9a, 0x51, 0x3b, 0x7f, 0x0e, 0x2d, 0x7a, 0x10}};
// {6F1C2B53-8D0E-4C4A-9A51-3B7F0E2D7A10}
const GUID kDocxConverterInterfaceId = {0x6f1c2b53, 0x8d0e, 0x4c4a, {0x9a, 0x51, 0x3b, 0x7f, 0x0e, 0x2d, 0x7a, 0x10}};

} // namespace

// The component's interface as the editor calls it: after the three methods
// of IUnknown and the four of IDispatch, its first own method takes the
// source path and its fourth writes the structured text to the target.
// It must not sit in an unnamed namespace: its implementation lives in
// another module, and a type with internal linkage that nothing in this
// file derives from lets the compiler bind the calls to the pure virtual
// declarations themselves instead of going through the object's table.
struct IDocxSbtifConverter : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Load(BSTR source) = 0;       // slot 7
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;             // slot 8
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;             // slot 9
    virtual HRESULT STDMETHODCALLTYPE SaveSbtif(BSTR target) = 0;  // slot 10
};

namespace {

HRESULT callWithPath(IDocxSbtifConverter* c, bool load, const PathString& path) {
    PathString p;
    p.assign(path);
    BSTR b = SysAllocString(reinterpret_cast<const OLECHAR*>(p.cStr()));
    if (!b)
        return E_OUTOFMEMORY;
    HRESULT hr = load ? c->Load(b) : c->SaveSbtif(b);
    SysFreeString(b);
    return hr;
}

} // namespace

bool DocxConverter::create() {
    release();
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comStarted = SUCCEEDED(init);
    void* p = nullptr;
    HRESULT hr = CoCreateInstance(kDocxConverterClassId, nullptr, CLSCTX_INPROC_SERVER, kDocxConverterInterfaceId, &p);
    if (FAILED(hr) || !p) {
        release();
        return false;
    }
    component = p;
    return true;
}

void DocxConverter::release() {
    if (component) {
        static_cast<IDocxSbtifConverter*>(component)->Release();
        component = nullptr;
    }
    if (comStarted) {
        CoUninitialize();
        comStarted = false;
    }
}

bool DocxConverter::convert(const PathString& source, const PathString& target) {
    IDocxSbtifConverter* c = static_cast<IDocxSbtifConverter*>(component);
    if (!c)
        return false;
    if (FAILED(callWithPath(c, true, source)))
        return false;
    return SUCCEEDED(callWithPath(c, false, target));
}

bool isDocxConverterAvailable() {
    DocxConverter converter;
    return converter.create();
}
