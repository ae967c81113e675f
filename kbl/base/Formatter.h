#ifndef KBL_BASE_FORMATTER_H
#define KBL_BASE_FORMATTER_H

#include "kbl/base/LinkList.h"
#include "kbl/base/TString.h"

namespace KBL {

// Argument kinds of the formatter.
enum FmtKind {
    FMT_POINTER = 0,      // any address: p
    FMT_CHAR = 1,         // signed 8-bit: c
    FMT_UCHAR = 2,        // c
    FMT_SHORT = 3,        // c
    FMT_USHORT = 4,       // a 16-bit unit: c
    FMT_INT = 5,          // d, i, c, and * widths and precisions
    FMT_UINT = 6,         // o, u, x, X, c
    FMT_TEXT = 9,         // 0-terminated units of the formatter's width: s, p
    FMT_STRING = 10,      // a TSubString of the formatter's width: s, p
    FMT_DOUBLE = 11,      // f, e, E, g, G
    FMT_FLOAT = 12,       // widened to double: f, e, E, g, G
    FMT_COUNT_TARGET = 13 // the pointer of a %n conversion: n, p
};

// One typed argument. The layout is the same for every width.
template <class T> struct FmtArg {
    FmtArg(int v) : kind(FMT_INT) { value.i = v; }
    FmtArg(const TSubString<T>* s) : kind(FMT_STRING) { value.p = s; }
    FmtArg(const T* text) : kind(FMT_TEXT) { value.p = text; }
    FmtArg(unsigned k, double d) : kind(k) { value.d = d; }

    unsigned kind;
    union {
        char c;
        unsigned char uc;
        short s;
        unsigned short us;
        int i;
        unsigned u;
        float f;
        double d;
        const void* p;
    } value;
};

// A printf-like formatter for one unit width: a format text and a list of
// typed arguments added one by one. Beside the C conversions it takes an
// explicit 1-based argument index as %{n} that does not move the running
// argument counter.
//
// The formatter owns its argument records and deletes them on reset and at
// its destruction.
template <class T> class Formatter : public Object {
public:
    Formatter() {}
    explicit Formatter(const T* format) : formatText(format) {}
    virtual ~Formatter();
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    // Runs the engine and returns a new string the caller deletes. With
    // `reset` the format and the arguments are dropped after a normal run;
    // after an exception both stay.
    virtual TString<T>* format(bool reset);

    void setFormat(const T* format) { formatText.assign(format); }
    void setFormat(const TSubString<T>& format) { formatText.assign(format); }

    // Each appends a record and returns it.
    FmtArg<T>* addArg(FmtArg<T> arg);
    FmtArg<T>* addChar(char c);
    FmtArg<T>* addInt(int v) { return addArg(FmtArg<T>(v)); }
    FmtArg<T>* addUInt(unsigned v);
    FmtArg<T>* addPointer(const TSubString<T>* s) { return addArg(FmtArg<T>(s)); }
    FmtArg<T>* addWChar(unsigned short u);
    FmtArg<T>* addString(const T* text) { return addArg(FmtArg<T>(text)); }

    // Empties the format and deletes every argument.
    void reset();
    // Formats into out and returns the length of the text.
    unsigned formatTo(TString<T>& out, bool reset);

protected:
    void clearArgs();

    TString<T> formatText;
    LinkList<FmtArg<T>> args; // owned records, in the order added
};

// Digits appended most significant first.
template <class T> void appendDecimal(TString<T>& s, unsigned value);
// A base from 2 to 10.
template <class T> void appendInBase(TString<T>& s, unsigned value, unsigned base);
template <class T> void appendHex(TString<T>& s, unsigned value, bool upper);

extern template class Formatter<char>;
extern template class Formatter<unsigned short>;
extern template class Formatter<unsigned int>;

} // namespace KBL

#endif
