// The stand-in DOCX converter: an in-process COM server whose object takes a
// DOCX path (its first own method) and writes the structured text to a path
// (its fourth own method).

#include "standins/docxconv/DocxToSbtif.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <atomic>
#include <string>

// The interface the editor calls, slot for slot: after IUnknown and
// IDispatch, Load (slot 7), two methods the editor never calls, SaveSbtif
// (slot 10). Outside the unnamed namespace, as its callers live in another
// module.
struct IDocxSbtifConverter : public IDispatch {
    // Callers reach these methods by position, so the declaration order is part of the binary
    // contract: adding, moving or removing one shifts every slot after it.
    virtual HRESULT STDMETHODCALLTYPE Load(BSTR source) = 0;
    // Holds slot 8, as the next one holds slot 9, so that SaveSbtif lands on slot 10.
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveSbtif(BSTR target) = 0;
};

namespace {

// {6F1C2B52-8D0E-4C4A-9A51-3B7F0E2D7A10}
const GUID kClassId = {0x6f1c2b52, 0x8d0e, 0x4c4a, {0x9a, 0x51, 0x3b, 0x7f, 0x0e, 0x2d, 0x7a, 0x10}};
// {6F1C2B53-8D0E-4C4A-9A51-3B7F0E2D7A10}
const GUID kInterfaceId = {0x6f1c2b53, 0x8d0e, 0x4c4a, {0x9a, 0x51, 0x3b, 0x7f, 0x0e, 0x2d, 0x7a, 0x10}};
// Must spell the same GUID as kClassId: registration writes this text, while DllGetClassObject
// compares against the binary form.
const wchar_t kClassKey[] = L"CLSID\\{6F1C2B52-8D0E-4C4A-9A51-3B7F0E2D7A10}";

// Set by DllMain on process attach and needed by DllRegisterServer to find the path of this module
// rather than that of the host program.
HMODULE self = nullptr;
std::atomic<long> liveObjects{0};
std::atomic<long> locks{0}; // kept for LockServer; the server never unloads

bool readWholeFile(const wchar_t* path, std::string* out) {
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    out->clear();
    char block[65536];
    DWORD got = 0;
    bool ok = true;
    // A successful read of zero bytes is the end of the file and leaves ok true; a failed read
    // ends the loop with ok false, and out then holds only what came before.
    while ((ok = ReadFile(f, block, sizeof block, &got, nullptr) != 0) && got > 0)
        out->append(block, got);
    CloseHandle(f);
    return ok;
}

// CREATE_ALWAYS replaces an existing file, so a write that fails midway does not bring the old
// content back.
bool writeWholeFile(const wchar_t* path, const std::string& bytes) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    // CloseHandle stands first so that the handle is released even when the write failed.
    return CloseHandle(f) && ok;
}

// Holds the result of one conversion between two calls: Load converts and keeps the text,
// SaveSbtif writes it out. The object deletes itself when its last reference is released, so it
// must live on the heap.
class Converter : public IDocxSbtifConverter {
public:
    Converter() { ++liveObjects; }
    virtual ~Converter() { --liveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        // One pointer serves all three identifiers, since the interfaces form a single inheritance
        // chain and share one vtable.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kInterfaceId)) {
            *out = static_cast<IDocxSbtifConverter*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because no member may be touched after delete this.
        long n = --refs;
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    // Reports no type information, and the name lookup and Invoke below refuse as well, so the
    // object can be used only through its vtable, not by late binding.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE Load(BSTR source) override {
        std::string docx;
        // The steps short-circuit: a null path, an unreadable file or a failed conversion leaves
        // loaded false. A failure after an earlier success therefore also blocks SaveSbtif,
        // although sbtif still holds the earlier text.
        loaded = source && readWholeFile(source, &docx) && docxToSbtif(docx, &sbtif);
        return loaded ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveSbtif(BSTR target) override {
        // The text is not used up, so it can be saved to several targets after one Load.
        return loaded && target && writeWholeFile(target, sbtif) ? S_OK : E_FAIL;
    }

private:
    // Starts at 1 for the creator, who must give that reference up with Release.
    std::atomic<long> refs{1};
    bool loaded = false;
    std::string sbtif;
};

// Exists once, as a static object, so its reference counts are constants and Release never deletes
// it. That is also why its QueryInterface hands out the pointer without calling AddRef.
class Factory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The new object starts with one reference. If QueryInterface succeeds the count goes to 2
        // and Release brings it to 1, which belongs to the caller; if it fails, Release brings it
        // to 0 and deletes the object.
        Converter* c = new Converter;
        HRESULT hr = c->QueryInterface(iid, out);
        c->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        locks += lock ? 1 : -1;
        return S_OK;
    }
};

Factory factory;

// Creates the key when it is missing. A null name sets the key's default value.
bool setValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminating null: "Apartment" has 9 characters and is
    // stored as 20 bytes.
    LONG rc = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return rc == ERROR_SUCCESS;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID cls, REFIID iid, void** out) {
    if (!IsEqualCLSID(cls, kClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    // The factory itself rejects any interface other than IUnknown and IClassFactory.
    return factory.QueryInterface(iid, out);
}

// The server stays loaded for the life of the process: the foundation
// library inside it keeps per-thread state whose clean-up runs when a thread
// ends, which must find its code still there.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

// Registered in the classes root, where every COM client looks.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    // A result equal to the buffer size means the path was cut off, and a cut path must not be
    // registered.
    if (n == 0 || n >= MAX_PATH)
        return E_FAIL;
    std::wstring key = kClassKey;
    // Stops at the first value that cannot be written; values set before it remain.
    bool ok = setValue(HKEY_CLASSES_ROOT, key, nullptr, L"Stand-in DOCX to structured text converter") &&
              setValue(HKEY_CLASSES_ROOT, key + L"\\InprocServer32", nullptr, path) &&
              setValue(HKEY_CLASSES_ROOT, key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    return ok ? S_OK : E_FAIL;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    // Removes the InprocServer32 subkey along with the class key. A key that is already gone
    // counts as success, so unregistering twice does no harm.
    LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}
