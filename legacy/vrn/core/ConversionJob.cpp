/*
 * Carries one conversion from arguments to finished output in two steps. prepare settles the types
 * and paths, opens the input and output and writes the header; run, which needs a prepare that
 * succeeded, then takes a direct copy where shortcut allows it or makes one convertPass per copy.
 * Text flows from readTextLine through nextPiece and emitPiece to layOut, with the newest braille
 * kept back in held until the following piece is known. Braille input skips the engine and goes
 * line by line to the writer or the layout. Temporary paths gather in deleteAtEnd, which closeAll
 * empties on failure and at the end.
 */
#include "legacy/vrn/core/ConversionJob.h"

#include "legacy/brfiles/KanaTables.h"
#include "legacy/brfiles/LdConversion.h"
#include "legacy/brfiles/OutputFiles.h"
#include "legacy/brfiles/OutputSink.h"
#include "legacy/brfiles/PageLayout.h"
#include "legacy/brfiles/ParagraphJoiner.h"
#include "legacy/brfiles/engine/LegacyEngine.h"
#include "legacy/vrn/core/BlankCleaner.h"
#include "legacy/vrn/core/CodeSwitchMarks.h"
#include "legacy/vrn/core/PreConverter.h"
#include "legacy/vrn/core/TemporaryNames.h"
#include "legacy/vrn/core/TextCommandSplitter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace legacy {

namespace {

// Folds ASCII letters alone, so "OUT.BRL" equals "out.brl"; different lengths are unequal at once.
bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

bool readWhole(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

// The source is read into memory before the target is opened, so an unreadable source leaves the
// target as it was.
bool copyFile(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!readWhole(from, &bytes))
        return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so a write error that shows up that late still reaches the
    // stream state tested next.
    out.close();
    return static_cast<bool>(out);
}

bool inList(int v, std::initializer_list<int> list) {
    for (int x : list)
        if (x == v)
            return true;
    return false;
}

// Braille ASCII as the files hold it: "`" to "~" are the same cells as "@" to "^".
std::string upperCells(std::string text) {
    for (auto& c : text)
        if (c >= '`' && c <= '~')
            c = static_cast<char>(c - 32);
    return text;
}

} // namespace

ConversionJob::ConversionJob(JobSettings* settings, const JobEnvironment& environment, JobHost* host,
                             StatusScreen* screen, JobFlags* flags)
    : s(settings), env(environment), host(host), screen(screen), flags(flags) {}

ConversionJob::~ConversionJob() { closeAll(); }

// Can be called repeatedly: the pointers are reset and the list is cleared, so the destructor's
// call after fail or finish finds nothing left to do. The result of close is dropped here, which
// is why run closes the output itself first and looks at the result.
void ConversionJob::closeAll() {
    if (output) {
        output->close();
        output.reset();
    }
    writer.reset();
    for (const auto& path : deleteAtEnd)
        std::remove(path.c_str());
    deleteAtEnd.clear();
}

// The dialog name is returned even when showing it is suppressed, so prepare's caller still learns
// the reason.
std::string ConversionJob::fail(const std::string& dialog) {
    if (!s->skipConfirmations)
        host->showFailure(dialog);
    closeAll();
    return dialog;
}

std::string ConversionJob::prepare(const std::vector<std::string>& arguments) {
    if (!startEngine())
        return fail("VRNDLG_E");
    readLaterConfigFiles(s, arguments.size(), env.defaultConfigPath);
    if (!s->inputNamed && !arguments.empty())
        s->inputPath = arguments[0];
    // A name that yields KanjiText leaves the configured input type in place; any other result
    // overrides it.
    int named = inputTypeForName(s->inputPath);
    if (named != KanjiText)
        s->inputType = named;
    // The output name is derived when no second argument exists or it starts with '-': {"a.txt"}
    // and {"a.txt", "-x"} derive one, {"a.txt", "b.brl"} does not. When the input was named in the
    // settings, outputNamed decides instead and the arguments are ignored.
    bool derive;
    if (s->inputNamed)
        derive = !s->outputNamed;
    else
        derive = arguments.size() < 2 || (!arguments[1].empty() && arguments[1][0] == '-');
    if (derive) {
        s->outputPath = outputNameForType(s->inputPath, s->outputType, s->printerPort, s->serialIndex);
    } else {
        if (!s->inputNamed)
            s->outputPath = arguments[1];
        outputTypeForName(s, s->outputPath);
    }
    // This is the one pairing in which input and output may share a name; for the others, names
    // that differ just in case are refused too.
    bool dyxToDyx = s->inputType == DyxFile && s->outputType == DyxFile;
    if (!dyxToDyx && sameNoCase(s->inputPath, s->outputPath))
        return fail("VRNDLG_FN");
    applyDerivedSettings(s);
    // These checks pick a more specific dialog for a device; one that passes them still ends at
    // VRNDLG_PI below.
    if (isDevice(s->outputType)) {
        if (s->sides >= DoubleSided && s->sides <= BackSide && !inList(s->model, {1, 6, 7, 8, 10, 11, 12, 13, 14, 16}))
            return fail("VRNDLG_PM");
        if (s->sides == Simultaneous && !inList(s->model, {1, 2, 3, 4, 5, 6, 13}))
            return fail("VRNDLG_PMI");
    }
    if (s->outputType == NabccFile) {
        // 40 by 24 is accepted from braille input alone, while the 32 and 64 column sizes are open
        // to every input type. For example, 32 by 22 passes and 32 by 20 fails.
        int c = s->layout.charsPerLine, l = s->linesPerPage;
        bool fits = (c == 40 && l == 24 && isBrailleFile(s->inputType)) ||
                    (c == 32 && (l == 24 || l == 22 || l == 18)) || (c == 64 && l == 24);
        if (!fits)
            return fail("VRNDLG_L");
    }
    // A later end page is lowered silently instead of being refused.
    if (s->outputType == BetFile && s->endPage > 150)
        s->endPage = 150;
    screen->putText(1, 3, "\x93\xfc\x97\xcd " + s->inputPath, StatusScreen::kText, true, false);
    screen->putText(1, 4, "\x8f\x6f\x97\xcd " + s->outputPath, StatusScreen::kText, true, false);
    if (!openInput())
        return fail("VRNDLG_IO");
    if (s->inputType >= BaseFile && s->inputType <= Ld3File && !readBrailleHeader())
        return fail("VRNDLG_IH");
    // Kept because outputType turns into Ld2File below for an LD3 output, while shortcut has to
    // compare the type that was asked for.
    requestedOutput = s->outputType;
    int fileType = s->outputType == Ld3File ? Ld2File : s->outputType;
    std::string outputFile = s->outputPath;
    // An LD3 output is first written as LD2 data to a temporary file. From here on, a non-empty
    // ld2Output together with outputType Ld2File means that LD3 was requested, and shortcut and
    // finish both test for that.
    if (s->outputType == Ld3File) {
        ld2Output = ld2IntermediatePath(env.temporaryFolder, env.processId);
        outputFile = ld2Output;
    }
    if (isDevice(s->outputType))
        return fail("VRNDLG_PI"); // devices are opened by the program, not here
    output = openOutputFile(outputFile, fileType);
    if (!output)
        return fail("VRNDLG_OO");
    writer.reset(new OutputWriter(*s, output.get()));
    if (s->outputType == Ld3File)
        s->outputType = Ld2File; // the writer writes the LD2 data; converted at the end
    if (!writer->writeHeader(env.today))
        return fail("VRNDLG_OH");
    return std::string();
}

// Sets inputPath to what is really read, while s->inputPath keeps the user's name. Each temporary
// file is put on deleteAtEnd once it exists, so a failure further down still gets it deleted
// through prepare's fail.
bool ConversionJob::openInput() {
    inputPath = s->inputPath;
    if (s->inputType == KanjiText) {
        PreConverterKind kind = preConverterFor(inputPath);
        if (kind == NoConverterExists)
            return false;
        if (kind != NoPreConverter) {
            std::string text;
            PreConversion r =
                preConvert(kind, inputPath, env.programFolder, env.temporaryFolder, env.processId, &text);
            if (r != PreConverted) {
                // This dialog names the converter; prepare follows it with VRNDLG_IO because
                // openInput returns false.
                if (!s->skipConfirmations)
                    host->showFailure(kind == MywordConverter ? "VRNDLG_MY" : "VRNDLG_DT");
                return false;
            }
            deleteAtEnd.push_back(text);
            inputPath = text;
        }
    }
    if (s->inputType == Ld3File) {
        std::string copy = ld3InputCopyPath(env.temporaryFolder, env.processId);
        std::string data = ld3InputDataPath(env.temporaryFolder, env.processId);
        if (!copyFile(inputPath, copy))
            return false;
        deleteAtEnd.push_back(copy);
        std::FILE* in = std::fopen(copy.c_str(), "rb");
        // The output is opened only if the copy could be, so one null test covers both failures,
        // and the copy needs closing only when the second open failed.
        std::FILE* out = in ? std::fopen(data.c_str(), "wb") : nullptr;
        if (!out) {
            if (in)
                std::fclose(in);
            return false;
        }
        deleteAtEnd.push_back(data);
        // The conversion closes both files.
        if (!convertLd3ToLd2(in, out))
            return false;
        inputPath = data;
    }
    // Types up to LowerStandardBraille are held whole in memory, so a further copy just resets
    // textPos; the others are read through the braille reader.
    if (s->inputType <= LowerStandardBraille)
        return readWhole(inputPath, &textInput);
    return braille.open(inputPath, s->inputType == Ld3File ? Ld2File : s->inputType, s->linesPerPage);
}

// Opens the file on its own handle, apart from the braille reader. For an LD3 input, inputPath
// already names the LD2 data, hence the mapped type. Of the header, just the success of reading it
// counts here.
bool ConversionJob::readBrailleHeader() {
    BrailleFileHeader h;
    std::FILE* f = std::fopen(inputPath.c_str(), "rb");
    if (!f)
        return false;
    bool read = readHeader(f, s->inputType == Ld3File ? Ld2File : s->inputType, &h);
    std::fclose(f);
    if (!read)
        return false;
    if (!s->infoOut)
        s->pageNumbers = false;
    return true;
}

// Measures how far the input has been read, not what has been laid out. An empty input counts as
// 100. At 50 of 200 bytes the figure is " 25%" and five stars fill columns 20 to 24.
void ConversionJob::updateProgress() {
    size_t size = s->inputType <= LowerStandardBraille ? textInput.size() : braille.size();
    size_t pos = s->inputType <= LowerStandardBraille ? textPos : braille.position();
    int p = size ? static_cast<int>(pos * 100 / size) : 100;
    // Redraws only on a changed figure, except that 0 is drawn on each call.
    if (p == percent && p != 0)
        return;
    percent = p;
    char text[8];
    std::snprintf(text, sizeof text, "%3d%%", p);
    screen->putText(29, 17, text, StatusScreen::kFigure, false, true);
    // One of the twenty dots turns into a star for every 5 %.
    int stars = p / 5 > 20 ? 20 : p / 5;
    // Only the stars are written, without clearing the row, so the dots to their right stay.
    if (stars > 0)
        screen->putText(20, 18, std::string(static_cast<size_t>(stars), '*'), StatusScreen::kText, false, true);
}

// False means the end of the data or a byte 26, which is left unread so that later calls stop
// there too. A blank line comes back as "\n", not as empty. For example, "AB\r\nC" followed by 26
// gives "AB\n", then "C", then false.
bool ConversionJob::readTextLine(std::string* line) {
    line->clear();
    if (textPos >= textInput.size() || textInput[textPos] == 26)
        return false;
    // A line of 10000 bytes or more is cut, and its remainder comes back from the next call as a
    // line of its own.
    while (textPos < textInput.size() && line->size() < 10000) {
        unsigned char c = static_cast<unsigned char>(textInput[textPos]);
        if (c == 26)
            break;
        ++textPos;
        if (c == '\r')
            continue; // text mode
        if (c == '\n' || c == '\f') {
            *line += '\n';
            break;
        }
        *line += static_cast<char>(c);
        // The second byte is taken together with its lead byte, so it is not tested as a control
        // byte and the length cut cannot split the character; the line may reach 10001 bytes for
        // that.
        if (isLeadByte(c) && textPos < textInput.size())
            *line += textInput[textPos++];
    }
    return true;
}

// What followed a text command goes first, before new input is read, and it is reported as not
// starting a line. With line joining, a piece can be built from several input lines.
bool ConversionJob::nextPiece(std::string* piece, bool* lineStart) {
    if (!pendingRest.empty()) {
        *piece = pendingRest;
        pendingRest.clear();
        *lineStart = false;
        return true;
    }
    *lineStart = true;
    if (!s->lineJoining)
        return readTextLine(piece);
    std::string line;
    // take is tried before reading, since the joiner may still have a piece ready. At the end of
    // input, finish releases what it was still collecting.
    while (!joiner->take(piece)) {
        if (!readTextLine(&line)) {
            joiner->finish();
            return joiner->take(piece);
        }
        joiner->add(line);
    }
    return true;
}

// Empty braille succeeds without reaching the writer or layout; this is the normal case for the
// first piece of a pass, when nothing is held yet.
bool ConversionJob::layOut(const std::string& line) {
    if (line.empty())
        return true;
    if (s->outputType <= LowerStandardBraille)
        return writer->writeText(line);
    return layout->layoutText(upperCells(line));
}

bool ConversionJob::emitPiece(const std::string& text, bool lineStart) {
    // The engine translates text; the line and page ends go around it.
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\f'))
        --end;
    std::string piece = text.substr(0, end);
    std::string ends = text.substr(end);
    if (s->inputType == KanjiText)
        piece = cleanBlanks(piece, lineStart, s->halfSpaceDeletion, s->fullSpaceDeletion);
    std::string kana = piece;
    if (s->inputType == KanjiText)
        kana = zenToHan(piece);
    else if (s->inputType == HiraganaText)
        kana = fullWidthToHalfWidth(piece);
    // Kana outputs are written at once and never touch held, as no braille is made for them.
    if (s->outputType == HiraganaText)
        return writer->writeText(halfWidthToHiragana(kana) + ends);
    if (s->outputType == KatakanaText)
        return writer->writeText(kana + ends);
    // Lays out the previous piece and keeps the new one. With pieces A, B and C, the call for A
    // lays out nothing, B's call lays out A, C's call lays out B, and the end of convertPass lays
    // out C.
    BraillePiece heldPiece, next;
    heldPiece.braille = held;
    heldPiece.code = heldCode;
    // An empty text skips the engine, but its line ends are still passed on, so blank lines
    // survive.
    next.braille = (kana.empty() ? std::string() : hanToBr(kana, s->brailleCode)) + ends;
    next.code = s->brailleCode;
    finishCodeSwitchMarks(&heldPiece, &next);
    bool ok = layOut(heldPiece.braille);
    // Taken after finishCodeSwitchMarks, which gets next by pointer and may join part of it to the
    // held piece.
    held = next.braille;
    heldCode = next.code;
    return ok;
}

// With done set, the returned value is the job's result; done false means that nothing was settled
// and the full conversion has to run.
bool ConversionJob::shortcut(bool* done) {
    *done = true;
    if (s->inputType == requestedOutput && !s->relayout && !s->infoOut) {
        closeAll();
        return copyFile(s->inputPath, s->outputPath);
    }
    if (!s->relayout || isBrailleFile(s->inputType)) {
        // openInput has already turned the LD3 input into LD2 data at inputPath, so copying that
        // is enough. The empty ld2Output tells a real LD2 output from an LD3 one.
        if (s->inputType == Ld3File && s->outputType == Ld2File && ld2Output.empty()) {
            output.reset();
            return copyFile(inputPath, s->outputPath);
        }
        if (s->inputType == Ld2File && !ld2Output.empty()) {
            output.reset();
            std::remove(ld2Output.c_str());
            std::FILE* in = std::fopen(s->inputPath.c_str(), "rb");
            std::FILE* out = in ? std::fopen(s->outputPath.c_str(), "wb") : nullptr;
            if (!out) {
                if (in)
                    std::fclose(in);
                return false;
            }
            // Cleared so that finish does not convert the intermediate file, which was deleted
            // above.
            ld2Output.clear();
            return convertLd2ToLd3(in, out);
        }
    }
    *done = false;
    return true;
}

// Restarts reading from the top for each copy, while the layout object lives on across copies.
bool ConversionJob::convertPass() {
    textPos = 0;
    braille.rewind();
    percent = -1;
    held.clear();
    joiner.reset(new ParagraphJoiner(s->inputType, s->textCommands, 0));
    if (s->textCommands)
        startTextCommands(s);
    layout->startPass(false);
    bool textInputType = s->inputType <= KatakanaText;
    std::string piece, nextLine;
    bool lineStart = true;
    while (true) {
        if (flags->poll() == JobFlags::Abort)
            break;
        // Applied only after the text before the command was emitted and before the rest is
        // fetched. For "abc", a command, then "def": "abc" is emitted, the command is parsed here,
        // and nextPiece then returns "def".
        if (!pendingCommand.empty()) {
            parseTextCommand(s, pendingCommand);
            pendingCommand.clear();
        }
        if (!textInputType) {
            std::string line;
            // Gives lines from memory the same kind of result as braille.readLine, so a single end
            // test serves both.
            int end = s->inputType <= LowerStandardBraille ? (readTextLine(&line) ? 10 : -1) : braille.readLine(&line);
            if (end == BrailleFileReader::End)
                break;
            updateProgress();
            if (s->outputType <= LowerStandardBraille) {
                if (!writer->writeText(line))
                    return false;
            } else if (!layout->copyBrailleLine(upperCells(line), std::string())) {
                return false;
            }
            if (layout->pastEndPage())
                break;
            continue;
        }
        if (!nextPiece(&piece, &lineStart))
            break;
        if (s->textCommands) {
            SplitPiece split = splitTextCommand(piece);
            piece = split.text;
            if (split.hasCommand) {
                pendingCommand = split.command;
                pendingRest = split.rest;
            }
        }
        // Nothing precedes a command at the start of a piece; going round again still parses it
        // and fetches the rest.
        if (piece.empty())
            continue;
        updateProgress();
        if (!emitPiece(piece, lineStart))
            return false;
        // Comes after emitPiece because that call lays out the previous piece, which still belongs
        // to the old layout. New settings thus take hold from the piece now held.
        if (s->textCommands)
            takePendingLayout(s);
        if (layout->pastEndPage()) {
            // Dropped so that the piece beyond the last wanted page is not laid out below.
            held.clear();
            break;
        }
    }
    // Lays out the final held piece against an empty follower. For braille input and kana output
    // held is empty, so layOut returns at once.
    BraillePiece last, none;
    last.braille = held;
    last.code = heldCode;
    none.code = heldCode;
    finishCodeSwitchMarks(&last, &none);
    held.clear();
    return layOut(last.braille);
}

bool ConversionJob::finish(bool ok) {
    if (ok && s->outputType == Ld2File && !ld2Output.empty()) {
        output.reset();
        ok = finishLd3Output(ld2Output, s->outputPath, env.temporaryFolder, env.processId) == LdConverted;
        std::remove(ld2Output.c_str());
    }
    // The files are closed and the screen rows cleared before the caller hears that the job is
    // over.
    closeAll();
    for (int row = 1; row <= StatusScreen::kRows; ++row)
        screen->clearRow(row);
    host->postToCaller(ok ? VrnFinish : VrnErr);
    return ok;
}

bool ConversionJob::run() {
    host->postToCaller(VrnStart);
    bool done = false;
    bool ok = shortcut(&done);
    if (done)
        return finish(ok);
    // The layout works on the writer made by prepare, and is built once so that its page count
    // covers all copies.
    layout.reset(new PageLayout(*s, *writer));
    for (int copy = 0; ok && copy < s->copies; ++copy)
        ok = convertPass();
    if (ok) {
        int pages = layout->finishPass();
        ok = writer->finishOutput(layout->lineNumber(), false) && writer->writePageCount(pages);
    }
    // A close error still turns the job into a failure, so the caller gets VrnErr and not
    // VrnFinish.
    if (output && !output->close())
        ok = false;
    return finish(ok);
}

} // namespace legacy
