#ifndef KBL_BASE_MARKINGCONVERSION_H
#define KBL_BASE_MARKINGCONVERSION_H

#include "kbl/base/Buffer.h"

namespace KBL {

// The bytes of `raw`, in the encoding `from`, converted along the route to
// code page 932 into `out`. Unlike the plain converters, which drop a
// character that has no code there, these steps put the geta mark (0x81
// 0xAC) in its place, so that readers of outside text show the loss. A
// leading byte order mark goes. False when there is no route.
bool convertToCp932Marking(int from, const Buffer& raw, Buffer* out);

// The same over the text itself, for the encodings whose text never grows
// on the way (UTF-8 with or without its mark): no second block is taken and
// the text is read and written in one pass. False for any other encoding,
// the text then untouched.
bool convertToCp932MarkingInPlace(int from, Buffer* text);

} // namespace KBL

#endif
