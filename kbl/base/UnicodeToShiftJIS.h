#ifndef KBL_BASE_UNICODETOSHIFTJIS_H
#define KBL_BASE_UNICODETOSHIFTJIS_H

namespace KBL {

// The Shift_JIS code of one Unicode code point, for the XML parser's
// character references: writes one or two bytes to `out` and answers their
// count, or 0 when the code point has no Shift_JIS character.
unsigned shiftJISFromUnicode(unsigned codePoint, char out[2]);

} // namespace KBL

#endif
