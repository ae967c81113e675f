#ifndef EDITOR_MODEL_SETTINGS_REGISTRY_H
#define EDITOR_MODEL_SETTINGS_REGISTRY_H

// The platform seam of the settings store: one open registry key. Windows
// uses the real registry through its wide calls; the native build keeps an
// in-memory registry of the same shape for the tests. Key paths and value
// names are UTF-16 and backslash-separated, compared without regard to the
// case of ASCII letters.

#include "kbl/base/TString.h"

#include <string>
#include <vector>

enum class RegistryRoot { CurrentUser, LocalMachine };

// KEY_QUERY_VALUE, KEY_READ and KEY_ALL_ACCESS.
enum class RegistryAccess { Query, Read, All };

class RegistryKey {
public:
    // The value types the editor meets.
    static constexpr unsigned kString = 1;       // REG_SZ
    static constexpr unsigned kExpandString = 2; // REG_EXPAND_SZ
    static constexpr unsigned kBinary = 3;       // REG_BINARY
    static constexpr unsigned kDword = 4;        // REG_DWORD

    RegistryKey() : handle(nullptr) {}
    ~RegistryKey() { close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens an existing key; false when it is missing or not accessible.
    bool open(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey, RegistryAccess access);
    // Opens the key, creating it and the keys above it when missing.
    bool create(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey, RegistryAccess access);
    void close();
    bool isOpen() const { return handle != nullptr; }

    // The raw value: its type and bytes as stored. False when it is missing.
    bool queryValue(const unsigned short* name, unsigned* type, std::string* data) const;
    bool setValue(const unsigned short* name, unsigned type, const void* data, unsigned size);
    bool deleteValue(const unsigned short* name);
    // The names of all values of the key.
    bool valueNames(std::vector<std::u16string>* names) const;

    // A text value. Only REG_SZ and REG_EXPAND_SZ count; the text ends at
    // the first 0 unit or at the end of the data, whether or not a
    // terminator was stored, and an odd last byte is dropped. Values larger
    // than `maxBytes` are refused.
    bool readString(const unsigned short* name, KBL::TString<unsigned short>* text,
                    unsigned maxBytes = 0xFFFFFFFFu) const;
    // Writes REG_SZ with its terminator, as every reader expects.
    bool writeString(const unsigned short* name, const KBL::TSubString<unsigned short>& text);

    // Deletes a key with everything below it; true when it is gone.
    static bool deleteTree(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey);

private:
    // An HKEY on Windows; the key's path in the native registry.
    void* handle;
};

#endif
