#ifndef KBL_BASE_EXCEPTION_H
#define KBL_BASE_EXCEPTION_H

#include "kbl/base/Object.h"

namespace KBL {

// Exceptions are thrown by value and carry no text: the catching code builds
// any message from the code. The record is copied bit for bit.
class Exception : public Object {
public:
    const char* sourceFile; // static name of the throwing unit, e.g. "kbl/base/FileIFlow"
    int line;

protected:
    Exception(const char* file, int ln) : sourceFile(file), line(ln) {}
};

// Codes of IOException. Code 1 is the library's normal end-of-input signal.
enum IOCode {
    IO_END_OF_INPUT = 1,
    IO_SHORT_WRITE = 2,
    IO_NOT_OPEN = 3,
    IO_UNSUPPORTED = 5,
    IO_NO_SOURCE = 6,
    IO_NO_TARGET = 7,
    IO_ERROR = 8,
    IO_NO_COMMON_WIDTH = 9,
    IO_BAD_ARGUMENT = 10,
    IO_TIMEOUT = 11
};

class IOException : public Exception {
public:
    int code;
    IOException(const char* file, int ln, int c) : Exception(file, ln), code(c) {}
};

// Codes of FmtException.
enum FmtCode {
    FMT_NO_ARGUMENT = 0,
    FMT_WRONG_KIND = 1,
    FMT_UNKNOWN_CONVERSION = 4
};

class FmtException : public Exception {
public:
    int code;
    FmtException(const char* file, int ln, int c) : Exception(file, ln), code(c) {}
};

} // namespace KBL

#endif
