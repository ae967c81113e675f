#ifndef KBL_BASE_HTTPLINEREADER_H
#define KBL_BASE_HTTPLINEREADER_H

#include "kbl/base/TString.h"
#include "kbl/base/TextReader.h"

namespace KBL {

// Reads the lines of an HTTP header from a text reader with limits, so that
// a server cannot make the client hold an endless line or header.
class HttpLineReader {
public:
    // maxTotal 0: no limit on the sum of the lines.
    HttpLineReader(TextReader<char>& reader, unsigned maxLine, unsigned maxTotal)
        : reader_(reader), maxLine_(maxLine), maxTotal_(maxTotal), total_(0) {}

    // The next line with its line feed (a last line without one); null at
    // the end of input. A line longer than the line limit, or one that
    // takes the sum beyond the total limit, raises IOException code 8.
    // Other failures of the reader pass on. The caller deletes the line.
    TString<char>* next();

private:
    TextReader<char>& reader_;
    unsigned maxLine_;
    unsigned maxTotal_;
    unsigned total_;
};

} // namespace KBL

#endif
