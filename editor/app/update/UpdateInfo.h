#ifndef EDITOR_APP_UPDATE_UPDATEINFO_H
#define EDITOR_APP_UPDATE_UPDATEINFO_H

#include "kbl/base/TString.h"

#include <memory>

// The update descriptor the server answers with: its body as received and
// the five blank-separated fields read from it (version, a field nothing
// uses, package URL, package size in bytes, MD5 digest in hexadecimal). A
// field stays absent until parse reads it.
class UpdateInfo {
public:
    // The longest body taken from the server; a descriptor is one short line,
    // so anything longer is not one.
    static const unsigned kMaxBodyBytes = 4096;

    UpdateInfo() = default;
    UpdateInfo(const UpdateInfo&) = delete;
    UpdateInfo& operator=(const UpdateInfo&) = delete;

    // Reads four fields, each ended by one blank, and then the digest up to
    // the end of its line without its LF or CR LF. False when the body ends
    // before a field is complete; the fields read so far stay.
    bool parse();

    // The size field as the C library's atoi reads it, except that a value
    // beyond 32 bits or below 0 gives kNoSize, which no 32-bit byte count
    // equals, instead of undefined behaviour. 0 when the field is absent.
    static const unsigned long long kNoSize = 0x100000000ull;
    unsigned long long sizeValue() const;

    KBL::TString<char> body; // Shift-JIS (in practice ASCII)
    std::unique_ptr<KBL::TString<char>> version;
    std::unique_ptr<KBL::TString<char>> secondField;
    std::unique_ptr<KBL::TString<char>> packageUrl;
    std::unique_ptr<KBL::TString<char>> packageSize;
    std::unique_ptr<KBL::TString<char>> digest;
};

#endif
