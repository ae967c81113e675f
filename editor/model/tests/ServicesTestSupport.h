#ifndef EDITOR_MODEL_TESTS_SERVICESTESTSUPPORT_H
#define EDITOR_MODEL_TESTS_SERVICESTESTSUPPORT_H

#include "editor/model/files/PathString.h"
#include "editor/model/settings/Registry.h"
#include "editor/testsupport/HexBytes.h"
#include "kbl/base/TString.h"

#include <algorithm>
#include <string>
#include <vector>

// Test literals: u"..." as the library's 16-bit strings, and Shift-JIS
// spelt in hex ("82 A0") so that no source encoding can blur the bytes.

inline KBL::TString<unsigned short> wide(const char16_t* s) {
    KBL::TString<unsigned short> out;
    for (; *s; ++s)
        out.append(static_cast<unsigned short>(*s));
    return out;
}

inline PathString path(const char16_t* s) {
    PathString out;
    out.assign(wide(s));
    return out;
}

inline std::u16string u16(const KBL::TSubString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

inline std::u16string u16(const unsigned short* s) {
    std::u16string out;
    for (; *s; ++s)
        out += static_cast<char16_t>(*s);
    return out;
}

inline std::string hexBytes(const KBL::TSubString<char>& s) { return hexBytes(s.data(), s.length()); }

// A current-user key's values as "name=bytes" (bytes in hex) in name order;
// none when the key is missing.
inline std::vector<std::string> registryValues(const char16_t* keyName) {
    RegistryKey key;
    std::vector<std::string> out;
    if (!key.open(RegistryRoot::CurrentUser, wide(keyName), RegistryAccess::Read))
        return out;
    std::vector<std::u16string> names;
    key.valueNames(&names);
    std::sort(names.begin(), names.end());
    for (const std::u16string& name : names) {
        unsigned type = 0;
        std::string data;
        key.queryValue(wide(name.c_str()).cStr(), &type, &data);
        out.push_back(std::string(name.begin(), name.end()) + "=" + hexBytes(data));
    }
    return out;
}

// One string value under a current-user key, the key made when missing;
// false when either step fails.
inline bool putRegistryString(const char16_t* keyName, const char16_t* name, const char16_t* text) {
    RegistryKey key;
    return key.create(RegistryRoot::CurrentUser, wide(keyName), RegistryAccess::All) &&
           key.writeString(wide(name).cStr(), wide(text));
}

#endif
