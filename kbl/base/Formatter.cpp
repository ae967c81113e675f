/*
 * Turns a format text and a list of typed arguments into a new string, for char, unsigned short
 * and unsigned int units. The add methods store typed records in a list, and format() builds a
 * one-run Engine that reads the text and the records in place. The engine copies plain units to
 * its result and gives control to convert() at a percent sign. That step parses a ConversionSpec,
 * fetches the argument, checks its kind against a table and lets the chosen handler write one
 * field, which it then pads with blanks. A running argument counter links the conversions, so
 * their order in the text decides which record each one takes.
 */
#include "kbl/base/Formatter.h"

#include "kbl/base/Exception.h"
#include "kbl/base/StringIFlow.h"
#include "kbl/base/TextReader.h"

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace KBL {

static const char kUnit[] = "kbl/base/Formatter";

template <class T> Formatter<T>::~Formatter() { clearArgs(); }

// The record is a heap copy owned by the list. The returned pointer lets the caller adjust it, but
// it dangles once clearArgs() has run.
template <class T> FmtArg<T>* Formatter<T>::addArg(FmtArg<T> arg) {
    FmtArg<T>* record = new FmtArg<T>(arg);
    args.append(record);
    return record;
}

template <class T> FmtArg<T>* Formatter<T>::addChar(char c) {
    // No constructor exists for this kind, so an int argument is built and then retagged. Kind and
    // union member must be set as a pair, because the handlers choose the member to read from the
    // kind or the conversion.
    FmtArg<T> a(0);
    a.kind = FMT_CHAR;
    a.value.c = c;
    return addArg(a);
}

template <class T> FmtArg<T>* Formatter<T>::addUInt(unsigned v) {
    FmtArg<T> a(0);
    a.kind = FMT_UINT;
    a.value.u = v;
    return addArg(a);
}

template <class T> FmtArg<T>* Formatter<T>::addWChar(unsigned short u) {
    FmtArg<T> a(0);
    a.kind = FMT_USHORT;
    a.value.us = u;
    return addArg(a);
}

// Each record is taken off the list before it is deleted, so the list never holds a pointer to a
// dead record.
template <class T> void Formatter<T>::clearArgs() {
    while (!args.isEmpty())
        delete args.removeFirst();
}

template <class T> void Formatter<T>::reset() {
    formatText.clear();
    clearArgs();
}

template <class T> unsigned Formatter<T>::formatTo(TString<T>& out, bool doReset) {
    // The text is built in a string of its own first. If formatting throws, out is untouched, and
    // out may even be the string that an argument refers to.
    std::unique_ptr<TString<T>> result(format(doReset));
    out.assign(*result);
    return result->length();
}

// ---- number helpers

namespace {

// Digits come out least significant first, so they are collected in buf and appended backwards: 10
// in base 2 gives 0, 1, 0, 1 and is written as 1010. The base must be from 2 to 16.
template <class T> void appendDigits(TString<T>& s, unsigned long long value, unsigned base, bool upper) {
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const char* digits = upper ? kUpper : kLower;
    // 64 units are just enough for the longest case, a 64-bit value in base 2.
    T buf[64];
    unsigned n = 0;
    // The test stands at the end so that zero still yields one digit.
    do {
        buf[n++] = static_cast<T>(digits[value % base]);
        value /= base;
    } while (value != 0);
    while (n > 0)
        s.append(buf[--n]);
}

// Agrees with appendDigits on the number of digits, zero counting as one. For 255 in base 16 one
// division leaves 15, so the answer is 2.
unsigned digitCount(unsigned long long value, unsigned base) {
    unsigned n = 1;
    while (value >= base) {
        value /= base;
        ++n;
    }
    return n;
}

} // namespace

template <class T> void appendDecimal(TString<T>& s, unsigned value) { appendDigits(s, value, 10, false); }
// A base outside 2 to 10 falls back to 10. Base 0 would divide by zero and base 1 would never
// bring the value down to zero.
template <class T> void appendInBase(TString<T>& s, unsigned value, unsigned base) {
    appendDigits(s, value, base < 2 || base > 10 ? 10 : base, false);
}
template <class T> void appendHex(TString<T>& s, unsigned value, bool upper) { appendDigits(s, value, 16, upper); }

// ---- the engine

namespace {

struct ConversionSpec {
    unsigned conversion = 0;
    unsigned argIndex = 0;
    bool leftAlign = false, plusSign = false, spaceSign = false, zeroPad = false, alternate = false;
    int width = 0;
    bool hasWidth = false;
    // One, not zero, is the default, so that integer() prints a zero value as "0" when no
    // precision is given. hasPrecision tells this default from a precision written in the format.
    int precision = 1;
    bool hasPrecision = false;
};

// A count of zero or below appends nothing, so callers pass width minus length without testing it
// first. The count is signed 64-bit for that reason.
template <class T> void appendRepeated(TString<T>& s, T unit, long long n) {
    for (; n > 0; --n)
        s.append(unit);
}

template <class T> void appendAscii(TString<T>& s, const char* text) {
    for (; *text; ++text)
        s.append(static_cast<T>(static_cast<unsigned char>(*text)));
}

// Valid only for kinds below the bit width of unsigned; convert() checks the range before it
// shifts an argument's kind.
unsigned bitOf(unsigned kind) { return 1u << kind; }

template <class T> class Engine {
public:
    Engine(const TString<T>& format, const LinkList<FmtArg<T>>& arguments)
        : flow(&format), reader(&flow), args(arguments), result(new TString<T>()) {
        appendAscii(digitSet, "0123456789");
    }

    TString<T>* run();

private:
    typedef void (Engine::*Handler)(const ConversionSpec&, const FmtArg<T>&, TString<T>&);
    struct Conversion {
        char unit;
        unsigned kinds;
        Handler handler;
    };
    static const Conversion kConversions[];

    void convert();
    bool readDigits(int* value);
    const FmtArg<T>& argumentAt(unsigned index);
    int starArgument(ConversionSpec& spec);

    void integer(const ConversionSpec&, const FmtArg<T>&, TString<T>&);
    void character(const ConversionSpec&, const FmtArg<T>&, TString<T>&);
    void text(const ConversionSpec&, const FmtArg<T>&, TString<T>&);
    void floating(const ConversionSpec&, const FmtArg<T>&, TString<T>&);
    void count(const ConversionSpec&, const FmtArg<T>&, TString<T>&);

    // Members are initialized in this order, and the reader is built on the flow, so flow must
    // stay declared ahead of it. The flow and args refer to the caller's objects, which have to
    // outlive the engine.
    StringIFlow<T> flow;
    TextReader<T> reader;
    const LinkList<FmtArg<T>>& args;
    std::unique_ptr<TString<T>> result;
    TString<T> digitSet;
    unsigned argCounter = 1;
};

// Each row gives the conversion unit, a mask of accepted kinds and the handler. A kind may be
// added to a mask only if the handler reads the union member which that kind fills; the kinds
// listed for p, for instance, keep their address in value.p.
template <class T>
const typename Engine<T>::Conversion Engine<T>::kConversions[] = {
    {'d', bitOf(FMT_INT), &Engine::integer},
    {'i', bitOf(FMT_INT), &Engine::integer},
    {'o', bitOf(FMT_UINT), &Engine::integer},
    {'u', bitOf(FMT_UINT), &Engine::integer},
    {'x', bitOf(FMT_UINT), &Engine::integer},
    {'X', bitOf(FMT_UINT), &Engine::integer},
    {'p', bitOf(FMT_POINTER) | bitOf(FMT_TEXT) | bitOf(FMT_STRING) | bitOf(FMT_COUNT_TARGET), &Engine::integer},
    {'c', bitOf(FMT_CHAR) | bitOf(FMT_UCHAR) | bitOf(FMT_SHORT) | bitOf(FMT_USHORT) | bitOf(FMT_INT) | bitOf(FMT_UINT),
     &Engine::character},
    {'s', bitOf(FMT_TEXT) | bitOf(FMT_STRING), &Engine::text},
    {'f', bitOf(FMT_DOUBLE) | bitOf(FMT_FLOAT), &Engine::floating},
    {'e', bitOf(FMT_DOUBLE) | bitOf(FMT_FLOAT), &Engine::floating},
    {'E', bitOf(FMT_DOUBLE) | bitOf(FMT_FLOAT), &Engine::floating},
    {'g', bitOf(FMT_DOUBLE) | bitOf(FMT_FLOAT), &Engine::floating},
    {'G', bitOf(FMT_DOUBLE) | bitOf(FMT_FLOAT), &Engine::floating},
    {'n', bitOf(FMT_COUNT_TARGET), &Engine::count},
};

// The end of the format, also inside a conversion, ends the run normally:
// an unfinished conversion is dropped.
template <class T> TString<T>* Engine<T>::run() {
    try {
        // The loop has no exit of its own: it is left by the exception that readUnit() raises at
        // the end of the format, or by a failure, in which case the unique_ptr frees the partial
        // text.
        for (;;) {
            T unit = reader.readUnit();
            if (unit == '%')
                convert();
            else
                result->append(unit);
        }
    } catch (const IOException& e) {
        if (e.code != IO_END_OF_INPUT)
            throw;
    }
    return result.release();
}

template <class T> bool Engine<T>::readDigits(int* value) {
    std::unique_ptr<TString<T>> run(reader.readWhileIn(digitSet));
    // Without digits *value stays as it was, and callers rely on that to keep their defaults.
    if (run->length() == 0)
        return false;
    unsigned v = 0;
    for (unsigned i = 0; i < run->length(); ++i)
        v = v * 10 + static_cast<unsigned>(run->data()[i] - '0');
    *value = static_cast<int>(v);
    return true;
}

template <class T> const FmtArg<T>& Engine<T>::argumentAt(unsigned index) {
    const FmtArg<T>* arg = args.get(index);
    if (arg == nullptr)
        throw FmtException(kUnit, __LINE__, FMT_NO_ARGUMENT);
    return *arg;
}

// Takes a width or precision from the arguments and moves on to the next one. With "%*d" and the
// arguments 5 and 42, argument 1 gives the width, argIndex becomes 2 for the value, and argCounter
// ends at 3 for the next conversion.
template <class T> int Engine<T>::starArgument(ConversionSpec& spec) {
    const FmtArg<T>& arg = argumentAt(spec.argIndex);
    if (arg.kind != FMT_INT)
        throw FmtException(kUnit, __LINE__, FMT_WRONG_KIND);
    ++spec.argIndex;
    ++argCounter;
    return arg.value.i;
}

template <class T> void Engine<T>::convert() {
    ConversionSpec spec;
    spec.argIndex = argCounter++;
    if (reader.readIf(T('{'))) {
        int index;
        // Empty braces leave the running index in place, and the closing brace is optional.
        if (readDigits(&index))
            spec.argIndex = static_cast<unsigned>(index);
        reader.readIf(T('}'));
    }
    // Flags count only in this order; one out of order is no flag.
    spec.leftAlign = reader.readIf(T('-'));
    spec.plusSign = reader.readIf(T('+'));
    spec.spaceSign = reader.readIf(T(' '));
    spec.zeroPad = reader.readIf(T('0'));
    spec.alternate = reader.readIf(T('#'));

    if (reader.readIf(T('*'))) {
        spec.width = starArgument(spec);
        spec.hasWidth = true;
        // A negative width asks for left alignment, as in C.
        if (spec.width < 0) {
            spec.leftAlign = true;
            // INT_MIN has no positive counterpart in int, so negating it would overflow.
            spec.width = spec.width == INT_MIN ? INT_MAX : -spec.width;
        }
    } else {
        spec.hasWidth = readDigits(&spec.width);
    }
    if (reader.readIf(T('.'))) {
        spec.hasPrecision = true;
        // A point without digits means precision 0, so "%.s" writes no text at all.
        spec.precision = 0;
        if (reader.readIf(T('*'))) {
            spec.precision = starArgument(spec);
            // A negative precision counts as none, as in C.
            if (spec.precision < 0) {
                // Both fields go back to their initial state, so a zero flag takes effect again in
                // integer().
                spec.precision = 1;
                spec.hasPrecision = false;
            }
        } else {
            readDigits(&spec.precision);
        }
    }

    T unit = reader.readUnit();
    if (unit > T('~'))
        throw FmtException(kUnit, __LINE__, FMT_UNKNOWN_CONVERSION);
    spec.conversion = static_cast<unsigned>(unit);
    if (unit == T('%')) {
        result->append(unit);
        // "%%" consumes no argument, so the number taken on entry is given back: in "%%%d" the d
        // still gets argument 1.
        --argCounter;
        return;
    }
    // The argument is fetched before the unit is looked up, so an unknown letter with no argument
    // left reports the missing argument.
    const FmtArg<T>& arg = argumentAt(spec.argIndex);
    for (const Conversion& c : kConversions) {
        if (static_cast<unsigned>(static_cast<unsigned char>(c.unit)) != spec.conversion)
            continue;
        // The range test must come first, since shifting by 32 or more is undefined. Kinds that no
        // row lists fail the mask test.
        if (arg.kind > FMT_COUNT_TARGET || (c.kinds & bitOf(arg.kind)) == 0)
            throw FmtException(kUnit, __LINE__, FMT_WRONG_KIND);
        // The handler writes to a separate string so that its length is known before blanks go in
        // front. Zero padding is left to the handlers because zeros belong behind a sign or
        // prefix: "%05d" of -42 yields the field "-0042" and nothing remains to pad.
        TString<T> field;
        (this->*c.handler)(spec, arg, field);
        // Computed in signed 64 bits, so a field longer than the width gives a negative count and
        // no padding.
        long long pad = static_cast<long long>(spec.width) - field.length();
        if (!spec.leftAlign)
            appendRepeated(*result, T(' '), pad);
        result->append(field);
        if (spec.leftAlign)
            appendRepeated(*result, T(' '), pad);
        return;
    }
    throw FmtException(kUnit, __LINE__, FMT_UNKNOWN_CONVERSION);
}

template <class T> void Engine<T>::integer(const ConversionSpec& spec, const FmtArg<T>& arg, TString<T>& out) {
    unsigned conv = spec.conversion;
    // w is the width left for digits; sign and prefix are subtracted as they are written, and only
    // zero padding uses it.
    long long w = spec.width;
    int precision = spec.precision;
    unsigned long long value;
    unsigned base = 10;
    bool upper = conv == 'X';
    if (conv == 'd' || conv == 'i') {
        int v = arg.value.i;
        // The magnitude is formed in 64 bits because that of INT_MIN does not fit an int. For -5,
        // the subtraction from zero wraps round to 5.
        value = v < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(v)) : static_cast<unsigned>(v);
        if (v < 0 || spec.plusSign || spec.spaceSign) {
            out.append(T(v < 0 ? '-' : spec.plusSign ? '+' : ' '));
            --w;
        }
    } else if (conv == 'p') {
        // The whole address, also where pointers are wider than 32 bits.
        value = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(arg.value.p));
        base = 16;
        appendAscii(out, "0x");
        w -= 2;
    } else {
        value = arg.value.u;
        if (conv == 'o') {
            base = 8;
            if (spec.alternate && value != 0) {
                out.append(T('0'));
                --w;
                // The leading 0 counts as one of the digits the precision asks for: "%#.3o" of 8
                // writes 0, then needs two digits, and 10 supplies them, giving 010.
                --precision;
            }
        } else if (conv == 'x' || conv == 'X') {
            base = 16;
            if (spec.alternate && value != 0) {
                appendAscii(out, upper ? "0X" : "0x");
                w -= 2;
            }
        }
    }
    long long digits = digitCount(value, base);
    // An explicit precision overrides the zero flag: "%08.3d" of 5 makes the field "005", and
    // convert() adds five blanks.
    if (spec.hasPrecision)
        appendRepeated(out, T('0'), precision - digits);
    else if (!spec.leftAlign && spec.zeroPad)
        appendRepeated(out, T('0'), w - digits);
    // Zero with an explicit precision of 0 writes no digit, as in C.
    if (value != 0 || precision > 0)
        appendDigits(out, value, base, upper);
}

// The unit for the formatter's width: narrower kinds are extended by their
// own signedness, wider ones cut.
template <class T> void Engine<T>::character(const ConversionSpec& spec, const FmtArg<T>& arg, TString<T>& out) {
    unsigned long long unit;
    switch (arg.kind) {
    // The signedness of plain char depends on the platform; the cast fixes it. Byte 0xE9 becomes
    // 0xFFE9 in a 16-bit unit.
    case FMT_CHAR: unit = static_cast<unsigned long long>(static_cast<long long>(static_cast<signed char>(arg.value.c))); break;
    case FMT_UCHAR: unit = arg.value.uc; break;
    case FMT_SHORT: unit = static_cast<unsigned long long>(static_cast<long long>(arg.value.s)); break;
    case FMT_USHORT: unit = arg.value.us; break;
    default: unit = arg.value.u; break;
    }
    // One place is kept for the unit itself, so "%03c" of A gives 00A.
    if (!spec.leftAlign && spec.zeroPad && spec.width > 1)
        appendRepeated(out, T('0'), spec.width - 1);
    out.append(static_cast<T>(unit));
}

template <class T> void Engine<T>::text(const ConversionSpec& spec, const FmtArg<T>& arg, TString<T>& out) {
    const T* units = nullptr;
    unsigned length = 0;
    if (arg.kind == FMT_TEXT) {
        units = static_cast<const T*>(arg.value.p);
        // A null text counts as empty and is still padded. Otherwise the text is measured up to
        // its terminator before the precision cuts it, so it needs one even with "%.3s".
        if (units)
            while (units[length] != 0)
                ++length;
    } else if (arg.value.p) {
        const TSubString<T>* s = static_cast<const TSubString<T>*>(arg.value.p);
        units = s->data();
        length = s->length();
    }
    if (spec.hasPrecision && length > static_cast<unsigned>(spec.precision))
        length = static_cast<unsigned>(spec.precision);
    if (!spec.leftAlign && spec.zeroPad)
        appendRepeated(out, T('0'), static_cast<long long>(spec.width) - length);
    if (length)
        out.append(units, length);
}

// Rebuilt as a C conversion; the C library does the width and alignment.
template <class T> void Engine<T>::floating(const ConversionSpec& spec, const FmtArg<T>& arg, TString<T>& out) {
    std::vector<char> cspec;
    cspec.push_back('%');
    const bool flags[] = {spec.leftAlign, spec.plusSign, spec.spaceSign, spec.zeroPad, spec.alternate};
    // The flags array and the literal run in parallel and must keep the same order.
    for (unsigned i = 0; i < 5; ++i)
        if (flags[i])
            cspec.push_back("-+ 0#"[i]);
    char number[32];
    if (spec.hasWidth) {
        std::snprintf(number, sizeof number, "%d", spec.width);
        cspec.insert(cspec.end(), number, number + std::strlen(number));
    }
    // Precision is passed on only if given; the default of 1 in the spec would otherwise replace
    // C's six decimals for f.
    if (spec.hasPrecision) {
        std::snprintf(number, sizeof number, ".%d", spec.precision);
        cspec.insert(cspec.end(), number, number + std::strlen(number));
    }
    cspec.push_back(static_cast<char>(spec.conversion));
    cspec.push_back('\0');
    double value = arg.kind == FMT_FLOAT ? static_cast<double>(arg.value.f) : arg.value.d;
    // Sized first, so no width or value is cut.
    int n = std::snprintf(nullptr, 0, cspec.data(), value);
    if (n <= 0)
        return;
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), cspec.data(), value);
    for (int i = 0; i < n; ++i)
        out.append(static_cast<T>(static_cast<unsigned char>(text[i])));
}

// %n takes its argument and writes nothing: storing through a pointer taken
// from the argument list lets a format text write to memory.
template <class T> void Engine<T>::count(const ConversionSpec&, const FmtArg<T>&, TString<T>&) {}

} // namespace

template <class T> TString<T>* Formatter<T>::format(bool doReset) {
    Engine<T> engine(formatText, args);
    TString<T>* result = engine.run();
    // Runs after the engine has finished, since the engine reads formatText and args in place. An
    // exception skips it.
    if (doReset)
        reset();
    return result;
}

// The template bodies exist only in this source, so a further unit width needs an instantiation
// here, for the helpers below as well, and an extern declaration in the header.
template class Formatter<char>;
template class Formatter<unsigned short>;
template class Formatter<unsigned int>;

template void appendDecimal(TString<char>&, unsigned);
template void appendDecimal(TString<unsigned short>&, unsigned);
template void appendDecimal(TString<unsigned int>&, unsigned);
template void appendInBase(TString<char>&, unsigned, unsigned);
template void appendInBase(TString<unsigned short>&, unsigned, unsigned);
template void appendInBase(TString<unsigned int>&, unsigned, unsigned);
template void appendHex(TString<char>&, unsigned, bool);
template void appendHex(TString<unsigned short>&, unsigned, bool);
template void appendHex(TString<unsigned int>&, unsigned, bool);

} // namespace KBL
