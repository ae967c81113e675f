/*
 * Prints plain text and printf-style output in three unit widths. Text goes out through the print
 * that takes a pointer and a count, which hands it to writeUnits. The printf overloads end in the
 * vprintf that takes a string: it scans the format, moves typed arguments from the va_list into
 * the formatter, then sets the format and has the text built and printed. The scan and the
 * formatter must agree on what a conversion consumes. writeFormatted skips the scan and uses the
 * format and arguments already set.
 */
#include "kbl/base/TextWriter.h"

#include "kbl/base/StringIFlow.h"
#include "kbl/base/TextReader.h"

#include <memory>

namespace KBL {

template <class T> void TextWriter<T>::print(const T* units, unsigned count) {
    unsigned written = 0;
    this->writeUnits(count, units, &written);
}

template <class T> void TextWriter<T>::print(const T* text) {
    unsigned n = 0;
    while (text[n] != 0)
        ++n;
    print(text, n);
}

// The length comes from the string, so 0 units inside it are printed too and no terminator is
// needed.
template <class T> void TextWriter<T>::print(const TSubString<T>& s) { print(s.data(), s.length()); }
template <class T> void TextWriter<T>::print(const TString<T>& s) { print(s.data(), s.length()); }

template <class T> unsigned TextWriter<T>::printf(unsigned count, const T* format, ...) {
    va_list args;
    va_start(args, format);
    unsigned n = vprintf(count, format, args);
    va_end(args);
    return n;
}

template <class T> unsigned TextWriter<T>::printf(const T* format, ...) {
    va_list args;
    va_start(args, format);
    unsigned n = vprintf(format, args);
    va_end(args);
    return n;
}

// The format is taken by value because va_start has undefined behaviour when the last named
// parameter is a reference.
template <class T> unsigned TextWriter<T>::printf(TString<T> format, ...) {
    va_list args;
    va_start(args, format);
    unsigned n = vprintf(format, args);
    va_end(args);
    return n;
}

template <class T> unsigned TextWriter<T>::vprintf(unsigned count, const T* format, va_list args) {
    TString<T> copy(format, count);
    return vprintf(copy, args);
}

template <class T> unsigned TextWriter<T>::vprintf(const T* format, va_list args) {
    TString<T> copy(format);
    return vprintf(copy, args);
}

namespace {

// What the writer takes from the argument list for each conversion unit.
enum Take { TAKE_NONE, TAKE_INT, TAKE_UINT, TAKE_TEXT, TAKE_DOUBLE, TAKE_POINTER, TAKE_COUNT_TARGET };

// In a variadic call a char or short arrives as int and a float as double, so c is taken as an int
// and f as a double. Size letters have no row: in "%ld" the l is looked up and found unknown.
const struct {
    char unit;
    Take take;
} kTakes[] = {
    {'%', TAKE_NONE},    {'c', TAKE_INT},    {'d', TAKE_INT},     {'i', TAKE_INT},    {'o', TAKE_UINT},
    {'u', TAKE_UINT},    {'x', TAKE_UINT},   {'X', TAKE_UINT},    {'s', TAKE_TEXT},   {'e', TAKE_DOUBLE},
    {'E', TAKE_DOUBLE},  {'f', TAKE_DOUBLE}, {'g', TAKE_DOUBLE},  {'G', TAKE_DOUBLE}, {'p', TAKE_POINTER},
    {'n', TAKE_COUNT_TARGET},
};

} // namespace

// Walks the format as the formatter will and moves each argument from the
// list into the formatter with its size and kind. False at a conversion the
// writer does not know.
template <class T> bool TextWriter<T>::takeArguments(const TString<T>& format, va_list args) {
    StringIFlow<T> flow(&format);
    TextReader<T> reader(&flow);
    TString<T> digits;
    for (const char* d = "0123456789"; *d; ++d)
        digits.append(static_cast<T>(*d));
    try {
        for (;;) {
            while (reader.readUnit() != T('%')) {
            }
            // A number in braces does not change what is taken here: "%{2}d" takes the next int,
            // just as "%d" does.
            if (reader.readIf(T('{'))) {
                delete reader.readWhileIn(digits);
                reader.readIf(T('}'));
            }
            // The flags are tried once each, in this order: "%-08d" gives up - and 0 here and
            // leaves 8 as the width.
            for (const char* flag = "-+ 0#"; *flag; ++flag)
                reader.readIf(static_cast<T>(*flag));
            // A * takes its int ahead of the value, so "%*.*f" with 10, 2 and 3.5 adds 10, then 2,
            // then 3.5.
            if (reader.readIf(T('*')))
                this->addInt(va_arg(args, int));
            else
                delete reader.readWhileIn(digits);
            if (reader.readIf(T('.'))) {
                if (reader.readIf(T('*')))
                    this->addInt(va_arg(args, int));
                else
                    delete reader.readWhileIn(digits);
            }
            T unit = reader.readUnit();
            Take take = TAKE_NONE;
            bool known = false;
            for (const auto& t : kTakes) {
                if (unit == static_cast<T>(t.unit)) {
                    take = t.take;
                    known = true;
                    break;
                }
            }
            // Without a known type the list cannot be advanced past this argument. Those added so
            // far are left for vprintf to clear.
            if (!known)
                return false;
            FmtArg<T> arg(0);
            switch (take) {
            case TAKE_NONE: break;
            case TAKE_INT: this->addInt(va_arg(args, int)); break;
            case TAKE_UINT: this->addUInt(va_arg(args, unsigned)); break;
            case TAKE_TEXT: this->addString(va_arg(args, const T*)); break;
            case TAKE_DOUBLE: this->addArg(FmtArg<T>(FMT_DOUBLE, va_arg(args, double))); break;
            case TAKE_POINTER:
            case TAKE_COUNT_TARGET:
                arg.kind = take == TAKE_POINTER ? FMT_POINTER : FMT_COUNT_TARGET;
                arg.value.p = va_arg(args, const void*);
                this->addArg(arg);
                break;
            }
        }
    } catch (const IOException& e) {
        // Running out of format is the normal way out of the loop; other read errors go on to the
        // caller.
        if (e.code != IO_END_OF_INPUT)
            throw;
    }
    return true;
}

// The arguments are emptied also when the formatter refuses them, so a
// failed call leaves nothing behind for the next one.
template <class T> unsigned TextWriter<T>::formatAndPrint() {
    std::unique_ptr<TString<T>> text;
    try {
        text.reset(this->format(true));
    } catch (const FmtException&) {
        this->reset();
        throw;
    }
    // Printing stands outside the try block, so an error while writing passes on without the
    // reset.
    print(*text);
    return text->length();
}

template <class T> unsigned TextWriter<T>::vprintf(const TString<T>& format, va_list args) {
    // The scan uses up a copy, leaving the caller's list where it was. The copy needs its va_end
    // on both ways out, normal and by exception.
    va_list own;
    va_copy(own, args);
    bool known;
    try {
        known = takeArguments(format, own);
    } catch (...) {
        va_end(own);
        this->clearArgs();
        throw;
    }
    va_end(own);
    // Nothing is printed, and the arguments gathered before the unknown conversion are dropped so
    // that they cannot join the next call's. The format set earlier stays, since setFormat comes
    // later.
    if (!known) {
        this->clearArgs();
        return 0;
    }
    this->setFormat(format);
    return formatAndPrint();
}

// Unlike formatAndPrint, this does not reset the formatter when format throws. The result counts
// units, not bytes.
template <class T> unsigned TextWriter<T>::writeFormatted(bool clearArgs) {
    std::unique_ptr<TString<T>> text(this->format(clearArgs));
    print(*text);
    return text->length();
}

template class TextWriter<char>;
template class TextWriter<unsigned short>;
template class TextWriter<unsigned int>;

} // namespace KBL
