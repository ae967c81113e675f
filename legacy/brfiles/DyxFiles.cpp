/*
 * Converts between .dyx text and BES files, plain text and information files. A .dyx is handled as
 * lines: "#" header lines, then sections between marks such as "@tenji" and "@endtenji", whose
 * records begin with a letter: T for a title, R and P for lines ending in a line break or page
 * end, anything else for a line that runs on. The conversions work on strings in memory, and the
 * functions ending in File put reading and writing around them. The information file links two of
 * them: dyxToInfo writes character, line and mode lines first and the text records after, and
 * assembleDyx relies on that order.
 */
#include "legacy/brfiles/DyxFiles.h"

#include "legacy/brfiles/BrailleFileReader.h"
#include "legacy/brfiles/FileReplace.h"
#include "legacy/brfiles/InfoFile.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace legacy {

namespace {

// Splits at LF and drops one CR before it, so both kinds of line end give the same lines. Empty
// lines are kept, but a final LF adds none: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t lf = text.find('\n', from);
        size_t end = lf == std::string::npos ? text.size() : lf;
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0; }

// The value of a header line "#name:value".
std::string valueOf(const std::string& line, const char* name) {
    return line.substr(std::char_traits<char>::length(name));
}

// Appends to what bytes already holds. After a read error it returns false with the part read so
// far left in bytes.
bool readFile(const std::string& path, std::string* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char block[8192];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes->append(block, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may only fail when the file is closed, so the result of fclose counts too. It
    // stands first so that the file is closed after a short write as well.
    return std::fclose(f) == 0 && ok;
}

// Where a section begins (the line after its mark); lines.size() when the
// mark is missing.
size_t sectionStart(const std::vector<std::string>& lines, const char* mark) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == mark)
            return i + 1;
    return lines.size();
}

std::string brailleNumber(int n) {
    std::string digits = std::to_string(n);
    for (char& d : digits)
        d = d == '0' ? 'J' : static_cast<char>('A' + (d - '1'));
    return "#" + digits;
}

bool isNumberLetter(char c) { return c >= 'A' && c <= 'J'; }

// A number sign in the title's last positions, from 1-based position
// width - 5 on.
size_t numberSignAt(const std::string& title, int width) {
    // For a width of 32 the search starts at index 26. A narrow title is searched from its
    // beginning.
    size_t from = width > 6 ? static_cast<size_t>(width - 6) : 0;
    size_t at = title.find('#', from);
    return at;
}

// The reverse of brailleNumber, starting after the sign: "ABJ" gives 120. It stops at the first
// other character and gives -1 when no number letter stands there.
int numberOfLetters(const std::string& s, size_t from) {
    int n = 0;
    bool any = false;
    for (size_t i = from; i < s.size() && isNumberLetter(s[i]); ++i) {
        n = n * 10 + (s[i] == 'J' ? 0 : s[i] - 'A' + 1);
        any = true;
    }
    return any ? n : -1;
}

} // namespace

std::string placeTitlePageNumber(const std::string& title, int width, int number, bool numbersOn) {
    std::string line = title;
    // A number standing in the last positions goes first.
    size_t sign = numberSignAt(line, width);
    if (sign != std::string::npos) {
        size_t end = sign + 1;
        while (end < line.size() && isNumberLetter(line[end]))
            ++end;
        // The sign counts as a page number only with at least one letter after it and nothing but
        // blanks to the end; otherwise it is title text and stays.
        if (end > sign + 1 && line.find_first_not_of(' ', end) == std::string::npos) {
            line.erase(sign);
            size_t last = line.find_last_not_of(' ');
            line.erase(last == std::string::npos ? 0 : last + 1);
        }
    }
    // Also keeps numbers below 1 away from brailleNumber; such a title is left without a number.
    if (!numbersOn || number < 1)
        return line;
    std::string field = brailleNumber(number);
    if (width < static_cast<int>(field.size()))
        return line;
    // For width 32 and number 12 the field "#AB" goes to index 29. A shorter title is padded to
    // there and a longer one loses what stands from there on, so the line ends up exactly 32 long.
    size_t at = static_cast<size_t>(width) - field.size();
    if (line.size() < at)
        line.append(at - line.size(), ' ');
    line.replace(at, std::string::npos, field);
    return line;
}

// Reads the header up to "@tenji", then feeds the braille records to an OutputWriter page by page.
// bes is set only at the very end, so a failure leaves it as it was.
bool dyxToBes(const std::string& dyx, std::string* bes, const CalendarDay& today) {
    std::vector<std::string> lines = linesOf(dyx);
    JobSettings s;
    s.outputType = BesFile;
    s.layout.charsPerLine = 32;
    s.linesPerPage = 22;
    s.firstPageNumber = 1;
    bool titles = true;
    bool numbers = true;
    const struct {
        const char* name;
        int* field;
    } geometry[] = {{"#char/line:", &s.layout.charsPerLine},
                    {"#line/page:", &s.linesPerPage},
                    {"#firstpageno:", &s.firstPageNumber}};
    bool hasBraille = false;
    size_t tenji = 0;
    for (; tenji < lines.size(); ++tenji) {
        const std::string& l = lines[tenji];
        if (l == "@tenji") {
            hasBraille = true;
            ++tenji;
            break;
        }
        for (const auto& g : geometry) {
            if (!startsWith(l, g.name))
                continue;
            // Text that is no number reads as 0, which is accepted. A later line for the same
            // setting replaces an earlier one.
            int value = std::atoi(valueOf(l, g.name).c_str());
            if (value < 0 || value >= 100)
                return false;
            *g.field = value;
        }
        if (l == "#header:no" || l == "#header:yes")
            titles = l == "#header:yes";
        else if (l == "#pageno:no" || l == "#pageno:yes")
            numbers = l == "#pageno:yes";
    }
    if (!hasBraille)
        return false;
    const int cpl = s.layout.charsPerLine;
    const int lpp = s.linesPerPage;
    StringSink sink;
    OutputWriter writer(s, &sink);
    if (!writer.writeHeader(today))
        return false;
    int page = 0;
    int line = 0;
    bool pageEnded = true;
    auto startPage = [&](const std::string& title) {
        ++page;
        line = 1;
        pageEnded = false;
        return writer.writeFileLine(placeTitlePageNumber(title, cpl, s.firstPageNumber + page - 1, numbers), page,
                                    true, 0);
    };
    for (size_t i = tenji; i < lines.size() && lines[i] != "@endtenji"; ++i) {
        const std::string& l = lines[i];
        if (l.empty())
            continue;
        const char letter = l[0];
        const std::string text = l.substr(1);
        if (letter == 'T') {
            if (!startPage(text))
                return false;
            continue;
        }
        // With titles on, pages after the first begin only at a T record. With titles off, a blank
        // title opens a page after a P record or when the page is full: for 22 lines, after the
        // title and 21 text lines. The very first record gets a page in either case.
        if ((!titles && (pageEnded || line >= lpp)) || page == 0) {
            if (!startPage("  "))
                return false;
        }
        const std::string end = letter == 'R' ? "\r\n" : letter == 'P' ? "\f\r\n" : "\n";
        if (!writer.writeFileLine(text + end, page, false, 0))
            return false;
        ++line;
        if (letter == 'P')
            pageEnded = true;
    }
    // The page count is known only now, so it is written after the output has been finished.
    if (!writer.finishOutput(line, false) || !writer.writePageCount(page))
        return false;
    *bes = sink.bytes;
    return true;
}

bool dyxToText(const std::string& dyx, std::string* text) {
    std::vector<std::string> lines = linesOf(dyx);
    // Only header lines count here; the loop stops at the first section, so a record's text cannot
    // be taken for a setting.
    for (const std::string& l : lines) {
        if (l == "#hastext:no")
            return false;
        if (l == "@tenji" || l == "@text")
            break;
    }
    size_t from = sectionStart(lines, "@text");
    // sectionStart gives lines.size() both for a missing mark and for one on the last line. The
    // last line tells them apart, and an empty section is still a section.
    if (from == lines.size() && (lines.empty() || lines.back() != "@text"))
        return false;
    text->clear();
    for (size_t i = from; i < lines.size() && lines[i] != "@endtext"; ++i) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] == 'T')
            continue;
        *text += l.substr(1);
        // Other letters add no break, so the next record continues the line: "Cab" and "Rcd" give
        // "abcd" and one CR LF.
        if (l[0] == 'R')
            *text += "\r\n";
        else if (l[0] == 'P')
            *text += "\f";
    }
    return true;
}

int dyxToInfo(const std::string& dyx, std::string* info) {
    std::vector<std::string> lines = linesOf(dyx);
    std::string cpl = "char/line:32", lpp = "line/page:22", mode = "mode:BR_J_E2";
    bool noText = false;
    for (const std::string& l : lines) {
        if (l == "@tenji" || l == "@text")
            break;
        if (startsWith(l, "#char/line:"))
            cpl = l.substr(1);
        else if (startsWith(l, "#line/page:"))
            lpp = l.substr(1);
        else if (startsWith(l, "#mode:"))
            mode = l.substr(1);
        else if (l == "#hastext:no")
            noText = true;
    }
    size_t from = sectionStart(lines, "@text");
    bool hasSection = from < lines.size() || (!lines.empty() && lines.back() == "@text");
    // A file that says "#hastext:no" still gets its three settings lines; only a text that is
    // missing without notice is reported.
    if (!hasSection && !noText)
        return DyxInfoNoText;
    *info = cpl + "\n" + lpp + "\n" + mode + "\n";
    // Records keep their letters here, unlike in dyxToText, so that assembleDyx can copy them back
    // unchanged.
    if (hasSection)
        for (size_t i = from; i < lines.size() && lines[i] != "@endtext"; ++i)
            *info += lines[i] + "\n";
    return DyxInfoWritten;
}

// Reads the BES file line by line into lettered records, then writes a header, those records and
// the information file's text. dyx is set only on success.
bool assembleDyx(const std::string& bes, const std::string& info, const DyxAssembly& job, std::string* dyx) {
    BrailleFileHeader header;
    if (!readHeader(bes, BesFile, &header))
        return false;
    const int w = header.charsPerLine;
    std::vector<std::string> infoLines = linesOf(info);
    if (infoLines.size() < 3)
        return false;
    BrailleFileReader reader;
    reader.load(bes, BesFile, header.linesPerPage);
    std::vector<std::pair<char, std::string>> records;
    std::string line;
    int firstTitleNumber = -1;
    bool firstTitle = true;
    while (reader.readLine(&line) != BrailleFileReader::End) {
        // The order of the tests matters: a line with a form feed may hold a CR as well, and must
        // become P before R is tried.
        char letter = reader.lineWasHead() ? 'T'
                      : line.find('\f') != std::string::npos ? 'P'
                      : line.find('\r') != std::string::npos ? 'R'
                                                             : 'C';
        std::string text = line.substr(0, line.find_first_of("\f\r\n"));
        if (letter == 'T') {
            size_t sign = numberSignAt(text, w);
            if (firstTitle) {
                // Only the first title decides the starting number. A title too short to reach its
                // last four positions, or without a sign, counts as page 1; a sign without letters
                // gives -1, which becomes 1 below.
                firstTitleNumber = static_cast<int>(text.size()) > w - 4 && sign != std::string::npos
                                       ? numberOfLetters(text, sign + 1)
                                       : 1;
                firstTitle = false;
            }
            // The page number field begins at the converter's own place.
            if (sign != std::string::npos) {
                // For width 32, "#AB" at index 29 moves to index 27 and the title ends at length
                // 30. The old place is blanked before the field is written, because the two can
                // overlap.
                std::string field = text.substr(sign, 4);
                text.replace(sign, field.size(), field.size(), ' ');
                size_t to = w > 5 ? static_cast<size_t>(w - 5) : 0;
                if (text.size() < to + field.size())
                    text.resize(to + field.size(), ' ');
                text.replace(to, field.size(), field);
                size_t last = text.find_last_not_of(' ');
                text.erase(last == std::string::npos ? 0 : last + 1);
            }
        }
        records.emplace_back(letter, text);
    }
    std::string out = "#dyx:1.0\n#" + infoLines[2] + "\n#" + infoLines[0] + "\n#" + infoLines[1] + "\n#header:yes\n";
    // For these inputs, and after a new layout, the job's own settings give the page numbers; for
    // other inputs the number found in the first title does.
    if (job.inputType <= StandardBraille || job.relayout) {
        if (!job.pageNumbers) {
            out += "#pageno:no\n#firstpageno:1\n";
        } else {
            // Zero and below are written one lower, 0 as -1 and -1 as -2, so "#firstpageno:0" does
            // not arise here.
            int first = job.firstPageNumber <= 0 ? job.firstPageNumber - 1 : job.firstPageNumber;
            out += "#pageno:yes\n#firstpageno:" + std::to_string(first) + "\n";
        }
    } else {
        out += "#pageno:yes\n#firstpageno:" + std::to_string(firstTitleNumber > 0 ? firstTitleNumber : 1) + "\n";
    }
    out += "#hastenji:yes\n#hastext:yes\n@tenji\n";
    for (const auto& r : records)
        out += r.first + r.second + "\n";
    out += "@endtenji\n@text\n";
    // The first three lines are the settings already used in the header; the text records follow
    // them.
    for (size_t i = 3; i < infoLines.size(); ++i)
        out += infoLines[i] + "\n";
    out += "@endtext\n";
    *dyx = out;
    return true;
}

// Each step runs only when the one before succeeded, so a failed conversion does not touch the
// output file.
bool dyxToBesFile(const std::string& dyxPath, const std::string& besPath, const CalendarDay& today) {
    std::string dyx, bes;
    return readFile(dyxPath, &dyx) && dyxToBes(dyx, &bes, today) && writeFile(besPath, bes);
}

bool dyxToTextFile(const std::string& dyxPath, const std::string& textPath) {
    std::string dyx, text;
    return readFile(dyxPath, &dyx) && dyxToText(dyx, &text) && writeFile(textPath, text);
}

int dyxToInfoFile(const std::string& dyxPath, const std::string& infoPath) {
    std::string dyx, info;
    if (!readFile(dyxPath, &dyx))
        return DyxInfoFailed;
    int result = dyxToInfo(dyx, &info);
    // A missing text is passed on as its own result, so that the caller can tell it from a failed
    // read or write.
    if (result != DyxInfoWritten)
        return result;
    // Written as text, as the information files of jobs are.
    std::string lines;
    // writeFile opens the file in binary mode, so CR LF has to be made here from the bare LF of
    // dyxToInfo.
    for (char c : info)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return writeFile(infoPath, lines) ? DyxInfoWritten : DyxInfoFailed;
}

bool assembleDyxFile(const std::string& besPath, const std::string& infoPath, const std::string& outputPath,
                     const DyxAssembly& job) {
    std::string bes, info, dyx;
    // Both inputs are read completely and converted before anything is written.
    if (!readFile(besPath, &bes) || !readFile(infoPath, &info) || !assembleDyx(bes, info, job, &dyx))
        return false;
    std::string text;
    for (char c : dyx)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string temporary = outputPath + ".$$$";
    if (!writeFile(temporary, text)) {
        // A temporary file left half written is removed, here and when the replacement fails.
        std::remove(temporary.c_str());
        return false;
    }
    if (!replaceFile(temporary, outputPath)) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace legacy
