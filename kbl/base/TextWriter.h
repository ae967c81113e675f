#ifndef KBL_BASE_TEXTWRITER_H
#define KBL_BASE_TEXTWRITER_H

#include "kbl/base/Formatter.h"
#include "kbl/base/OFilter.h"

#include <cstdarg>

namespace KBL {

// Text output of width T: an output filter that passes units to its target
// unchanged, combined with a formatter for printf-style writing. It adds no
// line ends and converts nothing, so the target must carry width T. The
// target is borrowed: never flushed, closed or deleted here.
template <class T> class TextWriter : public TOFilter<T>, public Formatter<T> {
public:
    explicit TextWriter(OFlow* target) : TOFilter<T>(UnitBit<T>::value, target) {}
    ~TextWriter() override {}

    virtual void print(const T* units, unsigned count);
    virtual void print(const T* text);
    virtual void print(const TSubString<T>& s);
    virtual void print(const TString<T>& s);

    // Each answers the number of units written, or 0 when the format holds a
    // conversion the writer does not know (then nothing is written).
    virtual unsigned printf(unsigned count, const T* format, ...);
    virtual unsigned printf(const T* format, ...);
    // The format is taken by value: the parameter before the variable
    // arguments may not be a reference.
    virtual unsigned printf(TString<T> format, ...);
    virtual unsigned vprintf(unsigned count, const T* format, va_list args);
    virtual unsigned vprintf(const T* format, va_list args);
    virtual unsigned vprintf(const TString<T>& format, va_list args);

    // Formats the formatter part's own format and arguments and writes the
    // result; answers its length.
    unsigned writeFormatted(bool clearArgs);

private:
    bool takeArguments(const TString<T>& format, va_list args);
    unsigned formatAndPrint();
};

extern template class TextWriter<char>;
extern template class TextWriter<unsigned short>;
extern template class TextWriter<unsigned int>;

} // namespace KBL

#endif
