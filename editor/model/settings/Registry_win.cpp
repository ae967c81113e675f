/*
 * Implements RegistryKey with the wide Win32 registry calls. The handle holds the HKEY from open
 * or create until close, which the next open or create and the destructor also call. Error codes
 * are reduced to true or false and do not reach the caller. On Windows wchar_t has 16 bits, which
 * is why unsigned short text can be passed to these calls by a cast.
 */
#include "editor/model/settings/Registry.h"

#include <windows.h>

namespace {

HKEY rootKey(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

REGSAM samOf(RegistryAccess access) {
    switch (access) {
    case RegistryAccess::Query:
        return KEY_QUERY_VALUE;
    case RegistryAccess::Read:
        return KEY_READ;
    case RegistryAccess::All:
        break;
    }
    // Shared by All and by a value outside the enumeration, so the function returns a result on
    // each path.
    return KEY_ALL_ACCESS;
}

// The terminated wide form of a key path or value name.
std::wstring wide(const KBL::TSubString<unsigned short>& s) {
    return std::wstring(reinterpret_cast<const wchar_t*>(s.data()), s.length());
}

const wchar_t* wide(const unsigned short* s) { return reinterpret_cast<const wchar_t*>(s); }

} // namespace

bool RegistryKey::open(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey, RegistryAccess access) {
    // Closing first means that a failed open leaves the object closed, not still attached to the
    // previous key.
    close();
    HKEY key = nullptr;
    if (RegOpenKeyExW(rootKey(root), wide(subkey).c_str(), 0, samOf(access), &key) != ERROR_SUCCESS)
        return false;
    handle = key;
    return true;
}

bool RegistryKey::create(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey, RegistryAccess access) {
    close();
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Non-volatile keys survive a restart. The disposition, created or merely opened, is not
    // passed on to the caller.
    if (RegCreateKeyExW(rootKey(root), wide(subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, samOf(access),
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return false;
    handle = key;
    return true;
}

void RegistryKey::close() {
    if (handle)
        RegCloseKey(static_cast<HKEY>(handle));
    handle = nullptr;
}

bool RegistryKey::queryValue(const unsigned short* name, unsigned* type, std::string* data) const {
    if (!handle)
        return false;
    HKEY key = static_cast<HKEY>(handle);
    // The value may grow between the two calls; ask again until it fits.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD valueType = 0;
        DWORD size = 0;
        // Without a buffer the call reports just the size in bytes.
        if (RegQueryValueExW(key, wide(name), nullptr, &valueType, nullptr, &size) != ERROR_SUCCESS)
            return false;
        data->assign(size, '\0');
        LONG rc = RegQueryValueExW(key, wide(name), nullptr, &valueType,
                                   size ? reinterpret_cast<BYTE*>(&(*data)[0]) : nullptr, &size);
        // If a value measured at 10 bytes has since been rewritten with 20, the second call ends
        // here and the next round measures 20.
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc != ERROR_SUCCESS)
            return false;
        // The second call sets size to the bytes it delivered, which may be fewer than were
        // measured if the value shrank.
        data->resize(size);
        *type = valueType;
        return true;
    }
    // A value that outgrew its buffer four times is reported like a missing one.
    return false;
}

bool RegistryKey::setValue(const unsigned short* name, unsigned type, const void* data, unsigned size) {
    if (!handle)
        return false;
    return RegSetValueExW(static_cast<HKEY>(handle), wide(name), 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool RegistryKey::deleteValue(const unsigned short* name) {
    return handle && RegDeleteValueW(static_cast<HKEY>(handle), wide(name)) == ERROR_SUCCESS;
}

bool RegistryKey::valueNames(std::vector<std::u16string>* names) const {
    names->clear();
    if (!handle)
        return false;
    HKEY key = static_cast<HKEY>(handle);
    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // The longest name is reported without its terminator, so a name of 5 characters needs a
    // buffer of 6.
    std::vector<wchar_t> buffer(longest + 1);
    for (DWORD i = 0;; ++i) {
        // Set anew in each round, because the call takes the buffer's capacity here and returns
        // the name's length in the same variable.
        DWORD length = static_cast<DWORD>(buffer.size());
        LONG rc = RegEnumValueW(key, i, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            return true;
        // Names collected so far stay in the list, so the result has to be checked before they are
        // taken as complete.
        if (rc != ERROR_SUCCESS)
            return false;
        names->push_back(std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length));
    }
}

bool RegistryKey::deleteTree(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey) {
    std::wstring path = wide(subkey);
    HKEY key = nullptr;
    if (RegOpenKeyExW(rootKey(root), path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return true;
    // Sub-keys first: a key with sub-keys cannot be deleted.
    wchar_t name[256];
    // Index 0 each time, because deleting a sub-key moves the others down: once A of A, B, C is
    // gone, B is at 0, and counting up would skip it.
    for (;;) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::wstring child = path + L"\\" + std::wstring(name, length);
        KBL::TString<unsigned short> childPath(reinterpret_cast<const unsigned short*>(child.c_str()));
        // Without this exit, a child that cannot be deleted would be found at index 0 again and
        // again.
        if (!deleteTree(root, childPath))
            break;
    }
    RegCloseKey(key);
    // This fails while sub-keys remain, so its result also covers an early exit from the loop.
    return RegDeleteKeyW(rootKey(root), path.c_str()) == ERROR_SUCCESS;
}
