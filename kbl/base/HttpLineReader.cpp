/*
 * Builds each header line unit by unit from the borrowed reader, with one running total across
 * calls that enforces the limit on the whole header.
 */
#include "kbl/base/HttpLineReader.h"

#include "kbl/base/Exception.h"

#include <memory>

namespace KBL {

static const char kUnit[] = "kbl/base/HttpLineReader";

TString<char>* HttpLineReader::next() {
    std::unique_ptr<TString<char>> line(new TString<char>);
    try {
        for (;;) {
            char c = reader_.readUnit();
            // Tested before appending: with a line limit of 4, "abc" and its line feed pass, while
            // "abcd" raises at its line feed.
            if (line->length() >= maxLine_ || (maxTotal_ != 0 && total_ >= maxTotal_))
                throw IOException(kUnit, __LINE__, IO_ERROR);
            line->append(c);
            ++total_;
            if (c == '\n')
                break;
        }
    } catch (const IOException& e) {
        if (e.code != IO_END_OF_INPUT)
            throw;
        if (line->length() == 0)
            return nullptr;
    }
    return line.release();
}

} // namespace KBL
