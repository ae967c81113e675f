/*
 * Converts between registry values and UTF-16 text, using queryValue and setValue for the actual
 * access. Units are taken apart and put together as byte pairs, low byte first, so the stored form
 * does not depend on the host's byte order.
 */
#include "editor/model/settings/Registry.h"

bool RegistryKey::readString(const unsigned short* name, KBL::TString<unsigned short>* text,
                             unsigned maxBytes) const {
    unsigned type = 0;
    std::string data;
    if (!queryValue(name, &type, &data))
        return false;
    if (type != kString && type != kExpandString)
        return false;
    if (data.size() > maxBytes)
        return false;
    unsigned units = static_cast<unsigned>(data.size() / 2);
    // The caller's text is touched only after the checks above, so a refused value leaves it
    // unchanged.
    text->clear();
    for (unsigned i = 0; i < units; ++i) {
        unsigned short u = static_cast<unsigned short>(static_cast<unsigned char>(data[2 * i]) |
                                                       static_cast<unsigned char>(data[2 * i + 1]) << 8);
        if (u == 0)
            break;
        text->append(u);
    }
    return true;
}

bool RegistryKey::writeString(const unsigned short* name, const KBL::TSubString<unsigned short>& text) {
    std::string data;
    // Two bytes per unit plus the terminator: "AB" takes 2 * (2 + 1) = 6 bytes.
    data.reserve(2 * (text.length() + 1));
    for (unsigned i = 0; i < text.length(); ++i) {
        unsigned short u = text.data()[i];
        data += static_cast<char>(u & 0xFF);
        data += static_cast<char>(u >> 8);
    }
    data.append(2, '\0');
    return setValue(name, kString, data.data(), static_cast<unsigned>(data.size()));
}
