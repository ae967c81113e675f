#include "editor/model/common/CodePage932.h"

#include "kbl/base/Conversion.h"
#include "kbl/base/Modules.h"

namespace {

const int kSjisWin = 37;    // code page 932 with the vendor rows
const int kUtf16Native = 10;

// The conversion dictionaries live while the library's modules run; the
// application starts them first, and starting them again does nothing.
bool ready() { return KBL::initializeModules(); }

} // namespace

bool sjisToUtf16(const KBL::TSubString<char>& text, KBL::TString<unsigned short>* out) {
    out->clear();
    if (text.length() == 0)
        return true;
    return ready() && KBL::convertText8To16(kSjisWin, kUtf16Native, &text, out);
}

bool sjisToUtf16(const char* text, KBL::TString<unsigned short>* out) {
    KBL::TString<char> copy(text);
    return sjisToUtf16(copy, out);
}

bool utf16ToSjis(const KBL::TSubString<unsigned short>& text, KBL::TString<char>* out) {
    out->clear();
    if (text.length() == 0)
        return true;
    return ready() && KBL::convertText16To8(kUtf16Native, kSjisWin, &text, out);
}

bool utf16ToSjis(const unsigned short* text, KBL::TString<char>* out) {
    KBL::TString<unsigned short> copy(text);
    return utf16ToSjis(copy, out);
}
