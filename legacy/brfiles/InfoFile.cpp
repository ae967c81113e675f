/*
 * Builds the header text of an information file and reads its records back. InfoRecordReader opens
 * the file in binary mode, rewind skips the three header lines, and next then hands out one line
 * at a time. They share one file handle, which close and the destructor release.
 */
#include "legacy/brfiles/InfoFile.h"

#include <cstdio>

namespace legacy {

namespace {

bool endsWithEil(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return tail == ".EIL";
}

} // namespace

std::string infoFilePath(const std::string& path) { return endsWithEil(path) ? path : path + ".EIL"; }

const char* brailleModeName(int code) {
    static const char* const kNames[] = {"BR_NON",   "BR_E1_J",  "BR_E2_J", "BR_J_COM", "BR_COM_J",
                                         "BR_J_NAB", "BR_NAB_J", "BR_J_E1", "BR_J_E2"};
    return code >= 0 && code <= 8 ? kNames[code] : "BR_E1_J";
}

std::string infoFileHeader(int charsPerLine, int linesPerPage, int brailleCode) {
    char text[128];
    std::snprintf(text, sizeof text, "char/line:%d\nline/page:%d\nmode:%s\n", charsPerLine, linesPerPage,
                  brailleModeName(brailleCode));
    return text;
}

bool InfoRecordReader::open(const std::string& path) {
    close();
    file = std::fopen(path.c_str(), "rb");
    return file != nullptr && rewind();
}

bool InfoRecordReader::rewind() {
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    std::string header;
    // The header lines are read and dropped without a check, so a file with fewer than three lines
    // still opens and simply has no records.
    for (int i = 0; i < 3; ++i)
        next(&header);
    return true;
}

bool InfoRecordReader::next(std::string* record) {
    record->clear();
    if (!file)
        return false;
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        // Set by a bare line end too, so an empty line is a record and a last line without LF
        // still counts.
        any = true;
        if (c == '\n')
            break;
        *record += static_cast<char>(c);
    }
    // Written as text on the other side.
    if (!record->empty() && record->back() == '\r')
        record->pop_back();
    return any;
}

void InfoRecordReader::close() {
    if (file)
        std::fclose(file);
    file = nullptr;
}

} // namespace legacy
