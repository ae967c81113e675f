/*
 * Builds a proxy address text from two registry values of the current user. The switch is read
 * first, and the server value is looked at only when the switch is not 0.
 */
#include "editor/app/update/IeProxySettings.h"

#include "editor/model/common/CodePage932.h"
#include "editor/model/settings/Registry.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char16_t kInternetSettings[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// The value was read into a buffer of 1,024 bytes, its terminator included.
const unsigned kMaxServerBytes = 1023;

const unsigned short* units(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

} // namespace

bool readIeProxySettings(KBL::TString<char>* text, bool* enabled) {
    text->assign("http://");
    *enabled = false;
    RegistryKey key;
    KBL::TString<unsigned short> path(units(kInternetSettings));
    if (!key.open(RegistryRoot::CurrentUser, path, RegistryAccess::Read))
        return false;
    unsigned type = 0;
    std::string data;
    // The registry does not tie a value's type to its size, so both are checked before exactly
    // four bytes are copied out.
    if (!key.queryValue(units(u"ProxyEnable"), &type, &data) || type != RegistryKey::kDword || data.size() != 4)
        return false;
    std::uint32_t on = 0;
    std::memcpy(&on, data.data(), 4); // the registry's own little-endian order
    if (on == 0)
        return true;
    *enabled = true;
    KBL::TString<unsigned short> server;
    KBL::TString<char> bytes;
    if (!key.readString(units(u"ProxyServer"), &server, 2 * (kMaxServerBytes + 1)) || !utf16ToSjis(server, &bytes) ||
        bytes.length() > kMaxServerBytes)
        return false;
    text->append(bytes.cStr());
    return true;
}
