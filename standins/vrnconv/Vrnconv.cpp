/*
 * Turns a text file into a braille document in one pass. The arguments are parsed, the file is
 * split into lines, and each line is translated as a paragraph and broken into braille lines. Only
 * when all paragraphs are laid out is the document created, because its page count depends on the
 * total. Braille, text and kana then go into three parallel arrays under one index. Each stage
 * that fails returns its own exit code before the next begins.
 */
#include "standins/vrnconv/Vrnconv.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/layout/LineBreaking.h"
#include "editor/braille/DyxDocument.h"
#include "editor/braille/FileBytes.h"

#include <cstdlib>

namespace {

// The position plus one is the mode number handed to the translator and stored in the document:
// "-EJ1" at index 2 is mode 3. Reordering the list changes both.
const char* const kModes[8] = {"-EK1", "-EK2", "-EJ1", "-EN1", "-EG1", "-EG2", "-EJ2", "-EN2"};

// Used just to recognise options. Paths are taken from the original argument, so the "?" put in
// for other characters never reaches a file name.
std::string ascii(const PathString& s) {
    std::string out;
    for (unsigned i = 0; i < s.length(); ++i)
        out += s.data()[i] < 0x80 ? static_cast<char>(s.data()[i]) : '?';
    return out;
}

// Accepts one to four digits after the prefix, so the value stays within 9999 and cannot overflow.
// "-FC32" gives 32; "-FC" alone is refused. The target is written only on success.
bool numberAfter(const std::string& arg, const char* prefix, int* out) {
    std::string p(prefix);
    if (arg.compare(0, p.size(), p) != 0 || arg.size() == p.size() || arg.size() > p.size() + 4)
        return false;
    int v = 0;
    for (size_t i = p.size(); i < arg.size(); ++i) {
        if (arg[i] < '0' || arg[i] > '9')
            return false;
        v = v * 10 + (arg[i] - '0');
    }
    *out = v;
    return true;
}

// Zero in mode, cells or lines means not given, and parse refuses it.
struct Options {
    PathString input;
    PathString output;
    int mode = 0;
    int cells = 0;
    int lines = 0;
    int firstPage = 1;
    bool pageNumbers = true;
};

// Options and names may come in any order, and a repeated option overrides the earlier one. A
// single "-" counts as a name. After a refusal the options may be partly filled.
bool parse(const std::vector<PathString>& args, Options* o) {
    int positional = 0;
    for (const PathString& a : args) {
        std::string s = ascii(a);
        if (s.size() > 1 && s[0] == '-') {
            bool known = false;
            for (int m = 0; m < 8; ++m)
                if (s == kModes[m]) {
                    o->mode = m + 1;
                    known = true;
                }
            if (s == "-FN") {
                o->pageNumbers = false;
                known = true;
            }
            known = known || numberAfter(s, "-FC", &o->cells) || numberAfter(s, "-FL", &o->lines) ||
                    numberAfter(s, "-FP", &o->firstPage);
            if (!known)
                return false;
        } else if (positional == 0) {
            o->input.assign(a);
            ++positional;
        } else if (positional == 1) {
            o->output.assign(a);
            ++positional;
        } else {
            return false;
        }
    }
    return positional == 2 && o->mode != 0 && o->cells > 0 && o->lines > 0;
}

PathString child(const PathString& folder, const char* name) {
    PathString out;
    out.assign(folder);
    // Avoids a doubled backslash when the folder is a root such as C:\.
    if (out.length() != 0 && out.data()[out.length() - 1] != '\\')
        out.append('\\');
    for (const char* p = name; *p; ++p)
        out.append(static_cast<unsigned short>(*p));
    return out;
}

} // namespace

// Scanning byte by byte works for Shift_JIS, since the second byte of a character is never CR or
// LF.
std::vector<std::string> splitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    // Set while a line has bytes but no end yet. "a\n" therefore gives one line, not a second
    // empty one, and empty text gives none.
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.push_back(current);
            current.clear();
            pending = false;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(current);
    return lines;
}

std::vector<std::string> layBrailleLines(const std::string& braille, int cells) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < braille.size()) {
        int n = LineBreaking::wrapBrailleLine(cells, braille.data() + at, static_cast<int>(braille.size() - at));
        // Moves on by at least one cell; otherwise the loop would never end.
        if (n <= 0)
            n = 1;
        std::string line = braille.substr(at, static_cast<size_t>(n));
        std::string kept;
        // These bytes are dropped only after the break is found, so the position still counts
        // them.
        for (char c : line)
            if (c != '\x0B')
                kept += c;
        lines.push_back(kept);
        at += static_cast<size_t>(n);
    }
    // An empty paragraph still takes one line, which runVrnconv needs to carry its text and its
    // paragraph end.
    if (lines.empty())
        lines.push_back(std::string());
    return lines;
}

int runVrnconv(const std::vector<PathString>& args, const PathString& installation) {
    Options o;
    if (!parse(args, &o))
        return VrnconvBadArguments;
    std::string text;
    if (readFileBytes(o.input, &text) != FileBytesResult::Done)
        return VrnconvCannotRead;
    BrailleTranslator translator;
    if (!translator.init(installation, child(installation, "Vorel"), PathString(), false, PathString(), false))
        return VrnconvNoEngine;

    struct Laid {
        std::string text, kana;
        std::vector<std::string> braille;
    };
    std::vector<Laid> paragraphs;
    size_t lineCount = 0;
    for (const std::string& line : splitTextLines(text)) {
        KBL::TString<char> source(line.data(), static_cast<unsigned>(line.size()));
        KBL::TString<char> kana, braille;
        translator.translate(source, o.mode, &kana, &braille);
        Laid p;
        p.text = line;
        p.kana.assign(kana.data(), kana.length());
        p.braille = layBrailleLines(std::string(braille.data(), braille.length()), o.cells);
        lineCount += p.braille.size();
        paragraphs.push_back(p);
    }
    // Rounds up: 45 lines at 22 a page give (45 + 21) / 22 = 3 pages. Empty text gives 0, raised
    // to 1 below.
    int pages = static_cast<int>((lineCount + o.lines - 1) / o.lines);
    DyxDocument dyx(o.lines, pages > 0 ? pages : 1);
    dyx.mode = o.mode;
    dyx.cellsPerLine = o.cells;
    dyx.firstPageNumber = o.firstPage;
    dyx.pageNumbers = o.pageNumbers;
    // Every line of a paragraph but its last continues it; the text and
    // kana stand on its first line.
    size_t at = 0;
    for (const Laid& p : paragraphs) {
        for (size_t i = 0; i < p.braille.size(); ++i, ++at) {
            int kind = i + 1 == p.braille.size() ? DyxLine::ParagraphEnd : DyxLine::Continued;
            // The three arrays must agree on the kind at each index.
            dyx.braille[at].kind = dyx.text[at].kind = dyx.kana[at].kind = kind;
            dyx.braille[at].text = p.braille[i];
            dyx.text[at].text = i == 0 ? p.text : std::string();
            dyx.kana[at].text = i == 0 ? p.kana : std::string();
        }
    }
    // The last page holds only the lines that were laid out.
    dyx.braille.resize(at);
    dyx.text.resize(at);
    dyx.kana.resize(at);
    return dyx.write(o.output) ? VrnconvDone : VrnconvCannotWrite;
}
