/*
 * Sends a print file to an embosser in one or more passes, and prepares the files such a run
 * reads. run sets up the channel and stream from the stored settings, then hands Emprint-family
 * types to the font printer and the rest to printFile, which rereads both files on each pass and
 * gives the lines to takeLine. The page and line counters live in the stream's PrintRunState:
 * printFile resets them for each pass and takeLine advances them. The functions at the end write
 * ink files without section markers, because the job reads them from the first line.
 */
#include "editor/print/BraillePrintJob.h"

#include "editor/braille/BrailleCodes.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/print/BraillePrinterModel.h"
#include "editor/print/EmbosserChannel.h"
#include "editor/print/EmbosserOptions.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/FileInkLines.h"
#include "editor/print/PrinterNameList.h"
#include "editor/prompt/Prompt.h"
#include "kbl/base/FilePlatform.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The print file is read in pieces of this size, as it was written.
const std::size_t kPrintLineBytes = 255;
const std::size_t kInkSkipBytes = 2000;

// These are row positions in printerModelTable, so they must follow any change in the order of its
// rows.
enum : int { kTigerLegacy = 25, kGenericNabcc = 0, kTiger = 29, kEmprintBrailleOnly = 26 };

// A line shorter than the prefix compares as different, so empty and short lines need no check
// beforehand.
bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// Types whose first line of an even page is not printed in automatic duplex.
bool dropsEvenFirstLine(int type) { return type == 0 || type == 2 || type == 4 || type == 24; }

// Closes the output however the run leaves: the job end is sent only on
// the paths that reach it, but the spool job is always ended and closed.
struct OutputCloser {
    EmbosserChannel& channel;
    ~OutputCloser() {
        if (channel.isOpen())
            channel.closeOutput();
    }
};

} // namespace

BraillePrintJob::BraillePrintJob(const SuperProfile& appSettings, RawSpooler& spooler, EmbosserChannel& channel,
                                 std::uintptr_t owner, BrailleFontPrinter* fontPrinter, InkStripRenderer* renderer)
    : settings(appSettings), spooler(spooler), channel(channel), owner(owner), fontPrinter(fontPrinter),
      renderer(renderer) {}

BraillePrintJob::~BraillePrintJob() {}

PrintOutcome BraillePrintJob::run(int copies, const std::u16string& braillePath, const std::u16string& inkPath,
                                  int firstPage, int lastPage, const std::string& printerName, int L, int C) {
    const int storedType = settings.getInt(AppSetting::BraillePrinter);
    const int paper = settings.getInt(AppSetting::BraillePaper);
    const int paperSet = settings.getInt(AppSetting::BraillePaperSet);
    const int port = settings.getInt(AppSetting::BraillePort);
    // The route is looked up with the stored type, before type 25 is turned into 0 below.
    channel.setUsbRoute(isUsbPortSelected(spooler, storedType, port));
    channel.setOwnerWindow(owner);

    // A Cancel or abort left from an earlier run is dropped here; one raised before run is called
    // has no effect.
    channel.clearCancel();
    abortFlag = false;
    const int P = paperLengthCode(paper);
    const int S = sideMode(paperSet);
    // Tested before the output is opened, so a type outside the table or a side mode of -1 sends
    // nothing to the device.
    if (storedType < 0 || storedType >= kPrinterModelCount || S < 0)
        return PrintOutcome::Failed;
    type = storedType == kTigerLegacy ? kGenericNabcc : storedType;
    channel.setPrinterType(type);

    EmbosserStream stream(type, channel, readEmbosserOptions(settings), renderer);
    stream.run() = PrintRunState{};
    // Both ends count, so pages 3 to 5 give 3. takeLine numbers pages from the top of the file, so
    // the print file has to begin with firstPage.
    stream.run().pageCount = lastPage - firstPage + 1;

    OutputCloser closer{channel};
    if (!channel.openOutput(printerName))
        return PrintOutcome::Failed;
    if (!stream.sendSetup(S, L, C, P))
        return PrintOutcome::Failed;

    PrintOutcome outcome;
    // The font printer reads the files itself, but the set-up before it and the job end after it
    // still go through the stream.
    if (isEmprintFamily(type)) {
        if (fontPrinter == nullptr)
            return PrintOutcome::Failed;
        BrailleFontRequest request;
        request.braillePath = braillePath;
        request.inkPath = inkPath;
        request.L = L;
        request.C = C;
        request.copies = copies;
        // Of the Emprint family this leaves types 27 and 28, the ones with ink or kana lines, to
        // have them drawn.
        request.brailleOnly = type == kEmprintBrailleOnly || type == kTiger;
        request.isTiger = type == kTiger;
        outcome = fontPrinter->printWithBrailleFont(request);
    } else {
        outcome = printFile(stream, braillePath, inkPath, L, C, S, copies, P);
    }
    // The job end still goes out after a Cancel between the sides, so that
    // the printed front sides are fed out.
    const bool ended = stream.sendJobEnd();
    channel.closeOutput();
    // Pages that went out do not count as printed when the device refused the job end.
    if (outcome == PrintOutcome::Printed && !ended)
        outcome = PrintOutcome::Failed;
    // A failure with a Cancel or abort pending is reported as the user's choice, not as a device
    // error.
    if (outcome == PrintOutcome::Failed && (channel.isCancelled() || abortFlag))
        outcome = PrintOutcome::Cancelled;
    return outcome;
}

PrintOutcome BraillePrintJob::printFile(EmbosserStream& stream, const std::u16string& braillePath,
                                        const std::u16string& inkPath, int L, int C, int S, int copies, int P) {
    int passes = copies;
    // Front and back sides are separate passes in these modes: with 2 copies, passes 0 and 1 are
    // fronts and 2 and 3 are backs. Mode 3 leaves the loop after the first `copies` passes, and
    // the other modes need one pass per copy.
    if (S == 2 || S == 3 || S == 4)
        passes = 2 * copies;
    FileInkLines print(braillePath);
    FileInkLines ink(inkPath);
    if (!print.isOpen() || !ink.isOpen())
        return PrintOutcome::Failed;
    PrintRunState& rs = stream.run();
    rs.skip = false;
    // 1 during the front passes, 0 during the back passes.
    int sideFlag = 1;
    const bool dogMulti = isDogMulti(type);
    std::string line;
    for (int p = 0; p < passes; ++p) {
        print.rewind();
        ink.rewind();
        rs.pageCounter = 0;
        rs.lineCounter = 0;
        bool inSection = false;
        while (print.readLine(line, kPrintLineBytes)) {
            if (abortFlag)
                return PrintOutcome::Cancelled;
            if (!inSection) {
                inSection = startsWith(line, "@tenji");
                continue;
            }
            if (startsWith(line, "@endtenji"))
                break;
            line.erase(0, 1);
            // For a line left empty by the erase, &line[0] is the string's terminator and the
            // length is 0, so the call is still valid.
            upcaseNabcc(&line[0], static_cast<unsigned>(line.size()));
            if (!takeLine(stream, line, S, ink, sideFlag, L, C, P))
                return PrintOutcome::Failed;
            if (channel.isCancelled())
                return PrintOutcome::Cancelled;
        }
        // An odd page counter means the last sheet has a front but no back, so the sheet is
        // completed before the next copy or the job end.
        if ((S == 5 || sideFlag == 0) && rs.pageCounter % 2 == 1 && !stream.completeSheet())
            return PrintOutcome::Failed;
        // The last pass needs no page end or change of side here, as run sends the job end next.
        if (p == passes - 1)
            break;
        if (S == 3 && p == copies - 1) {
            rs.skip = true;
            break;
        }
        // Taken before sideFlag changes below, so it describes the pass just finished.
        const bool backPass = sideFlag == 0;
        // The condition comes down to this: no page end in mode 4, nor after a back pass in mode
        // 2. With 2 copies in mode 2, it is sent after passes 0 and 1 but not after pass 2.
        if (!((backPass && (S == 2 || S == 4)) || (!backPass && S == 4))) {
            if (!stream.endPage(!dogMulti))
                return PrintOutcome::Failed;
        }
        if (abortFlag)
            return PrintOutcome::Cancelled;
        if (S == 2 && p == copies - 1) {
            sideFlag = 0;
            // The spool document is ended before the question, so the fronts are not held back
            // while the user waits to turn the paper. The backs then go into a document of their
            // own.
            channel.endDocument();
            if (promptMessageW(u"用紙を裏面にしてください", u"用紙交換", kPromptButtonsOkCancel, owner) != kPromptOk)
                return PrintOutcome::Cancelled;
            if (!channel.beginDocument())
                return PrintOutcome::Failed;
            rs.skip = true;
        }
        // The same change of side as in mode 2, but without a question to the user.
        if (S == 4 && p == copies - 1) {
            sideFlag = 0;
            channel.endDocument();
            if (!channel.beginDocument())
                return PrintOutcome::Failed;
            rs.skip = true;
        }
    }
    return channel.isCancelled() ? PrintOutcome::Cancelled : PrintOutcome::Printed;
}

bool BraillePrintJob::takeLine(EmbosserStream& stream, std::string& line, int S, FileInkLines& ink, int sideFlag,
                               int L, int C, int P) {
    // Spaces before the line end go, but the first three positions stay.
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n'))
        --end;
    // The line end itself is kept: "AB", three spaces and a line end become "AB", one space and
    // the line end.
    if (end >= 4) {
        std::size_t keep = end;
        while (keep > 3 && line[keep - 1] == ' ')
            --keep;
        line.erase(keep, end - keep);
    }

    PrintRunState& rs = stream.run();
    if (rs.lineCounter != 0 && rs.lineCounter != L) {
        ++rs.lineCounter;
    } else {
        ++rs.pageCounter;
        if (rs.pageCounter <= rs.pageCount && stream.isPageSelected(S, sideFlag)) {
            // A page end the device refused stops the run, as a refused set-up does.
            if (!stream.beginPage(S, sideFlag) || !stream.sendPageSetup(S, sideFlag, L, C, P))
                return false;
        }
        rs.lineCounter = 1;
        // Past the last wanted page the counter is held at L, so each further line is taken as a
        // page start and no beginPage is sent for it.
        if (rs.pageCounter > rs.pageCount)
            rs.lineCounter = L;
    }

    if (!stream.isPageSelected(S, sideFlag)) {
        // A form feed ends the page early, so page counting stays right on pages this pass does
        // not print.
        if (line.find('\f') != std::string::npos)
            rs.lineCounter = L;
        // The ink line is read and dropped with its braille line, or the two files would fall out
        // of step on the next printed page.
        skipInkLine(ink);
        return true;
    }
    // The page set-up has gone out by now and the line stays counted; only its text is held back.
    // This happens on back passes in modes 2 and 4, and on even pages in mode 5 for the types
    // listed above.
    if (rs.lineCounter == 1) {
        if (sideFlag == 0 && (S == 2 || S == 4))
            return true;
        if (S == 5 && rs.pageCounter % 2 == 0 && dropsEvenFirstLine(type))
            return true;
    }
    stream.putLine(line, &ink, L);
    return true;
}

void BraillePrintJob::skipInkLine(FileInkLines& ink) {
    std::string dropped;
    ink.readLine(dropped, kInkSkipBytes);
}

// ---------------------------------------------------------------------------
// The test print's files.

namespace {

const int kPatternPages = 4;
const int kPatternLines = 60;
// Counts the kind byte too, so a pattern line may hold at most 79 bytes.
const std::size_t kPatternWidth = 80;

using PageStore = std::vector<std::vector<std::string>>;

// Owns the file and closes it at the end of the scope. `f` is null when the open failed, so
// callers test it first. It must not be copied, since both copies would close the same file.
struct TextFile {
    std::FILE* f;
    TextFile(const std::u16string& path, const char* mode)
        : f(KBL::FilePlatform::openWide(reinterpret_cast<const unsigned short*>(path.c_str()), mode)) {}
    ~TextFile() {
        if (f != nullptr)
            std::fclose(f);
    }
};

bool readLine(std::FILE* f, std::string& line) {
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, f) == nullptr)
        return false;
    line = buffer;
    const std::size_t lf = line.find('\n');
    if (lf != std::string::npos)
        line.erase(lf);
    return true;
}

// One section of the pattern into the store; false for a line too long.
bool readSection(std::FILE* f, PageStore& store, const char* begin, const char* end, std::size_t C) {
    bool seen = false;
    // Stays -1 until the first 'T' line, so rows before it are left out.
    int page = -1;
    int lineNo = 0;
    std::string line;
    while (readLine(f, line)) {
        if (!seen) {
            seen = startsWith(line, begin);
            continue;
        }
        if (startsWith(line, end))
            break;
        if (line.size() >= kPatternWidth)
            return false;
        if (line.empty())
            continue;
        const char kind = line[0];
        if (kind == 'T') {
            ++page;
            lineNo = 0;
        } else if (kind == 'R' || kind == 'C' || kind == 'P') {
            // 'R', 'C' and 'P' lines take the next row of the page; lines of other kinds use up no
            // row.
            ++lineNo;
        } else {
            continue;
        }
        // Pages and rows beyond the store are dropped without failing the read.
        if (page < 0 || page >= kPatternPages || lineNo >= kPatternLines)
            continue;
        std::string text = line.substr(1);
        if (text.size() < C)
            text.append(C - text.size(), ' ');
        store[page][lineNo] = text;
    }
    return true;
}

bool writePages(std::FILE* f, const PageStore& store, int pages, int L) {
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < L; ++i) {
            std::fputc(i == 0 ? 'T' : 'R', f);
            std::fputs(store[p][i].c_str(), f);
            std::fputc('\n', f);
        }
    return std::ferror(f) == 0;
}

} // namespace

bool makeTestPrintFiles(const std::u16string& patternPath, const std::u16string& brailleOut,
                        const std::u16string& inkOut, int pages, int L, int C, bool kanaLine) {
    // The frame needs separate first and last rows and cells, hence at least 2 of each.
    if (L < 2 || L >= kPatternLines || C < 2 || C >= static_cast<int>(kPatternWidth) || pages < 1)
        return false;
    // The pattern holds four pages; more are not printed.
    if (pages > kPatternPages)
        pages = kPatternPages;
    const std::size_t cells = static_cast<std::size_t>(C);
    // Starts out blank, so a page or section absent from the pattern gives an empty frame and not
    // an error.
    PageStore braille(kPatternPages, std::vector<std::string>(kPatternLines, std::string(cells, ' ')));
    PageStore companion = braille;
    {
        TextFile pattern(patternPath, "r");
        if (pattern.f == nullptr)
            return false;
        if (!readSection(pattern.f, braille, "@tenji", "@endtenji", cells))
            return false;
        // Reading goes on from where the braille section stopped, so the companion section has to
        // come after it in the pattern.
        if (!readSection(pattern.f, companion, kanaLine ? "@kana" : "@text", kanaLine ? "@endkana" : "@endtext",
                         cells))
            return false;
    }
    for (int p = 0; p < kPatternPages; ++p) {
        for (int i = 0; i < L; ++i) {
            std::string& b = braille[p][i];
            std::string& k = companion[p][i];
            // readSection has padded the text to at least C, so this only cuts. Growing here would
            // add null bytes, at which fputs would stop.
            b.resize(cells);
            k.resize(cells);
            // The frame replaces the pattern's own first and last rows. With L = 4 and C = 5, the
            // rows are "=====", two of the form "=abc=", and "=====".
            if (i == 0 || i == L - 1) {
                b.assign(cells, '=');
                k.assign(cells, ' ');
            } else {
                b[0] = '=';
                b[cells - 1] = '=';
            }
        }
    }
    {
        TextFile out(brailleOut, "w");
        if (out.f == nullptr)
            return false;
        // Readers pass over these lines up to "@tenji", after which the page lines must follow
        // directly.
        std::fprintf(out.f,
                     "#dyx:1.0\n#mode:BR_E1_J\n#char/line:%d\n#header:yes\n#line/page:%d\n#pageno:yes\n"
                     "#firstpageno:1\n#hastenji:yes\n#hastext:no\n@tenji\n",
                     C, L);
        if (!writePages(out.f, braille, pages, L))
            return false;
        std::fputs("@endtenji\n", out.f);
        if (std::ferror(out.f) != 0)
            return false;
    }
    TextFile out(inkOut, "w");
    if (out.f == nullptr)
        return false;
    return writePages(out.f, companion, pages, L);
}

bool splitInkSection(const std::u16string& printPath, const std::u16string& inkPath) {
    // The input is opened first, so a missing print file leaves an existing ink file as it was.
    TextFile in(printPath, "r");
    if (in.f == nullptr)
        return false;
    TextFile out(inkPath, "w");
    if (out.f == nullptr)
        return false;
    // Lines are copied in pieces, so a line of any length goes over whole.
    std::vector<char> buffer(32768);
    bool copying = false;
    // Markers count only at the start of a real line, so a later piece of a long line that happens
    // to begin with "@text" is copied as text.
    bool lineStart = true;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), in.f) != nullptr) {
        const std::string piece(buffer.data());
        if (lineStart && startsWith(piece, "@endtext"))
            break;
        if (lineStart && startsWith(piece, "@text")) {
            copying = true;
        } else if (copying) {
            std::fputs(piece.c_str(), out.f);
        }
        lineStart = !piece.empty() && piece.back() == '\n';
    }
    // A print file without "@text" gives an empty ink file and still counts as success.
    return std::ferror(in.f) == 0 && std::ferror(out.f) == 0;
}
