// The in-process COM server "vorelext32": the context-menu class, its
// factory, the module's reference count and the registration.
#include "tools/shellext/core/MaskedPathList.h"
#include "tools/shellext/core/ShellCommandSender.h"
#include "tools/shellext/core/ShellMenuTable.h"
#include "tools/shellext/dll/VorelShlExtIds.h"

#include "editor/app/launch/EditorLaunch.h"

#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <shlobj.h>
#include <shellapi.h>

#include <new>
#include <string>
#include <vector>

namespace {

// Set when the DLL is attached; the module's path and the send thread's final release depend on
// it.
HMODULE moduleHandle = nullptr;
// Counts what still needs the module: context-menu objects, references to the factory, server
// locks and running send threads. DllCanUnloadNow agrees to unloading only at zero, so each
// increment needs its matching decrement. Several threads change it, hence the interlocked calls.
LONG moduleLocks = 0;

const CLSID kClsid = {0x3b9e2f61, 0x7c4a, 0x4e0b, {0x9a, 0x55, 0x2d, 0x1c, 0x8e, 0x6f, 0x4a, 0x10}};

const wchar_t* w(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The sending's surroundings in Explorer's process.
class ExplorerSend : public ShellSendSystem {
public:
    explicit ExplorerSend(HWND owner) : owner(owner) {}
    void startEditor() override {
        // The editor is started with an empty command line; the files follow over the pipe once it
        // answers.
        std::unique_ptr<LaunchSystem> system = newSystemLaunch();
        launchEditorProcess(*system, std::u16string());
    }
    void pause(unsigned milliseconds) override { Sleep(milliseconds); }
    // Called on the send thread, which waits here until the user closes the box.
    void report(const char* text, const char* caption) override { MessageBoxA(owner, text, caption, MB_OK); }

private:
    HWND owner;
};

// What the send thread needs, copied so that it does not depend on the menu object, which may be
// gone before the sending ends. InvokeCommand owns the job until the thread has been created; from
// then on sendThread deletes it.
struct SendJob {
    HWND owner;
    int command;
    std::deque<std::u16string> paths;
};

// The sending runs here, off Explorer's thread. The thread holds a load
// reference of the module, so the code it runs stays mapped until it ends.
DWORD WINAPI sendThread(void* parameter) {
    SendJob* job = static_cast<SendJob*>(parameter);
    {
        // The inner block destroys the pipe and the system object before the thread exits, because
        // FreeLibraryAndExitThread does not return and would skip their destructors.
        ExplorerSend system(job->owner);
        Pipe pipe;
        sendShellCommand(pipe, job->command, job->paths, system);
    }
    delete job;
    // The count may reach zero here while this code still runs; the thread's own load reference
    // keeps the module mapped until the next call.
    InterlockedDecrement(&moduleLocks);
    // Release and exit have to be one system call: after a plain FreeLibrary the thread could
    // return into code that is no longer mapped.
    FreeLibraryAndExitThread(moduleHandle, 0);
    return 0;
}

// One object serves one menu. Initialize reads the selected files, QueryContextMenu inserts the
// items their mask allows, GetCommandString gives help texts, and InvokeCommand hands a copy of
// the paths to a thread. The last three share the selection that Initialize filled.
class CVorelShlExt6 : public IShellExtInit, public IContextMenu, public IDispatch {
public:
    // The object is born with one reference, which belongs to its creator.
    CVorelShlExt6() : selection(new MaskedPathList()) { InterlockedIncrement(&moduleLocks); }
    virtual ~CVorelShlExt6() {
        delete selection;
        InterlockedDecrement(&moduleLocks);
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Each base has its own part of the object, so the casts can give different addresses.
        // IUnknown is answered with the same pointer each time, as COM compares that pointer to
        // tell objects apart.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IShellExtInit))
            *object = static_cast<IShellExtInit*>(this);
        else if (IsEqualIID(iid, IID_IContextMenu))
            *object = static_cast<IContextMenu*>(this);
        else if (IsEqualIID(iid, IID_IDispatch))
            *object = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        LONG left = InterlockedDecrement(&references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // The dispatch interface has no members of its own.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
        // Each requested id is marked unknown, as the caller may look at the array as well as the
        // result.
        for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    // Asks for the selection as a CF_HDROP file list in global memory. Once GetData has succeeded
    // the medium belongs to this method, so the later exits release it.
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) override {
        if (!data) return E_INVALIDARG;
        FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (FAILED(data->GetData(&format, &medium))) return E_INVALIDARG;
        HDROP drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
        if (!drop) {
            ReleaseStgMedium(&medium);
            return E_INVALIDARG;
        }
        HRESULT result = readSelection(drop);
        // The memory is unlocked before the medium is released, since the release may free it, and
        // the paths have been copied out by then.
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
        return result;
    }

    // The result's code field carries the number of items added, which tells Explorer how many ids
    // are taken. With mask 3 and firstId 100, the items get ids 100 and 101 and the code is 2.
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override {
        if (flags == 0 || (flags & CMF_DEFAULTONLY) || selection->size() == 0)
            return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
        UINT inserted = 0;
        for (const ShellMenuItem* item : menuItemsOfMask(selection->mask())) {
            UINT id = firstId + inserted;
            if (id > lastId) break; // Explorer's range is full
            // Stopping at a failed insert keeps the ids without gaps; InvokeCommand relies on that
            // when it takes the id's offset as an index into the same item list.
            if (!InsertMenuW(menu, index + inserted, MF_BYPOSITION | MF_STRING, id, w(item->text))) break;
            ++inserted;
        }
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, inserted);
    }

    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override {
        // A nonzero high word means the verb was given as a string pointer and not as a menu
        // offset; such verbs are refused.
        if (!info || HIWORD(reinterpret_cast<ULONG_PTR>(info->lpVerb)) != 0) return E_INVALIDARG;
        // The item list is built again from the mask. For mask 7, offset 2 is translate with
        // remote command 6; for mask 3 the same offset finds nothing.
        const ShellMenuItem* item = menuItemAt(selection->mask(), LOWORD(reinterpret_cast<ULONG_PTR>(info->lpVerb)));
        if (!item) return E_INVALIDARG;
        SendJob* job = new (std::nothrow) SendJob{info->hwnd, item->remoteCommand, selection->paths()};
        if (!job) return S_OK;
        // The thread's own reference of the module, dropped as it ends.
        HMODULE reference = nullptr;
        HANDLE thread = nullptr;
        // Looking the module up by an address inside it also raises its load count, and that is
        // the reference sendThread gives back when it exits.
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&sendThread),
                               &reference)) {
            // Counted before the thread exists, because a quick thread could otherwise finish and
            // decrement first.
            InterlockedIncrement(&moduleLocks);
            thread = CreateThread(nullptr, 0, &sendThread, job, 0, nullptr);
            if (!thread) {
                // No thread will run to give these two back, so both are undone here.
                InterlockedDecrement(&moduleLocks);
                FreeLibrary(reference);
            }
        }
        if (thread) {
            // Closing the handle does not stop the thread; it only gives up the means to wait for
            // it.
            CloseHandle(thread);
        } else {
            // Without a thread the job still belongs to this method.
            delete job;
            MessageBoxA(info->hwnd, "Pipe.open error", kPipeErrorCaption, MB_OK);
        }
        // Success means only that the request was taken. The sending goes on by itself and reports
        // its own failures, so Explorer does not wait for the pipe.
        return S_OK;
    }

    STDMETHODIMP GetCommandString(UINT_PTR offset, UINT kind, UINT*, CHAR* buffer, UINT size) override {
        // Clearing the Unicode bit lets one test accept the help text in both its ANSI and its
        // wide form; other kinds are refused.
        if ((kind & ~GCS_UNICODE) != GCS_HELPTEXTA) return E_INVALIDARG;
        const ShellMenuItem* item = menuItemAt(selection->mask(), static_cast<unsigned>(offset));
        if (!item || !buffer || size == 0) return S_OK;
        // For the wide form the CHAR pointer really addresses wide characters, and size counts
        // characters in both forms.
        if (kind & GCS_UNICODE)
            copyWide(item->help, reinterpret_cast<wchar_t*>(buffer), size);
        else
            copyAnsi(item->help, buffer, size);
        return S_OK;
    }

private:
    // Replaces the stored paths with those of the drop and combines each file's actions into the
    // mask. An empty drop is refused before the old paths are cleared; a name that cannot be read
    // ends the loop with an error.
    HRESULT readSelection(HDROP drop) {
        // With this index DragQueryFileW returns the number of files instead of a name.
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        if (count == 0) return E_INVALIDARG;
        selection->clearPaths();
        for (UINT i = 0; i < count; ++i) {
            // The name's whole length, so a long path is never cut short
            // into the name of another file.
            UINT length = DragQueryFileW(drop, i, nullptr, 0);
            if (length == 0) return E_INVALIDARG;
            // The reported length leaves out the ending null, so the buffer needs one character
            // more.
            std::vector<wchar_t> name(length + 1);
            if (DragQueryFileW(drop, i, name.data(), length + 1) != length) return E_INVALIDARG;
            selection->append(std::u16string(reinterpret_cast<const char16_t*>(name.data()), length));
        }
        return S_OK;
    }

    // Size must be at least 1, which the caller has checked, since the null is written in any
    // case. A size of 4 takes three characters and the null.
    static void copyWide(const char16_t* text, wchar_t* buffer, UINT size) {
        UINT i = 0;
        for (; i + 1 < size && text[i]; ++i) buffer[i] = static_cast<wchar_t>(text[i]);
        buffer[i] = 0;
    }
    // In the thread's code page, cut to the buffer without splitting a
    // double-byte character, always ended inside the buffer.
    static void copyAnsi(const char16_t* text, CHAR* buffer, UINT size) {
        int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, w(text), -1, nullptr, 0, nullptr, nullptr);
        // At least one null character is present even when the conversion fails, so the loop below
        // ends at once and the result is an empty text.
        std::string ansi(needed > 0 ? static_cast<std::size_t>(needed) : 1, '\0');
        if (needed > 0) WideCharToMultiByte(CP_THREAD_ACP, 0, w(text), -1, &ansi[0], needed, nullptr, nullptr);
        UINT at = 0;
        while (at + 1 < size && ansi[at]) {
            bool lead = IsDBCSLeadByteEx(CP_THREAD_ACP, static_cast<BYTE>(ansi[at])) != FALSE;
            UINT width = lead ? 2 : 1;
            // Room is needed for the whole character and the null. With size 4 and two double-byte
            // characters, the first fits (0 + 2 + 1 = 3), the second does not (2 + 2 + 1 = 5), and
            // the null goes to index 2.
            if (at + width + 1 > size) break;
            for (UINT k = 0; k < width; ++k) buffer[at + k] = ansi[at + k];
            at += width;
        }
        buffer[at] = 0;
    }

    LONG references = 1;
    MaskedPathList* selection;
};

// The one factory is a static object, so its references are counted on the module and nothing is
// deleted. AddRef and Release return fixed numbers, since COM callers may not rely on the exact
// count.
class ClassFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override {
        InterlockedIncrement(&moduleLocks);
        return 2;
    }
    STDMETHODIMP_(ULONG) Release() override {
        InterlockedDecrement(&moduleLocks);
        return 1;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        CVorelShlExt6* created = new (std::nothrow) CVorelShlExt6();
        if (!created) return E_OUTOFMEMORY;
        HRESULT result = created->QueryInterface(iid, object);
        // Drops the creator's reference. After a successful query the caller's own reference
        // remains; after a failed one this was the last, and the object deletes itself.
        created->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) InterlockedIncrement(&moduleLocks);
        else InterlockedDecrement(&moduleLocks);
        return S_OK;
    }
};

ClassFactory factory;

// One registry value to write under the classes root (or, with `machine`,
// under the machine's root).
struct RegistryEntry {
    const wchar_t* key;
    const wchar_t* name; // null: the default value
    const wchar_t* value; // null: the module's path
    bool machine;
};

const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kHandlerKey[] = L"*\\ShellEx\\ContextMenuHandlers\\VorelShlExt6";

// Written from top to bottom by DllRegisterServer. The InprocServer32 row with two nulls puts the
// module's path into the key's default value. A key added here needs an entry in kOwnKeys too,
// unless it lies below one of those.
const RegistryEntry kEntries[] = {
    {L"AppID\\" VOREL_SHLEXT_APPID, nullptr, L"vorelext6", false},
    {L"AppID\\vorelext32.DLL", L"AppID", VOREL_SHLEXT_APPID, false},
    {kHandlerKey, nullptr, VOREL_SHLEXT_CLSID, false},
    {L"vorelext6.VorelShlExt6.1", nullptr, L"VorelShlExt6 Class", false},
    {L"vorelext6.VorelShlExt6.1\\CLSID", nullptr, VOREL_SHLEXT_CLSID, false},
    {L"vorelext6.VorelShlExt6", nullptr, L"VorelShlExt6 Class", false},
    {L"vorelext6.VorelShlExt6\\CLSID", nullptr, VOREL_SHLEXT_CLSID, false},
    {L"vorelext6.VorelShlExt6\\CurVer", nullptr, L"vorelext6.VorelShlExt6.1", false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID, nullptr, L"VorelShlExt6 Class", false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID, L"AppID", VOREL_SHLEXT_APPID, false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID L"\\ProgID", nullptr, L"vorelext6.VorelShlExt6.1", false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID L"\\VersionIndependentProgID", nullptr, L"vorelext6.VorelShlExt6", false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID L"\\Programmable", nullptr, L"", false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID L"\\InprocServer32", nullptr, nullptr, false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID L"\\InprocServer32", L"ThreadingModel", L"Apartment", false},
    {L"CLSID\\" VOREL_SHLEXT_CLSID L"\\TypeLib", nullptr, VOREL_SHLEXT_LIBID, false},
    {kApprovedKey, VOREL_SHLEXT_CLSID, L"Vorel for Windows 6", true},
};

// The keys removed whole at unregistration (under the classes root).
const wchar_t* const kOwnKeys[] = {
    L"AppID\\" VOREL_SHLEXT_APPID, L"AppID\\vorelext32.DLL", kHandlerKey, L"vorelext6.VorelShlExt6.1",
    L"vorelext6.VorelShlExt6",     L"CLSID\\" VOREL_SHLEXT_CLSID,
};

std::wstring modulePath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(moduleHandle, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        // A cut-off path is reported with a length equal to the buffer size, so only a smaller
        // length is complete; otherwise the buffer doubles, from 260 to 520 and on.
        if (length < path.size()) return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
}

bool writeEntry(const RegistryEntry& entry, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(entry.machine ? HKEY_LOCAL_MACHINE : HKEY_CLASSES_ROOT, entry.key, 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    std::wstring value = entry.value ? std::wstring(entry.value) : path;
    // The size is in bytes and includes the ending null, as REG_SZ data requires: "Apartment" has
    // 9 characters and is stored as 20 bytes.
    LONG status = RegSetValueExW(key, entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Results are ignored, so keys that are missing do no harm and this can also clear up after a
// registration that stopped halfway.
void removeRegistration() {
    for (const wchar_t* key : kOwnKeys) RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    HKEY approved = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApprovedKey, 0, KEY_SET_VALUE, &approved) == ERROR_SUCCESS) {
        // Only this extension's value is removed, because the Approved key is shared with other
        // shell extensions.
        RegDeleteValueW(approved, VOREL_SHLEXT_CLSID);
        RegCloseKey(approved);
    }
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleHandle = instance;
        // Nothing here reacts to threads starting or ending, so those notifications are turned
        // off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, kClsid)) return CLASS_E_CLASSNOTAVAILABLE;
    // The query takes a reference on success, which raises the module count until the caller
    // releases the factory.
    return factory.QueryInterface(iid, object);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
    return moduleLocks == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
    std::wstring path = modulePath();
    if (path.empty()) return SELFREG_E_CLASS;
    for (const RegistryEntry& entry : kEntries)
        if (!writeEntry(entry, path)) {
            // One failed entry takes back the whole registration, so no half-registered class
            // stays behind.
            removeRegistration();
            return SELFREG_E_CLASS;
        }
    ITypeLib* library = nullptr;
    // The library is loaded for the sake of registering it and then released; a failure here does
    // not change the result.
    if (SUCCEEDED(LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, &library))) library->Release();
    return S_OK;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
    removeRegistration();
    const GUID libid = {0x3b9e2f61, 0x7c4a, 0x4e0b, {0x9a, 0x55, 0x2d, 0x1c, 0x8e, 0x6f, 0x4a, 0x12}};
    // The library is removed for the platform this module was built for, 64-bit when pointers have
    // 8 bytes.
    UnRegisterTypeLib(libid, 1, 0, LANG_NEUTRAL, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
    return S_OK;
}
