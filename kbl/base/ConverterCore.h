#ifndef KBL_BASE_CONVERTERCORE_H
#define KBL_BASE_CONVERTERCORE_H

namespace KBL {

// A converter core turns the units of one encoding into those of a
// neighbouring one, one input character per `step`:
//
//     template <class Src, class Sink> void step(Src& in, Sink& out, bool& atStart);
//
// `in.get()` answers the next input unit zero-extended and raises the
// source's IOException (code 1 at the end of input); `out.put(v)` appends one
// output unit. A step reads everything it needs before it puts anything, so
// that a character cut short by the end of input leaves no partial output,
// and it may put nothing (a dropped character) and leave the looping to its
// caller. `atStart` is true until the converter first delivers after a new
// source or a rewind; the cores that treat byte order marks look at it.
// `writesAtEnd` tells whether a step can put units once the input is over.
// `rewind()` forgets the state that a rewind of the converter resets.
//
// The same core runs inside an input filter (unit by unit from a flow) and in
// the block runner (over a whole buffer), so both paths give the same text.
struct ConverterCoreBase {
    // Whether a step at the end of the input can still put units (a closing
    // sequence, a mark put before reading); the block runner skips the
    // final step of the other cores, which could only meet the end.
    static const bool writesAtEnd = false;
    void rewind() {}
};

template <class T> struct UnitTraits;
template <> struct UnitTraits<char> {
    enum { width = 1 };
    static unsigned value(char c) { return static_cast<unsigned char>(c); }
};
template <> struct UnitTraits<unsigned short> {
    enum { width = 2 };
    static unsigned value(unsigned short c) { return c; }
};
template <> struct UnitTraits<unsigned int> {
    enum { width = 4 };
    static unsigned value(unsigned int c) { return c; }
};

inline unsigned swapUnit16(unsigned u) { return ((u & 0xFF) << 8) | ((u >> 8) & 0xFF); }
inline unsigned swapUnit32(unsigned u)
{
    return ((u & 0xFF) << 24) | ((u & 0xFF00) << 8) | ((u >> 8) & 0xFF00) | ((u >> 24) & 0xFF);
}
template <class T> inline unsigned swapUnit(unsigned u);
template <> inline unsigned swapUnit<unsigned short>(unsigned u) { return swapUnit16(u); }
template <> inline unsigned swapUnit<unsigned int>(unsigned u) { return swapUnit32(u); }

} // namespace KBL

#endif
