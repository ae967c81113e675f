// The extension as Explorer meets it: loaded by its full path, its class
// made through DllGetClassObject, handed a data object of file names, its
// menu read and its commands invoked, the records taken by a pipe server of
// the test's own.
#include "editor/app/remote/VorelPipeServer.h"
#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/RegistrySeed.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The same class id twice, as text for the registry checks and in binary for DllGetClassObject;
// the two must change together.
const wchar_t kClsidText[] = L"{3B9E2F61-7C4A-4E0B-9A55-2D1C8E6F4A10}";
const CLSID kClsid = {0x3b9e2f61, 0x7c4a, 0x4e0b, {0x9a, 0x55, 0x2d, 0x1c, 0x8e, 0x6f, 0x4a, 0x10}};
const wchar_t kBaseKey[] = L"Software\\Vorel\\Vorel6\\BASE";
const wchar_t kUserKey[] = L"Software\\Vorel\\Vorel6\\App";

// A data object that serves the file names as CF_HDROP, as Explorer does.
class DropData : public IDataObject {
public:
    // Keeps its own copy of the names, so the caller's list may be a temporary.
    explicit DropData(const std::vector<std::wstring>& files) : files(files) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        // COM asks for a null out pointer along with the refusal.
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Reaching zero deletes nothing, because the object lives on the stack of select(). The count
    // is kept just to honour the interface.
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // tymed is a set of bits, so a caller that takes several media is served as long as global
        // memory is among them.
        if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
        // The 1 is for the empty string that ends the list; each name adds its length and its own
        // terminator. "a.txt" and "b.vrf3" need 1 + 6 + 7 = 14 characters.
        std::size_t characters = 1;
        for (const std::wstring& f : files) characters += f.size() + 1;
        // The zeroed block supplies the terminators, since copy() below writes none.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + characters * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        // The offset of the names from the start of the block, here directly behind the header.
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        wchar_t* at = reinterpret_cast<wchar_t*>(drop + 1);
        for (const std::wstring& f : files) {
            f.copy(at, f.size());
            at += f.size() + 1;
        }
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object, the block passes to the receiver, which frees it through
        // ReleaseStgMedium().
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    // The extension has to manage with GetData() alone; the other calls are refused.
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    std::vector<std::wstring> files;
    ULONG references = 1;
};

class CountingNotifier : public RemoteJobNotifier {
public:
    void jobQueued() override { ++count; }
    // Atomic, as the test polls it while the server may raise it from another thread.
    std::atomic<unsigned> count{0};
};

// Holds one extension object by two interfaces, init and menu, each with a reference of its own. A
// test calls select() first, then items(), then invoke(), in the order in which Explorer uses an
// extension.
class ShellExtTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A single-threaded apartment, to match the "Apartment" threading model that the extension
        // registers.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        module = LoadLibraryW(VOREL_SHLEXT_DLL);
        ASSERT_NE(nullptr, module);
        // The cast goes through void* because GetProcAddress() returns an unrelated function type,
        // and a direct cast draws warnings from some compilers.
        auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
            reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
        ASSERT_NE(nullptr, get);
        IClassFactory* factory = nullptr;
        // Asking the module itself for the factory needs no registry entry, so these tests do not
        // depend on a registration.
        ASSERT_EQ(S_OK, get(kClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
        ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init)));
        // The created object holds its own reference through init and no longer needs the factory.
        factory->Release();
        ASSERT_EQ(S_OK, init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)));
    }
    void TearDown() override {
        // The framework calls TearDown() even after SetUp() stopped at an ASSERT, when a pointer
        // may still be null.
        if (menu) menu->Release();
        if (init) init->Release();
        // The module stays loaded: a sending thread may still hold it.
        CoUninitialize();
    }
    HRESULT select(const std::vector<std::wstring>& files) {
        // The data object dies on return, so the extension must have taken the names by the end of
        // Initialize().
        DropData data(files);
        return init->Initialize(nullptr, &data, nullptr);
    }
    // The menu's texts and ids after QueryContextMenu with ids from 100.
    std::vector<std::wstring> items(std::vector<UINT>* ids = nullptr, UINT flags = CMF_EXPLORE) {
        HMENU popup = CreatePopupMenu();
        // Ids may run from 100 to 200, and the item at offset n gets 100 + n. The success code
        // carries the highest offset used plus one, which equals the number of items as long as
        // the ids have no gap.
        HRESULT result = menu->QueryContextMenu(popup, 0, 100, 200, flags);
        EXPECT_TRUE(SUCCEEDED(result));
        std::vector<std::wstring> texts;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            wchar_t text[128] = {};
            GetMenuStringW(popup, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            texts.push_back(text);
            if (ids) ids->push_back(GetMenuItemID(popup, i));
        }
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(HRESULT_CODE(result)));
        DestroyMenu(popup);
        return texts;
    }
    HRESULT invoke(UINT offset) {
        CMINVOKECOMMANDINFO info = {};
        info.cbSize = sizeof(info);
        // The verb is a number in the low word with the high word zero, which sets it apart from a
        // string pointer. It is the offset and not the menu id: 2 stands for the item with id 102.
        info.lpVerb = MAKEINTRESOURCEA(offset);
        info.nShow = SW_SHOWNORMAL;
        return menu->InvokeCommand(&info);
    }

    HMODULE module = nullptr;
    IShellExtInit* init = nullptr;
    IContextMenu* menu = nullptr;
};

const wchar_t kOpen[] = L"VOREL for Windows 6で開く";
const wchar_t kPrint[] = L"VOREL for Windows 6で印刷";
const wchar_t kTranslate[] = L"VOREL for Windows 6で点訳";

TEST_F(ShellExtTest, MenuItemsFollowTheSelection) {
    struct Case {
        std::vector<std::wstring> files;
        std::vector<std::wstring> items;
    } cases[] = {
        {{L"C:\\d\\a.vrf3"}, {kOpen, kPrint}},
        {{L"C:\\d\\a.docx"}, {kOpen, kPrint, kTranslate}},
        {{L"C:\\d\\a.vrf3", L"C:\\d\\b.txt"}, {}},
        {{L"C:\\d\\a.txt", L"C:\\d\\b.vrf3"}, {kOpen, kPrint}},
        {{L"C:\\d\\README"}, {}},
        {{L"C:\\d\\a.exe"}, {}},
    };
    // The framework has already called SetUp() and will call TearDown() once more, so each round
    // closes the object before it and leaves a new one open.
    for (const Case& c : cases) {
        // A new object per selection, as Explorer makes one per menu.
        TearDown();
        SetUp();
        // A selection that gets no items is still accepted here; it shows as an empty menu and not
        // as an error.
        ASSERT_EQ(S_OK, select(c.files));
        std::vector<UINT> ids;
        EXPECT_EQ(c.items, items(&ids));
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(100 + i, ids[i]);
    }
}

TEST_F(ShellExtTest, NothingIsInsertedWithoutFlagsOrOnlyForTheDefault) {
    ASSERT_EQ(S_OK, select({L"C:\\d\\a.txt"}));
    // items() still expects success, now with a count of 0.
    EXPECT_TRUE(items(nullptr, 0).empty());
    EXPECT_TRUE(items(nullptr, CMF_DEFAULTONLY).empty());
}

TEST_F(ShellExtTest, EmptySelectionIsRefused) {
    // The block handed over here is valid but holds no name, just the zero that ends the list; the
    // next call has no data object at all.
    EXPECT_EQ(E_INVALIDARG, select({}));
    EXPECT_EQ(E_INVALIDARG, init->Initialize(nullptr, nullptr, nullptr));
}

TEST_F(ShellExtTest, HelpTextsInAnsiAndUnicodeEndInsideTheBuffer) {
    ASSERT_EQ(S_OK, select({L"C:\\d\\a.docx"}));
    wchar_t wide[64];
    // The buffer is passed as CHAR*, but for the wide form its size counts wide characters, hence
    // 64 and not the number of bytes.
    ASSERT_EQ(S_OK, menu->GetCommandString(2, GCS_HELPTEXTW, nullptr, reinterpret_cast<CHAR*>(wide), 64));
    EXPECT_EQ(std::wstring(L"Vorel for Windows 6で点訳をおこなう"), wide);
    char ansi[64];
    ASSERT_EQ(S_OK, menu->GetCommandString(1, GCS_HELPTEXTA, nullptr, ansi, 64));
    wchar_t back[64] = {};
    // Decoding with the same code page lets the ANSI text be compared as wide text. The two agree
    // only where that code page has these characters.
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, 64);
    EXPECT_EQ(std::wstring(L"Vorel for Windows 6で印刷をおこなう"), back);

    // Short buffers: cut and ended inside, the bytes after untouched.
    wchar_t shortWide[8];
    for (wchar_t& c : shortWide) c = L'#';
    // Told of 5 characters, the call may write four and the terminator, so index 5 must still hold
    // its mark.
    ASSERT_EQ(S_OK, menu->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<CHAR*>(shortWide), 5));
    EXPECT_EQ(std::wstring(L"Vore"), shortWide);
    EXPECT_EQ(L'#', shortWide[5]);
    char shortAnsi[32];
    for (char& c : shortAnsi) c = '#';
    // "Vorel for Windows 6" takes 19 bytes. A size of 21 leaves 20 for text, and the one spare
    // byte cannot hold the two-byte character that follows, so the text ends at 19.
    ASSERT_EQ(S_OK, menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, shortAnsi, 21));
    EXPECT_EQ(std::string("Vorel for Windows 6"), std::string(shortAnsi)); // a double-byte character never split
    EXPECT_EQ('#', shortAnsi[21]);

    char untouched[8] = "xyz";
    // Offset 3 lies behind the last item: the call succeeds and leaves the buffer alone.
    EXPECT_EQ(S_OK, menu->GetCommandString(3, GCS_HELPTEXTA, nullptr, untouched, 8));
    EXPECT_STREQ("xyz", untouched);
    // The items offer no verb names, so a request for one is refused in either form.
    EXPECT_EQ(E_INVALIDARG, menu->GetCommandString(0, GCS_VERBA, nullptr, untouched, 8));
    EXPECT_EQ(E_INVALIDARG, menu->GetCommandString(0, GCS_VERBW, nullptr, untouched, 8));
}

TEST_F(ShellExtTest, DispatchInterfaceHasNoMembers) {
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(S_OK, init->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
    // Starts at 7 so that the 0 checked below must have been written by the call.
    UINT count = 7;
    EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    wchar_t name[] = L"Open";
    LPOLESTR names[] = {name};
    // DISPID_UNKNOWN is -1, so a call that wrote nothing would leave the 0 and fail the check.
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    EXPECT_EQ(DISPID_UNKNOWN, id);
    // COM compares objects by their IUnknown pointer, so asking through any interface of one
    // object must give the same address.
    IUnknown* viaDispatch = nullptr;
    IUnknown* viaInit = nullptr;
    dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaDispatch));
    init->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaInit));
    EXPECT_EQ(viaInit, viaDispatch); // one identity
    // Each QueryInterface() added a reference, and the three taken here are given back; the one
    // behind init goes in TearDown().
    viaDispatch->Release();
    viaInit->Release();
    dispatch->Release();
}

TEST_F(ShellExtTest, StringVerbIsRefused) {
    ASSERT_EQ(S_OK, select({L"C:\\d\\a.docx"}));
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof(info);
    // A real string pointer, unlike the small number that invoke() passes.
    info.lpVerb = "open";
    EXPECT_EQ(E_INVALIDARG, menu->InvokeCommand(&info));
}

// The limit is in tenths of a second, each made of ten sleeps of 10 ms: 100 means about ten
// seconds.
bool waitFor(const std::atomic<unsigned>& count, unsigned value, int tenths) {
    for (int i = 0; i < tenths * 10 && count < value; ++i) Sleep(10);
    return count >= value;
}

TEST_F(ShellExtTest, InvokingSendsTheCommandWithTheFilesToTheRunningEditor) {
    struct Case {
        std::vector<std::wstring> files;
        UINT offset;
        int code;
    } cases[] = {
        {{L"C:\\docs\\a.docx"}, 2, 6},
        {{L"C:\\docs\\a.vrf3", L"C:\\docs\\点字 b.brl"}, 1, 1},
        {{L"C:\\docs\\a.txt"}, 0, 5},
    };
    CountingNotifier notifier;
    // Made without a name, the server uses its default pipe, the one on which the extension has to
    // find the editor. It stands after the notifier so that it is destroyed before it.
    VorelPipeServer server(&notifier);
    server.start();
    unsigned expected = 0;
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(S_OK, select(c.files));
        // The texts are not needed here; Explorer also reads the menu before it invokes an item.
        items();
        EXPECT_EQ(S_OK, invoke(c.offset));
        // Invoking may return before the record has arrived, so the count is awaited. Server and
        // notifier outlast the loop, and the expected count therefore runs 1, 2, 3.
        ASSERT_TRUE(waitFor(notifier.count, ++expected, 100));
        std::unique_ptr<RemoteCommandJob> job = server.popJob();
        ASSERT_TRUE(job);
        EXPECT_EQ(c.code, job->code);
        EXPECT_EQ(u"", job->templateArgument);
        EXPECT_EQ(0, job->intArgument);
        ASSERT_EQ(c.files.size(), job->paths.size());
        for (std::size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(c.files[i].c_str())), job->paths[i]);
    }
    EXPECT_EQ(0u, server.refusedRecords());
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file; the
// wait for the journal relies on this.
std::string readFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ShellExtTest, WithoutAnEditorOneIsStartedAndThenGetsTheCommand) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps the folders of runs at the same time apart.
    std::wstring folder = std::wstring(temp) + L"vorel-shellext-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"bin").c_str(), nullptr);
    // The extension looks for the editor in bin below Instdir, so the journal program is copied
    // there under the editor's name.
    std::wstring editor = folder + L"bin\\vrn32.exe";
    std::wstring journal = editor + L".journal";
    // An old journal would pass for the editor's start and spoil the count of lines.
    DeleteFileW(journal.c_str());
    ASSERT_TRUE(CopyFileW(VOREL_JOURNAL_EXE, editor.c_str(), FALSE));
    RegistrySeed::removeTree(HKEY_CURRENT_USER, kUserKey);
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", folder.c_str()));
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"UseMSAA", L"0"));

    ASSERT_EQ(S_OK, select({L"C:\\docs\\a.docx"}));
    items();
    DWORD before = GetTickCount();
    EXPECT_EQ(S_OK, invoke(2));
    // The unsigned difference stays right even if the tick count wraps round in between.
    EXPECT_LT(GetTickCount() - before, 400u); // Explorer's thread is not held
    // The editor's start is seen in its journal; then its pipe comes up.
    std::string started;
    // Up to 300 rounds of 50 ms, about 15 seconds.
    for (int i = 0; i < 300 && started.empty(); ++i) {
        Sleep(50);
        started = readFile(journal);
    }
    ASSERT_FALSE(started.empty());
    CountingNotifier notifier;
    // The server is made only after the start was seen; had it been up before, the command would
    // have gone straight to it and no editor would have been started. The sender must still be
    // trying at this point.
    VorelPipeServer server(&notifier);
    server.start();
    ASSERT_TRUE(waitFor(notifier.count, 1, 150));
    std::unique_ptr<RemoteCommandJob> job = server.popJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(6, job->code);
    ASSERT_EQ(1u, job->paths.size());
    EXPECT_EQ(u"C:\\docs\\a.docx", job->paths[0]);
    // Started exactly once, with no arguments (Wine puts the program's
    // path in place of an empty command line).
    std::string lines = readFile(journal);
    // The journal gets one line per start. The file's name must not be in it, since it travels by
    // the pipe.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), '\n'));
    EXPECT_EQ(std::string::npos, lines.find("docx"));

    RegistrySeed::removeTree(HKEY_LOCAL_MACHINE, kBaseKey);
    // Files go before folders and bin before its parent, because RemoveDirectoryW() takes only
    // empty folders.
    DeleteFileW(journal.c_str());
    DeleteFileW(editor.c_str());
    RemoveDirectoryW((folder + L"bin").c_str());
    RemoveDirectoryW(folder.c_str());
}

bool keyExists(HKEY root, const std::wstring& key) {
    HKEY opened = nullptr;
    // Any failure to open counts as absent, a refused access too.
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// A null name reads the key's default value. A value that is absent, of another type or too long
// gives the marker text, which cannot be confused with an empty string.
std::wstring value(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t text[1024] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return text;
}

TEST_F(ShellExtTest, RegistrationWritesAndRemovesItsKeys) {
    auto call = [&](const char* name) {
        // A missing export becomes E_FAIL and fails the check instead of calling through a null
        // pointer.
        auto f = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        return f ? f() : E_FAIL;
    };
    const std::wstring clsid = std::wstring(L"CLSID\\") + kClsidText;
    const std::wstring approved = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
    ASSERT_EQ(S_OK, call("DllRegisterServer"));
    EXPECT_EQ(kClsidText, value(HKEY_CLASSES_ROOT, L"*\\ShellEx\\ContextMenuHandlers\\VorelShlExt6", nullptr));
    EXPECT_EQ(L"VorelShlExt6 Class", value(HKEY_CLASSES_ROOT, clsid, nullptr));
    EXPECT_EQ(L"Apartment", value(HKEY_CLASSES_ROOT, clsid + L"\\InprocServer32", L"ThreadingModel"));
    std::wstring server = value(HKEY_CLASSES_ROOT, clsid + L"\\InprocServer32", nullptr);
    // Only the file name is checked, as the folder depends on where the module was built.
    EXPECT_NE(std::wstring::npos, server.find(L"vorelext32.dll"));
    EXPECT_EQ(L"vorelext6.VorelShlExt6.1", value(HKEY_CLASSES_ROOT, clsid + L"\\ProgID", nullptr));
    EXPECT_EQ(L"vorelext6.VorelShlExt6", value(HKEY_CLASSES_ROOT, clsid + L"\\VersionIndependentProgID", nullptr));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, clsid + L"\\Programmable"));
    EXPECT_EQ(L"{3B9E2F61-7C4A-4E0B-9A55-2D1C8E6F4A12}", value(HKEY_CLASSES_ROOT, clsid + L"\\TypeLib", nullptr));
    EXPECT_EQ(L"{3B9E2F61-7C4A-4E0B-9A55-2D1C8E6F4A11}", value(HKEY_CLASSES_ROOT, clsid, L"AppID"));
    EXPECT_EQ(L"vorelext6",
              value(HKEY_CLASSES_ROOT, L"AppID\\{3B9E2F61-7C4A-4E0B-9A55-2D1C8E6F4A11}", nullptr));
    EXPECT_EQ(L"{3B9E2F61-7C4A-4E0B-9A55-2D1C8E6F4A11}",
              value(HKEY_CLASSES_ROOT, L"AppID\\vorelext32.DLL", L"AppID"));
    EXPECT_EQ(kClsidText, value(HKEY_CLASSES_ROOT, L"vorelext6.VorelShlExt6.1\\CLSID", nullptr));
    EXPECT_EQ(L"vorelext6.VorelShlExt6.1", value(HKEY_CLASSES_ROOT, L"vorelext6.VorelShlExt6\\CurVer", nullptr));
    EXPECT_EQ(L"VorelShlExt6 Class", value(HKEY_CLASSES_ROOT, L"vorelext6.VorelShlExt6", nullptr));
    EXPECT_EQ(L"Vorel for Windows 6", value(HKEY_LOCAL_MACHINE, approved, kClsidText));

    ASSERT_EQ(S_OK, call("DllUnregisterServer"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, clsid));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"*\\ShellEx\\ContextMenuHandlers\\VorelShlExt6"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"vorelext6.VorelShlExt6"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"vorelext6.VorelShlExt6.1"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"AppID\\vorelext32.DLL"));
    // Here just the one value goes; the key is shared with other extensions.
    EXPECT_EQ(L"<missing>", value(HKEY_LOCAL_MACHINE, approved, kClsidText));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, approved)); // its parents stay
}

// The system's registration program, named by its full path.
int runRegsvr32(const std::wstring& options) {
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    DrivenProcess regsvr;
    // The quotes hold paths with blanks together. The results -100 and -101 tell a failed start
    // and a timeout apart from the program's own exit code.
    if (!regsvr.start(L"\"" + std::wstring(system, length) + L"\\regsvr32.exe\" " + options + L" \"" +
                      VOREL_SHLEXT_DLL + L"\""))
        return -100;
    if (!regsvr.wait(30000)) return -101;
    return regsvr.exitCode();
}

TEST(ShellExtRegsvr32, RegistersAndUnregistersThroughTheSystemProgram) {
    const std::wstring handler = L"*\\ShellEx\\ContextMenuHandlers\\VorelShlExt6";
    // Without /s a message box would wait for a click and use up the 30 seconds.
    EXPECT_EQ(0, runRegsvr32(L"/s"));
    EXPECT_EQ(kClsidText, value(HKEY_CLASSES_ROOT, handler, nullptr));
    EXPECT_EQ(0, runRegsvr32(L"/s /u"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, handler));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + kClsidText));
}

} // namespace
