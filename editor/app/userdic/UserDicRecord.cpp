/*
 * Orders dictionary records and turns them into list lines and source lines, and source lines back
 * into records. A blank can separate the fields of a source line because a word holds two-byte
 * characters only and a reading has "~" in place of blanks.
 */
#include "editor/app/userdic/UserDicRecord.h"

#include "editor/app/userdic/PartOfSpeech.h"
#include "editor/app/userdic/UserDicText.h"

namespace userdic {

namespace {

const char kFullWidthSpace[] = "\x81\x40";
const size_t kListWordBytes = 16;
const size_t kListReadingBytes = 32;

// Adds two bytes at a time, so an even length ends exactly at the width: a word of 6 bytes gets
// five spaces to reach 16. Longer text is not cut.
void padTo(std::string& s, size_t bytes) {
    while (s.size() < bytes)
        s += kFullWidthSpace;
}

} // namespace

int compareRecords(const UserDicRecord& a, const UserDicRecord& b) {
    int c = compareDicText(a.word, b.word);
    if (c == 0)
        c = compareDicText(a.reading, b.reading);
    if (c == 0 && a.partOfSpeech != b.partOfSpeech)
        c = a.partOfSpeech < b.partOfSpeech ? -1 : 1;
    return c;
}

std::string formatListLine(const UserDicRecord& record) {
    std::string line = headOf(record.word, kListWordBytes);
    padTo(line, kListWordBytes);
    line += kFullWidthSpace;
    std::string reading = displayReading(headOf(record.reading, 16));
    padTo(reading, kListReadingBytes);
    line += reading;
    line += kFullWidthSpace;
    line += partOfSpeech(record.partOfSpeech).name;
    return line;
}

std::string orgLineOf(const UserDicRecord& record) {
    std::string line = record.word;
    line += ' ';
    line += record.reading;
    line += ' ';
    line += partOfSpeech(record.partOfSpeech).code;
    return line;
}

// For a 4-byte word, a 5-byte reading and a code, the blank is at 4, the reading runs from 5 to 10
// and the code is at 11. Missing fields give an empty word, a reading of just "~" or code 0.
UserDicRecord recordOfOrgLine(const std::string& line) {
    UserDicRecord r;
    size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    r.word = headOf(fullWidthOnly(word), kMaxWordBytes);
    // Both ways of finding no reading end at line.size(), which substr accepts as an empty rest.
    size_t start = blank == std::string::npos ? line.size() : line.find_first_not_of(' ', blank);
    if (start == std::string::npos)
        start = line.size();
    size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != '\n' && line[end] != '\r')
        end += charLengthAt(line, end);
    std::string reading;
    normalizeReading(headOf(line.substr(start, end - start), kMaxReadingBytes), ReadingSource::File, &reading);
    if (reading.empty() || reading[0] != '~')
        reading.insert(reading.begin(), '~');
    // Cut again, since the added "~" can make 33 bytes out of 32.
    r.reading = headOf(reading, kMaxReadingBytes);
    char code = end + 1 < line.size() && line[end] == ' ' ? line[end + 1] : 0;
    r.partOfSpeech = partOfSpeechOfCode(code);
    return r;
}

} // namespace userdic
