/*
 * Carries out the launch's requests through Win32: it reads the settings and the install folder
 * from the registry, asks for the version of the system and of oleacc.dll, starts the program and
 * shows the error box. The registry readers share one helper that fetches a value's raw bytes up
 * to a limit, and its callers turn them into a setting or a UTF-16 path. A failed read, query or
 * start comes back as false without a message, so the caller decides what it means. The object
 * keeps no state between calls, so they need no particular order.
 */
#include "editor/app/launch/EditorLaunch.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

const wchar_t kUserKey[] = L"Software\\Vorel\\Vorel6\\App";
const wchar_t kMachineKey[] = L"Software\\Vorel\\Vorel6\\BASE";

// wchar_t has 16 bits on Windows, so only the pointer type changes. The pointer is good only while
// `text` lives unchanged.
const wchar_t* w(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

bool readBytes(HKEY root, const wchar_t* key, const wchar_t* name, std::vector<BYTE>* bytes, DWORD capacity,
               DWORD* type) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    bytes->assign(capacity, 0);
    DWORD size = capacity;
    // `size` goes in as the room available and comes back as the bytes stored. A value larger than
    // `capacity` fails here instead of being cut short.
    LONG status = RegQueryValueExW(opened, name, nullptr, type, bytes->data(), &size);
    // Closed before the status is looked at, so a failed query does not leak the key.
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS) return false;
    bytes->resize(size);
    return true;
}

// The value's type is not looked at: a text "1" arrives as its UTF-16 bytes, 31 00 first.
bool readUseMsaa(HKEY root, const wchar_t* key, std::string* out) {
    std::vector<BYTE> bytes;
    DWORD type = 0;
    if (!readBytes(root, key, L"UseMSAA", &bytes, 256, &type)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

class Win32Launch : public LaunchSystem {
public:
    bool readUserUseMsaaBytes(std::string* bytes) override { return readUseMsaa(HKEY_CURRENT_USER, kUserKey, bytes); }
    bool readMachineUseMsaaBytes(std::string* bytes) override {
        return readUseMsaa(HKEY_LOCAL_MACHINE, kMachineKey, bytes);
    }
    bool readInstallDirW(std::u16string* folder, std::size_t capacityBytes) override {
        std::vector<BYTE> bytes;
        DWORD type = 0;
        if (!readBytes(HKEY_LOCAL_MACHINE, kMachineKey, L"Instdir", &bytes, static_cast<DWORD>(capacityBytes), &type))
            return false;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
        // The stored text need not end in a terminator; it ends at the first
        // one or at the end of what was read.
        folder->clear();
        // Joins byte pairs, low byte first: 44 00 3A 00 gives "D:". An odd last byte is dropped.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (c == 0) break;
            folder->push_back(c);
        }
        return true;
    }
    bool isOsVersion40() override {
        OSVERSIONINFOW info = {};
        // The call fails unless the structure's size is filled in first.
        info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
        return info.dwMajorVersion == 4 && info.dwMinorVersion == 0;
    }
    bool oleaccProductVersion(std::u16string* version, std::size_t capacity) override {
        // Named by its full path in the system folder, never searched for.
        wchar_t system[MAX_PATH];
        UINT length = GetSystemDirectoryW(system, MAX_PATH);
        // "\oleacc.dll" takes 11 characters and its terminator one more, hence the 12.
        if (length == 0 || length >= MAX_PATH - 12) return false;
        std::wstring file = std::wstring(system, length) + L"\\oleacc.dll";
        return getFileProductVersion(file.c_str(), version, capacity);
    }
    bool startProcess(const std::u16string& program, const std::u16string& commandLine) override {
        // The program is given by its full path, so the command line's first
        // token never chooses what runs.
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        // CreateProcessW may write into the command line, so it gets a terminated copy of its own.
        line.push_back(0);
        STARTUPINFOW start = {};
        start.cb = sizeof(start);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessW(w(program), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info))
            return false;
        // Closing the handles does not end the new process; keeping them open would leak them.
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return true;
    }
    void showError(const char16_t* text, const char16_t* caption) override {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text), reinterpret_cast<const wchar_t*>(caption),
                    MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
    }

private:
    static bool getFileProductVersion(const wchar_t* file, std::u16string* version, std::size_t capacity) {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(file, &ignored);
        if (size == 0) return false;
        std::vector<BYTE> block(size);
        if (!GetFileVersionInfoW(file, 0, size, block.data())) return false;
        // VerQueryValueW hands out pointers into `block`, so the text must be copied before
        // `block` goes away.
        WORD* translation = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                            &length) ||
            length < 2 * sizeof(WORD))
            return false;
        wchar_t query[64];
        // Only the first language and code page pair is used: 0x0409 and 0x04B0 give
        // "\StringFileInfo\040904b0\ProductVersion", 39 characters.
        swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0], translation[1]);
        wchar_t* text = nullptr;
        if (!VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&text), &length) || !text) return false;
        // Stops at the terminator, at the stored length or at `capacity` - 1, whichever comes
        // first.
        std::size_t count = 0;
        while (count + 1 < capacity && count < length && text[count]) ++count;
        version->assign(reinterpret_cast<const char16_t*>(text), count);
        return true;
    }
};

} // namespace

std::unique_ptr<LaunchSystem> newSystemLaunch() {
    return std::unique_ptr<LaunchSystem>(new Win32Launch());
}
