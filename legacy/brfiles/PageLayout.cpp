/*
 * Breaks text into lines of charsPerLine bytes and pages of linesPerPage lines and hands them to
 * the OutputWriter. New text enters through layoutText, layoutWithKana or layoutWithInfo, whose
 * common layoutPiece cuts it and passes each line to emitLine, which takes the kana path or the
 * plain one, with info records written first. Lines already laid out enter through copyBrailleLine
 * and keep their breaks. Both routes share page and line: when line is 0 or linesPerPage, the next
 * line opens a page through startNewPage. startPass resets this state for a pass, and finishPass
 * turns page into a count, so no layout may follow it without a new startPass.
 */
#include "legacy/brfiles/PageLayout.h"

#include "legacy/brfiles/BackTranslator.h"
#include "legacy/brfiles/EmbosserModels.h"
#include "legacy/brfiles/InfoFile.h"
#include "legacy/brfiles/KanaTables.h"

#include <cstring>

namespace legacy {

namespace {

const char kFullBlank[] = "\x81\x40";

bool isTextInput(int type) { return type >= KanjiText && type <= KatakanaText; }
// The inputs whose pages get a page number line of the converter's own.
bool numbersPages(int type) { return type >= KanjiText && type <= StandardBraille; }
// For these types lineEnd tells a paragraph's end from a wrapped line, and a form feed in the text
// ends the page without a call of fillPage.
bool keepsFormFeed(int type) { return isLdType(type) || isBetForm(type); }
bool isBaseForm(int type) { return type == BaseFile || type == NabccFile; }
// Asked of the output type too, in copyBrailleLine.
bool paragraphFileInput(int type) { return type == Ld2File || type == Ld3File || type == BetFile || type == BesFile; }

// Counts bytes, not characters: a full-width blank adds 2, a tab 1.
size_t leadingBlanks(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t')
            ++i;
        else if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 && s[i + 1] == 0x40)
            i += 2;
        else
            break;
    }
    return i;
}

// The page number in braille: "#" and its digits as the letters A-J.
std::string brailleNumber(int n) {
    // 10 gives "#AJ" and 12 gives "#AB". The number must not be negative, since a minus sign would
    // be mapped like a digit.
    std::string digits = std::to_string(n);
    for (char& d : digits)
        d = d == '0' ? 'J' : static_cast<char>('A' + (d - '1'));
    return "#" + digits;
}

void stripLineEnds(std::string* s) {
    while (!s->empty() && (s->back() == '\r' || s->back() == '\n'))
        s->pop_back();
}

// Trailing blanks, full-width blanks and line ends.
void stripTrailing(std::string* s) {
    // The pair 81 40 goes only as a whole; a lone 0x40 is "@" and stays. Blanks of both widths may
    // be mixed, so each round tests for both again.
    for (;;) {
        if (!s->empty() && (s->back() == ' ' || s->back() == '\r' || s->back() == '\n')) {
            s->pop_back();
        } else if (s->size() >= 2 && static_cast<unsigned char>((*s)[s->size() - 2]) == 0x81 &&
                   (*s)[s->size() - 1] == 0x40) {
            s->resize(s->size() - 2);
        } else {
            return;
        }
    }
}

std::string cutAtAny(const std::string& s, const char* stops) { return s.substr(0, s.find_first_of(stops)); }

bool holds(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// Blanks before the line end, the first three bytes kept.
void trimBlanksBeforeEnd(std::string* s) {
    // "AB", four blanks and "\r\n" become "AB", one blank and "\r\n": the line end stays, and the
    // blank within the first three bytes is kept.
    size_t end = s->size();
    while (end > 0 && ((*s)[end - 1] == '\r' || (*s)[end - 1] == '\n'))
        --end;
    size_t from = end;
    while (from > 3 && (*s)[from - 1] == ' ')
        --from;
    s->erase(from, end - from);
}

} // namespace

// Returns how many bytes stay on the line. The last blank within the width wins and stays on the
// line: "AB CDE" at width 4 gives 3. Leading blanks don't count, as a break there would leave a
// line of blanks only.
size_t breakPosition(const std::string& text, size_t width) {
    size_t limit = width < text.size() ? width : text.size();
    size_t lead = leadingBlanks(text);
    for (size_t i = limit; i > 0; --i)
        if (text[i - 1] == ' ' && i > lead)
            return i;
    // Without a blank the break goes before the last "#" or "7", which moves to the next line with
    // what follows: "ABC#AB" at width 5 gives 3. Positions 0 and lead are passed over because
    // nothing but blanks would stay on the line. Failing that, the text is cut at the width
    // itself.
    for (size_t i = limit; i > 0; --i) {
        size_t at = i - 1;
        if ((text[at] == '#' || text[at] == '7') && at != 0 && at != lead)
            return at;
    }
    return width;
}

// The three pointers may stay null: without backTranslator a braille line serves as its own kana,
// without infoIn the kana comes from the braille, and without infoOut no records are written.
PageLayout::PageLayout(const JobSettings& settings, OutputWriter& writer)
    : settings(settings), writer(writer), backTranslator(nullptr), infoIn(nullptr), infoOut(nullptr), page(0),
      line(0), evenPass(false) {}

void PageLayout::startPass(bool even) {
    page = 0;
    line = 0;
    evenPass = even;
}

// On a device, two-sided work takes odd pages in one pass and even pages in the other: with pages
// 3 to 6, first 3 and 5, then 4 and 6. Files know no start page here; output types below BaseFile
// take every page, the others stop after endPage.
bool PageLayout::pageSelected() const {
    if (writer.device()) {
        const int s = settings.sides;
        return page >= settings.startPage && page <= settings.endPage &&
               (s == SingleSided || s == Simultaneous || (evenPass && page % 2 == 0) || (!evenPass && page % 2 == 1));
    }
    return writer.type() < BaseFile || page <= settings.endPage;
}

std::string PageLayout::lineEnd(bool paragraph) const {
    const int type = writer.type();
    if (writer.device() || isBaseForm(type))
        return "\r\n";
    // The carriage return is what marks a paragraph's end in these formats; copyBrailleLine looks
    // for it when it reads lines back.
    if (keepsFormFeed(type))
        return paragraph ? "\r\n" : "\n";
    return "\n";
}

// Uses page as startNewPage has already advanced it: page 3 with firstPageNumber 10 is numbered
// 12. The number starts five cells before the right margin, after 27 blanks for 32 cells. A number
// below 1 leaves just the blanks.
std::string PageLayout::pageNumberLine(bool withEnd) const {
    const int cpl = settings.layout.charsPerLine;
    const int number = page + settings.firstPageNumber - 1;
    std::string text(cpl > 5 ? cpl - 5 : 0, ' ');
    if (settings.pageNumbers && number >= 1)
        text += brailleNumber(number);
    else if (isBetForm(writer.type()) && !settings.pageNumbers)
        text.clear();
    if (withEnd && !isBetForm(writer.type()))
        text += lineEnd(true);
    return text;
}

// Counts the page even when it isn't selected, so that numbering holds. The result says whether
// the caller may write the page's first line; a failed send shows only in ok, which must be tested
// first.
bool PageLayout::startNewPage(bool* ok) {
    *ok = true;
    ++page;
    line = 1;
    const bool selected = pageSelected();
    const bool device = writer.device();
    const int sides = settings.sides;
    if (device && selected) {
        // The feed ends the page before, so none goes out ahead of startPage. In the even pass of
        // double-sided or back-side work, page startPage + 1 is the first one printed when
        // startPage is odd, and it gets none either.
        bool afterFirst = page > settings.startPage + 1 ||
                          (page == settings.startPage + 1 &&
                           (sides == SingleSided || sides == FrontSide || sides == Simultaneous || !evenPass));
        if (afterFirst)
            *ok = writer.pageFeed();
    }
    if (device && (sides == DoubleSided || sides == BackSide) && evenPass && page % 2 == 0)
        *ok = *ok && writer.sendBackSide();
    bool writeFirst = selected;
    if (device && ((evenPass && (sides == DoubleSided || sides == BackSide)) ||
                   (sides == Simultaneous && (settings.model == 3 || settings.model == 5) && page % 2 == 0)))
        writeFirst = false;
    return writeFirst;
}

bool PageLayout::fillPage() {
    if (!pageSelected())
        return true;
    bool ok = true;
    if (isBaseForm(writer.type()))
        for (int n = line + 1; n <= settings.linesPerPage && ok; ++n)
            ok = writer.writeText("  \r\n");
    line = settings.linesPerPage;
    return ok;
}

// A pass that ran into the page after endPage counts as having filled endPage. Then page changes
// from a page number to a count: pages 3 to 6 give 6 - 2 = 4, and back-side work adds one.
int PageLayout::finishPass() {
    if (page > settings.endPage) {
        page = settings.endPage;
        line = settings.linesPerPage;
    }
    page -= settings.startPage - 1;
    if (settings.sides == BackSide)
        ++page;
    return page;
}

std::string PageLayout::kanaOfBrailleLine(const std::string& braille) {
    std::string kana = cutAtAny(braille, "\f\r\n");
    if (backTranslator)
        backTranslator->brailleToKana(&kana);
    return kana;
}

// Sends a kana line together with its braille line. Form feeds are taken out of both, and an empty
// braille line becomes two blanks, so that each pair has two lines.
bool PageLayout::writeKanaPair(const std::string& brailleLine, std::string kana, bool lastLineOfPage) {
    const int model = settings.model;
    std::string braille = brailleLine;
    std::string::size_type feed;
    while ((feed = braille.find('\f')) != std::string::npos)
        braille.erase(feed, 1);
    stripTrailing(&braille);
    if (braille.empty())
        braille = "  ";
    // On the last line of a page this model gets no line end after the braille.
    if (!(model == kKanaLineModel && lastLineOfPage))
        braille += "\r\n";
    kana = cutAtAny(kana, "\f\r\n");
    stripTrailing(&kana);
    kana += "\r\n";
    // With the ink model, kana read from the info file is passed on without conversion to
    // hiragana; the collecting model has it converted in either case. The conversion must come
    // before encodeKanaLine, which works on the finished text.
    const bool useInfo = infoIn != nullptr && (model == kKanaCollectModel || model == kInkLineModel);
    if (model == kKanaCollectModel || (model == kInkLineModel && !useInfo))
        kana = halfWidthToHiragana(kana);
    kana = encodeKanaLine(model, kana);
    // Encoded kana goes out through writeBytes, because writeText would shift some of its bytes
    // with lower-case output. The other models only collect the pair here; it is sent with the
    // page feed.
    if (model == kKanaLineModel)
        return writer.writeBytes(kana) && writer.writeText(braille);
    writer.collectLines(kana, braille);
    return true;
}

bool PageLayout::writeLine(std::string text, bool pageFirst, int besIndentation) {
    const int type = writer.type();
    const int input = settings.inputType;
    const int lpp = settings.linesPerPage;
    // A blank line is two blanks in base-form files and an empty line elsewhere, so it is
    // exchanged when the two forms meet. Only an exact match counts.
    if (paragraphFileInput(input) && isBaseForm(type) && (text == "\n" || text == "\r\n"))
        text = "  \r\n";
    else if (isBaseForm(input) && !isBaseForm(type) && text == "  \r\n")
        text = "\r\n";
    if (!writer.device())
        return writer.writeFileLine(text, page, pageFirst, besIndentation);
    const int model = settings.model;
    if (model == kKanaLineModel || collectsPages(model)) {
        std::string kana;
        const bool useInfo = infoIn != nullptr && (model == kKanaCollectModel || model == kInkLineModel);
        if (useInfo) {
            std::string record;
            // Each line written takes one record, so the records stay in step with the lines. For
            // text input the "T" record of a page's head belongs to no text line and is passed
            // over. The first byte of a record is its letter and isn't part of the kana; a record
            // starting with byte 26 gives an empty kana line.
            bool got = infoIn->next(&record);
            if (got && input < BaseFile && !record.empty() && record[0] == 'T')
                got = infoIn->next(&record);
            size_t feed = record.find('\f');
            if (feed != std::string::npos)
                record = record.substr(0, feed) + "\n";
            if (got && !record.empty() && record[0] != 26)
                kana = record.substr(1);
        } else {
            kana = kanaOfBrailleLine(text);
        }
        return writeKanaPair(text, kana, line == lpp);
    }
    std::string content = text;
    std::string::size_type feed;
    while ((feed = content.find('\f')) != std::string::npos)
        content.erase(feed, 1);
    stripLineEnds(&content);
    if (model == 16)
        stripTrailing(&content);
    if (content.empty())
        content = "  ";
    // The page feed that follows the last line of a page moves the paper
    // itself; only the models that collect pages want the line end.
    if (line != lpp || collectsPages(model))
        content += "\r\n";
    return writer.writeText(content);
}

bool PageLayout::lineStep(const std::string& text, int besIndentation) {
    const int lpp = settings.linesPerPage;
    bool ok = true;
    if (line != 0 && line != lpp) {
        ++line;
    } else {
        bool writeFirst = startNewPage(&ok);
        if (!ok)
            return false;
        if (numbersPages(settings.inputType)) {
            if (writeFirst && !writeLine(pageNumberLine(true), true, 0))
                return false;
            // Past the last page the text is dropped and the page is marked full.
            line = pastEndPage() ? lpp : 2;
            if (pastEndPage())
                return true;
        } else {
            // The line itself is the page's first.
            if (writeFirst) {
                std::string head = cutAtAny(text, "\f\n");
                if (!isBetForm(writer.type()))
                    head += lineEnd(true);
                if (!writeLine(head, true, 0))
                    return false;
            }
            if (pastEndPage() || (holds(text, '\f') && line < lpp))
                line = lpp;
            return true;
        }
    }
    const bool selected = pageSelected();
    if (selected) {
        if (!writeLine(text, false, besIndentation))
            return false;
        if (holds(text, '\f') && line < lpp) {
            if (!keepsFormFeed(writer.type()) && !fillPage())
                return false;
            line = lpp;
        }
    } else if (holds(text, '\f')) {
        // Pages that aren't written still obey form feeds, or the later pages would begin at the
        // wrong text.
        line = lpp;
    }
    return true;
}

// The kana counterpart of lineStep: the head of a page is a pair as well, with the number in plain
// digits beside the braille one. A form feed only closes the page, without filler lines.
bool PageLayout::kanaLineStep(const std::string& braille, const std::string& kana) {
    const int lpp = settings.linesPerPage;
    const int model = settings.model;
    bool ok = true;
    if (line != 0 && line != lpp) {
        ++line;
    } else {
        bool writeFirst = startNewPage(&ok);
        if (!ok)
            return false;
        if (writeFirst) {
            const int cpl = settings.layout.charsPerLine;
            const int number = page + settings.firstPageNumber - 1;
            std::string kanaHead(cpl > 5 ? cpl - 5 : 0, ' ');
            if (settings.pageNumbers && number >= 1)
                kanaHead += "#" + std::to_string(number);
            if (!writeKanaPair(pageNumberLine(false), kanaHead, false))
                return false;
            (void)model;
        }
        line = pastEndPage() ? lpp : 2;
        if (pastEndPage())
            return true;
    }
    if (pageSelected()) {
        if (!writeKanaPair(braille, kana, line == lpp))
            return false;
    }
    if (holds(braille, '\f'))
        line = lpp;
    return true;
}

// Must run before lineStep, since it reads page and line as they stand before the step; that is
// why the number of a page about to open is taken from page + 1. When the text itself heads the
// page, it goes into the "T" record and gets no second one.
bool PageLayout::writeInfoRecords(const std::string& braille, const std::string& kana) {
    if (!infoOut)
        return true;
    const int lpp = settings.linesPerPage;
    std::string records;
    bool brailleHead = false;
    if (line == 0 || line == lpp) {
        std::string head;
        if (numbersPages(settings.inputType)) {
            const int cpl = settings.layout.charsPerLine;
            const int number = page + 1 + settings.firstPageNumber - 1;
            head.assign(cpl > 5 ? cpl - 5 : 0, ' ');
            if (settings.pageNumbers && number > 0)
                head += std::to_string(number);
        } else {
            head = cutAtAny(braille, "\n");
            brailleHead = true;
        }
        records += "T" + head + "\n";
    }
    if (!brailleHead) {
        // The form feed is tested first because layoutPiece puts "\r\n" after it: "P" ends a page,
        // "R" a paragraph, and "C" is a line that goes on.
        char letter = holds(braille, '\f') ? 'P' : holds(braille, '\r') ? 'R' : 'C';
        records += letter + cutAtAny(kana, "\f\r\n") + "\n";
    }
    return infoOut->write(records);
}

bool PageLayout::emitLine(const std::string& braille, const std::string& kana, Mode mode, int besIndentation) {
    if (mode == Kana)
        return kanaLineStep(braille, kana);
    if (mode == Info) {
        std::string reading = kana;
        // layoutPiece drops the companion for braille input, so the kana passed in is empty and
        // the reading is made from the braille.
        if (settings.inputType >= StandardBraille)
            reading = halfWidthToHiragana(kanaOfBrailleLine(braille));
        if (!writeInfoRecords(braille, reading))
            return false;
    }
    return lineStep(braille, besIndentation);
}

// Keeps the companion in step when blanks go in front of the braille. The map holds, for each kana
// byte, its position in the braille. With count 2 and full-width blanks, {0,0,3} becomes
// {0,0,1,1,2,2,5}: both bytes of a blank share a position. In Info mode only the positions move,
// so the records carry no indentation.
void PageLayout::mirrorBlanks(Companion* c, int count, Mode mode) const {
    if (!c || count <= 0)
        return;
    for (unsigned short& v : c->map)
        v = static_cast<unsigned short>(v + count);
    if (mode != Kana)
        return;
    // Half-width blanks where the kana line is half-width katakana.
    const bool half = settings.model == kKanaLineModel ||
                      (settings.model == kInkLineModel && settings.inputType == KatakanaText);
    std::string blanks;
    PositionMap added;
    for (int i = 0; i < count; ++i) {
        blanks += half ? " " : kFullBlank;
        added.push_back(static_cast<unsigned short>(i));
        if (!half)
            added.push_back(static_cast<unsigned short>(i));
    }
    c->kana.insert(0, blanks);
    c->map.insert(c->map.begin(), added.begin(), added.end());
}

// Takes the kana that belongs to the first cut bytes of braille. With the map {0,0,2,2,9,9} and
// cut 6, the next position, 9, is within 4 of the cut, so four bytes are taken. With cut 4 it is
// farther off, so the run at 2 is held to reach over the cut and moves to the next line: two bytes
// are taken. If no position reaches the cut, all kana goes.
std::string PageLayout::cutKana(Companion* c, size_t cut) const {
    const PositionMap& m = c->map;
    size_t k = m.size();
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i] == cut) {
            k = i;
            break;
        }
        if (m[i] > cut) {
            if (m[i] <= cut + 4) {
                k = i;
            } else {
                // Back to where the last run of equal positions below the
                // cut begins.
                k = 0;
                for (size_t j = i; j > 0; --j) {
                    if (m[j - 1] < cut) {
                        k = j - 1;
                        while (k > 0 && m[k - 1] == m[j - 1])
                            --k;
                        break;
                    }
                }
            }
            break;
        }
    }
    if (k > c->kana.size())
        k = c->kana.size();
    std::string taken = c->kana.substr(0, k);
    c->kana.erase(0, k);
    c->map.erase(c->map.begin(), c->map.begin() + static_cast<std::ptrdiff_t>(std::min(k, c->map.size())));
    // What stays is counted from the new line start; a run that began before the cut moves to 0.
    for (unsigned short& v : c->map)
        v = static_cast<unsigned short>(v > cut ? v - cut : 0);
    return taken;
}

// First brings the piece to one form without its line end, then sets width and indentation, then
// cuts line by line. The companion is null when no kana goes along.
bool PageLayout::layoutPiece(const std::string& piece, Mode mode, Companion* companion) {
    const int type = writer.type();
    const bool bes = type == BesFile;
    const int cpl = settings.layout.charsPerLine;
    const int indentation = settings.layout.indentation;
    const int tab = settings.layout.tabOffset;
    const bool infoBraille = mode == Info && settings.inputType >= StandardBraille;
    std::string p = piece;
    bool endedWithFeed = false;
    // Braille input in Info mode marks a paragraph's end with a carriage return; a line feed alone
    // means that the paragraph goes on.
    if (infoBraille) {
        size_t cr = p.find('\r');
        if (cr != std::string::npos) {
            p = p.substr(0, cr);
            endedWithFeed = true;
        } else {
            p = p.substr(0, p.find('\n'));
        }
        companion = nullptr;
    } else {
        // The loop below writes nothing for an empty text, so an empty piece becomes two blanks.
        if (p.empty() || (isBaseForm(type) && p == "\n"))
            p = "  \n";
        endedWithFeed = p.back() == '\n';
        stripLineEnds(&p);
        size_t end = p.size();
        while (end > 3 && p[end - 1] == ' ')
            --end;
        p.resize(end);
    }
    // The compare is needed because leadingBlanks also counts tabs and full-width blanks; only
    // eight plain blanks make the later lines hang.
    const bool hanging = isTextInput(settings.inputType) && leadingBlanks(p) >= 8 &&
                         p.compare(0, 8, std::string(8, ' ')) == 0;
    // Info mode uses these ends for every output type, since writeInfoRecords picks its letter by
    // the carriage return.
    const std::string paragraphEnd = mode == Info ? "\r\n" : lineEnd(true);
    const std::string wrappedEnd = mode == Info ? "\n" : lineEnd(false);
    const std::string lastEnd = mode == Info && !endedWithFeed ? "\n" : paragraphEnd;

    // BES takes its indentation as a number, so the line gets narrower instead of starting with
    // blanks: 40 cells with indentation 4 leave 36, while other types keep 40 and start with 4
    // blanks.
    int w = bes && indentation > 0 ? cpl - indentation : cpl;
    int lead = bes ? 0 : indentation;
    if (settings.layout.rightAlign) {
        // Right alignment ends a short first line at the right margin,
        // the indentation included.
        int length = static_cast<int>(p.find_first_of("\f\r\n") == std::string::npos ? p.size()
                                                                                    : p.find_first_of("\f\r\n"));
        // With 32 cells, indentation 2 and 10 bytes of text, room is 30 and lead becomes 22, so
        // the text ends at cell 32. For BES lead is 20 in a width of 30, which is the same margin.
        int room = bes ? w : w - indentation;
        if (length < room)
            lead += room - length;
    }
    // A negative offset turns the tab off; 0 doesn't, as later lines then still get 2 blanks.
    if (tab >= 0)
        lead += tab;
    p.insert(0, static_cast<size_t>(lead), ' ');
    mirrorBlanks(companion, lead, mode);

    int besIndentation = indentation;
    while (!p.empty() && !pastEndPage()) {
        std::string out;
        size_t cut;
        if (p.size() > static_cast<size_t>(w)) {
            const char c = p[w];
            // The line is exactly full and a blank follows, so the whole run of blanks is used up
            // and the next line starts with a word. Kana mode leaves the run on the line, where
            // writeKanaPair strips it.
            if (c == ' ') {
                size_t j = w;
                while (j < p.size() && p[j] == ' ')
                    ++j;
                const size_t skipped = j - w;
                if (j < p.size() && p[j] == '\n') {
                    out = p.substr(0, w) + paragraphEnd;
                    cut = p.size();
                } else if (mode == Kana) {
                    out = p.substr(0, j) + wrappedEnd;
                    cut = j;
                } else {
                    std::string extra;
                    // LD lines carry one or two of the skipped blanks beyond the width, a longer
                    // run none; BET lines carry one.
                    if (isLdType(type) && mode != Info)
                        extra = skipped == 2 ? "  " : skipped == 1 ? " " : "";
                    else if (isBetForm(type))
                        extra = " ";
                    out = p.substr(0, w) + extra + wrappedEnd;
                    cut = j;
                }
            } else if (c == '\n') {
                out = p.substr(0, w) + lastEnd;
                cut = p.size();
            } else if (c == '\f') {
                // The form feed stands outside the width, so a full line isn't broken because of
                // it.
                out = p.substr(0, w) + "\f\r\n";
                cut = p.size();
            } else {
                size_t b = breakPosition(p, w);
                out = p.substr(0, b) + wrappedEnd;
                cut = b;
            }
        } else {
            out = p + lastEnd;
            cut = p.size();
        }
        // The kana has to be cut at the same position as the braille, blanks skipped included, or
        // the two drift apart from line to line.
        std::string kana = companion ? cutKana(companion, cut) : std::string();
        p.erase(0, cut);
        if (!emitLine(out, kana, mode, besIndentation))
            return false;
        if (p.empty())
            break;
        // With a hanging text, indentation 2 and no tab, later lines start with 12 blanks; a tab
        // offset of 4 adds 6 more. BES has the same amount taken off its width and passed on as
        // besIndentation.
        int continuation = (hanging ? 10 : 0) + (bes ? 0 : indentation) + (tab >= 0 ? tab + 2 : 0);
        if (bes) {
            besIndentation = continuation + indentation;
            w = cpl - continuation - indentation;
        } else {
            p.insert(0, static_cast<size_t>(continuation), ' ');
            mirrorBlanks(companion, continuation, mode);
        }
    }
    return true;
}

bool PageLayout::layoutText(const std::string& piece) { return layoutPiece(piece, Plain, nullptr); }

bool PageLayout::layoutWithKana(const std::string& piece, const PositionMap& map, const std::string& kana) {
    Companion c{kana, map};
    // cutKana needs one position per kana byte; a short map is filled up with its last position.
    // The companion is a copy, so the caller's kana and map aren't used up.
    c.map.resize(kana.size(), map.empty() ? 0 : map.back());
    return layoutPiece(piece, Kana, &c);
}

bool PageLayout::layoutWithInfo(const std::string& piece, const PositionMap& map, const std::string& kana) {
    Companion c{kana, map};
    c.map.resize(kana.size(), map.empty() ? 0 : map.back());
    return layoutPiece(piece, Info, &c);
}

// Takes a line that is already laid out and changes only its blanks, line end and page. nextLine
// is just looked at, to tell whether the paragraph goes on.
bool PageLayout::copyBrailleLine(const std::string& input, const std::string& nextLine) {
    const int type = writer.type();
    const int in = settings.inputType;
    const int cpl = settings.layout.charsPerLine;
    const int lpp = settings.linesPerPage;
    std::string text = input;
    if (writer.device())
        trimBlanksBeforeEnd(&text);
    bool first = false;
    bool writeFirst = true;
    bool ok = true;
    if (line != 0 && line != lpp) {
        ++line;
    } else {
        writeFirst = startNewPage(&ok);
        if (!ok)
            return false;
        first = true;
    }
    if (pastEndPage() || !pageSelected()) {
        if (holds(text, '\f')) {
            line = lpp;
            if (infoIn) {
                std::string skipped;
                infoIn->next(&skipped);
            }
        }
        if (pastEndPage())
            line = lpp;
        return true;
    }
    if (first && !writeFirst)
        return true;
    // The carriage return goes before the line feed, so it stays in the head that is cut out
    // further down.
    if (isBetForm(in) && first && text.size() > 2 && text.back() == '\n' && text[text.size() - 2] != '\r')
        text.insert(text.size() - 1, 1, '\r');
    const bool nextGoesOn = !nextLine.empty() && nextLine[0] != ' ' && nextLine[0] != '\r';
    const bool endsParagraph = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    if (type != StandardBraille) {
        // Takes off blanks carried beyond the width: with 32 cells, a line of 32 cells, two blanks
        // and a line feed is 35 bytes and loses both blanks.
        if (paragraphFileInput(in) && isBaseForm(type) && text.size() > static_cast<size_t>(cpl) + 1) {
            size_t end = text.size();
            while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n'))
                --end;
            size_t from = end;
            while (from > static_cast<size_t>(cpl) && text[from - 1] == ' ')
                --from;
            text.erase(from, end - from);
        }
        // A nearly full line followed by text without a leading blank is taken as wrapped, not as
        // a paragraph's end. With 32 cells that means 24 bytes or more, the line end included.
        if (isBaseForm(in) && paragraphFileInput(type) && !first && text.size() >= static_cast<size_t>(cpl - 8) &&
            endsParagraph && nextGoesOn)
            text.replace(text.size() - 2, 2, " \n");
        if (first) {
            // The page's first line: up to its form feed and its line
            // feed, with the line end of the output where it has one.
            std::string head = cutAtAny(text, "\f\n");
            if (!isBetForm(type)) {
                if (isBaseForm(type) || writer.device())
                    stripLineEnds(&head), head += "\r\n";
                else
                    head += "\n";
            }
            if (!writeLine(head, true, 0))
                return false;
        } else if (!writeLine(text, false, 0)) {
            return false;
        }
        if (holds(text, '\f') && line < lpp) {
            if (!keepsFormFeed(type) && !fillPage())
                return false;
            line = lpp;
        }
        return true;
    }
    // Standard braille text has no pages of its own: the page's first line
    // is left out and the lines of a paragraph join up again.
    if (first)
        return true;
    if (isBaseForm(in) && endsParagraph && nextGoesOn) {
        std::string content = text.substr(0, text.size() - 2);
        std::string nextWord = nextLine.substr(0, nextLine.find_first_of(" \r\n"));
        // If the next word would have fitted, the line was ended on purpose. With 32 cells and 28
        // bytes of content, a word of 5 makes 34 and the lines join with a blank; a word of 3
        // makes 32 and the line end stays.
        if (content.size() + 1 + nextWord.size() > static_cast<size_t>(cpl)) {
            text = content;
            if (text.empty() || text.back() != ' ')
                text += ' ';
        } else {
            // The text stream gives the line its carriage return.
            text = content + "\n";
        }
    } else if (endsParagraph) {
        text.erase(text.size() - 2, 1);
    } else if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (!writer.writeText(text))
        return false;
    if (holds(text, '\f'))
        line = lpp;
    return true;
}

} // namespace legacy
