/*
 * Turns the names and attributes stored in a cabinet into ones that may be used on disk. A name is
 * decoded first, then cabinetTargetPath checks its text and joins it to the destination;
 * isInsideFolder compares full paths afterwards, once the system has resolved them. All of it
 * works on values alone and never touches the file system.
 */
#include "editor/app/update/CabinetNames.h"

#include "editor/model/common/CodePage932.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/Modules.h"

namespace {

const unsigned kNameIsUtf8 = 0x80;
const unsigned kReadOnly = 0x01;
const unsigned kHidden = 0x02;
const unsigned kArchive = 0x20;
// The same bit as kNameIsUtf8: in stored attributes it tells the name's encoding, in the
// attributes set on a file it means normal.
const unsigned kNormal = 0x80;

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// The system opens a device, not a file, for these names in any folder and
// with any extension ("nul.txt").
bool isDeviceName(const std::u16string& name, size_t start, size_t end) {
    size_t stem = start;
    while (stem < end && name[stem] != u'.')
        ++stem;
    // Blanks before the dot do not hide a device: "nul .txt" gives the stem "nul", which matches
    // NUL.
    while (stem > start && name[stem - 1] == u' ')
        --stem;
    std::u16string word;
    for (size_t i = start; i < stem; ++i)
        word.push_back(upper(name[i]));
    static const char16_t* const kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (const char16_t* d : kDevices)
        if (word == d)
            return true;
    // Digits 1 to 9 only, and exactly four units: COM1 is a device here, COM10 and COM0 are not.
    return word.size() == 4 && (word.compare(0, 3, u"COM") == 0 || word.compare(0, 3, u"LPT") == 0) &&
           word[3] >= u'1' && word[3] <= u'9';
}

} // namespace

bool decodeCabinetName(const char* name, unsigned attributes, std::u16string* out) {
    KBL::TString<unsigned short> wide;
    KBL::TString<char> bytes(name);
    bool ok;
    if (attributes & kNameIsUtf8) {
        // An empty name decodes to an empty string without a conversion; isSafeCabinetName refuses
        // it later.
        ok = bytes.length() == 0 ||
             (KBL::initializeModules() && KBL::convertText8To16(KBL::ENC_UTF8N, KBL::ENC_UTF16N, &bytes, &wide));
    } else {
        ok = sjisToUtf16(bytes, &wide);
    }
    if (!ok)
        return false;
    out->assign(reinterpret_cast<const char16_t*>(wide.data()), wide.length());
    return true;
}

bool isSafeCabinetName(const std::u16string& name) {
    if (name.empty())
        return false;
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) {
            char16_t c = name[end];
            if (c == u':' || c < 0x20)
                return false;
            ++end;
        }
        size_t length = end - start;
        // An empty part is a leading separator (rooted, or a share when
        // doubled) or a doubled or trailing one.
        if (length == 0)
            return false;
        if ((length == 1 && name[start] == u'.') || (length == 2 && name[start] == u'.' && name[start + 1] == u'.'))
            return false;
        if (isDeviceName(name, start, end))
            return false;
        if (end == name.size())
            return true;
        // Steps past the separator. For "dir\" this puts start at 4, the end of the name, so the
        // next round sees an empty part and refuses it.
        start = end + 1;
    }
}

bool cabinetTargetPath(const PathString& destination, const std::u16string& name, PathString* out) {
    if (!isSafeCabinetName(name))
        return false;
    // Built in a copy, so `out` may even be the destination itself.
    PathString path(destination);
    if (path.length() == 0 || path.data()[path.length() - 1] != '\\')
        path.append(static_cast<unsigned short>('\\'));
    for (char16_t c : name)
        path.append(static_cast<unsigned short>(isSeparator(c) ? u'\\' : c));
    out->assign(path);
    return true;
}

bool isInsideFolder(const PathString& folder, const PathString& path) {
    unsigned n = folder.length();
    while (n > 0 && folder.data()[n - 1] == '\\')
        --n;
    // The length test also keeps index n in range. For the folder "C:\App", n is 6: "C:\App\x"
    // passes, "C:\AppData\x" fails because unit 6 is "D", and "C:\App\" fails because nothing
    // follows the backslash.
    if (n == 0 || path.length() <= n + 1 || path.data()[n] != '\\')
        return false;
    for (unsigned i = 0; i < n; ++i) {
        unsigned short a = folder.data()[i];
        unsigned short b = path.data()[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned short>(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned short>(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

// Example: 0x27 keeps 0x23, while 0x84 keeps nothing and becomes 0x80.
unsigned keptCabinetAttributes(unsigned stored) {
    unsigned kept = stored & (kReadOnly | kHidden | kArchive);
    return kept != 0 ? kept : kNormal;
}
