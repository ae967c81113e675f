#include "kbl/base/UnicodeToShiftJIS.h"

namespace KBL {

unsigned shiftJISFromUnicode(unsigned codePoint, char out[2])
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    // Half-width katakana are the single bytes 0xA1 to 0xDF.
    if (codePoint >= 0xFF61 && codePoint <= 0xFF9F) {
        out[0] = static_cast<char>(codePoint - 0xFF61 + 0xA1);
        return 1;
    }
    return 0;
}

} // namespace KBL
