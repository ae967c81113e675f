#ifndef KBL_BASE_UNICODETOSHIFTJIS_H
#define KBL_BASE_UNICODETOSHIFTJIS_H

namespace KBL {

// The code of one Unicode code point in the text of a parsed document, which
// is Shift_JIS as code page 932 writes it (the reader converts every document
// to it): writes one or two bytes to `out` and answers their count, or 0 when
// the code point has no character there. The XML parser uses it for
// character references, through the same table as the converters.
unsigned shiftJISFromUnicode(unsigned codePoint, char out[2]);

} // namespace KBL

#endif
