// The conversion driver: copies a braille file of one type into another
// through the converter's line layout, and opens any of them as a document
// by way of the BES form and .dyx.

#include "editor/formats/LegacyConverter.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/BrailleFileWriter.h"
#include "editor/formats/BrailleLineReader.h"
#include "editor/formats/ConverterLineLayout.h"
#include "editor/braille/FileBytes.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"

#include <cstdio>

namespace {

bool readsLines(int type) {
    switch (type) {
    case BrlBrailleText:
    case BseBrailleFile:
    case Ld2BrailleFile:
    case NabBrailleFile:
    case BetBrailleFile:
    case BesBrailleFile:
    case Ld3BrailleFile:
        return true;
    }
    return false;
}

const unsigned short kBesExtension[] = {'B', 'E', 'S', 0};
const unsigned short kEilExtension[] = {'E', 'I', 'L', 0};
const unsigned short kDyxExtension[] = {'D', 'Y', 'X', 0};

// Temporary files of one conversion, deleted when it ends.
struct TempFiles {
    // The order is BES, EIL, DYX as set in make(), and convertByType picks the paths by that
    // index.
    PathString paths[3];
    // A flag is set only once its name was made. When make() stops at the second extension, the
    // destructor deletes just the first file.
    bool made[3] = {false, false, false};
    ~TempFiles() {
        for (int i = 0; i < 3; ++i)
            if (made[i])
                FileSystem::deleteFile(paths[i]);
    }
    bool make() {
        const unsigned short* extensions[3] = {kBesExtension, kEilExtension, kDyxExtension};
        for (int i = 0; i < 3; ++i)
            if (!(made[i] = makeTempFileName(&paths[i], extensions[i])))
                return false;
        return true;
    }
};

} // namespace

std::string LegacyConverter::kanaReading(const std::string& braille) {
    if (translator == nullptr)
        return std::string();
    KBL::TString<char> kana;
    // The state starts at zero in each call, so nothing from one braille line carries over into
    // the reading of the next.
    unsigned short state[3] = {0, 0, 0};
    translator->brailleToKana(KBL::TString<char>(braille.data(), static_cast<unsigned>(braille.size())), 2, state, 0, &kana, nullptr);
    return std::string(kana.data(), kana.length());
}

bool LegacyConverter::convertBytes(const std::string& input, int inputType, int outputType, int linesPerPage,
                                   int cellsPerLine, bool pageNumbers, std::string* output, std::string* eil) {
    // Both results are emptied first, but `eil` gets its head lines before the layout runs. After
    // a TooManyPages failure it is therefore not empty, and callers must go by the return value.
    output->clear();
    eil->clear();
    failure = ConvertFailure::None;
    if (!readsLines(inputType) || !readsLines(outputType)) {
        failure = ConvertFailure::UnknownType;
        return false;
    }
    // The caller's sizes are only starting values: readHeaderGeometry gets pointers to them and
    // can replace them. That is why the range check follows that call and everything later uses
    // `cells` and `lines`.
    int cells = cellsPerLine;
    int lines = linesPerPage;
    // The layout needs a cell per line and a line beside the head line.
    if (!readHeaderGeometry(inputType, input, &cells, &lines) || cells < 1 || cells > 99 || lines < 2 ||
        lines > 99) {
        failure = ConvertFailure::BadHeader;
        return false;
    }
    // A width of 99 passes the check above, but these two types take 98 at most: 99 cells go on
    // towards a NAB file and end as TooWide for a BES file.
    if ((outputType == BetBrailleFile || outputType == BesBrailleFile) && cells > 98) {
        failure = ConvertFailure::TooWide;
        return false;
    }
    std::vector<BrailleInputLine> inputLines;
    switch (readBrailleLines(inputType, input, lines, &inputLines)) {
    case BrailleReadResult::Done:
        break;
    case BrailleReadResult::BadHeader:
        failure = ConvertFailure::BadHeader;
        return false;
    default:
        failure = ConvertFailure::BadData;
        return false;
    }

    // Both numbers have at most two digits here, so the text is at most 42 characters and a
    // terminator, well within the 64.
    char text[64];
    std::snprintf(text, sizeof text, "char/line:%d\r\nline/page:%d\r\nmode:BR_E2_J\r\n", cells, lines);
    *eil = text;
    BrailleFileWriter writer(outputType, inputType, cells, lines, pageNumbers, clock());
    // Companion lines go to the same string as the head lines above, so they follow them. Each has
    // its letter, then the braille itself for 'T' or its kana reading for other letters; without a
    // translator that reading is empty.
    if (kanaCompanions)
        writer.onLine = [this, eil](char letter, const std::string& braille) {
            *eil += letter;
            *eil += letter == 'T' ? braille : kanaReading(braille);
            *eil += "\r\n";
        };

    // Brl text takes the input lines without mark resolving, upcasing or layout, and leaves out
    // the head lines of a BES source.
    if (outputType == BrlBrailleText) {
        for (const BrailleInputLine& line : inputLines)
            if (!(line.head && inputType == BesBrailleFile))
                writer.writeBrlLine(line.text);
    } else {
        // A line waits until the next one is known, because resolveForeignMarks gets both and can
        // change both. With lines A, B and C, the first call only stores A, the second writes A,
        // the third writes B, and the empty line passed after the loop brings out C.
        std::string pending;
        bool havePending = false;
        auto layOut = [&](std::string next) {
            if (havePending) {
                resolveForeignMarks(&pending, &next);
                upcaseNabcc(&pending[0], static_cast<unsigned>(pending.size()));
                for (const std::string& out : layoutLine(pending, static_cast<size_t>(cells)))
                    if (!writer.writeLine(out))
                        return false;
            }
            pending = next;
            havePending = true;
            return true;
        };
        for (const BrailleInputLine& line : inputLines) {
            if (!layOut(line.text)) {
                failure = ConvertFailure::TooManyPages;
                return false;
            }
        }
        // With no input lines nothing is pending, and the writer goes straight to finish().
        if (havePending && !layOut(std::string())) {
            failure = ConvertFailure::TooManyPages;
            return false;
        }
    }
    if (!writer.finish()) {
        failure = ConvertFailure::TooManyPages;
        return false;
    }
    *output = writer.bytes();
    return true;
}

int LegacyConverter::convertFile(const PathString& source, const PathString& output, const PathString& eilPath,
                                 int outputType, int inputType, int linesPerPage, int cellsPerLine, bool pageNumbers,
                                 bool moveIfSameType) {
    failure = ConvertFailure::None;
    // NAB files are often handed out read-only; saving over one replaces it
    // as the user asked instead of failing on the mark, whether the file is
    // written or moved into place.
    if (outputType == NabBrailleFile && FileSystem::status(output).readOnly)
        FileSystem::setReadOnly(output, false);
    // A move never reaches convertBytes, so it writes nothing to eilPath, and the source is gone
    // afterwards. The old output is deleted first to free its name.
    if (outputType == inputType && moveIfSameType) {
        FileSystem::deleteFile(output);
        if (FileSystem::moveFile(source, output))
            return 1;
        failure = ConvertFailure::CannotWrite;
        return 0;
    }
    std::string input;
    if (readFileBytes(source, &input) != FileBytesResult::Done) {
        failure = ConvertFailure::CannotOpen;
        return 0;
    }
    std::string out, eil;
    // convertBytes has already set `failure`, so it is passed on as it stands.
    if (!convertBytes(input, inputType, outputType, linesPerPage, cellsPerLine, pageNumbers, &out, &eil))
        return 0;
    if (writeFileBytes(output, out) != FileBytesResult::Done || writeFileBytes(eilPath, eil) != FileBytesResult::Done) {
        failure = ConvertFailure::CannotWrite;
        return 0;
    }
    return 1;
}

int LegacyConverter::convertByType(const PathString& source, ConvertedDocument* record, int linesPerPage,
                                   int cellsPerLine, int startPage, int keepBrailleLines, int keepLines) {
    int type = fileTypeFromExtension(source);
    if (type == DyxBrailleText) {
        record->fromDyx = true;
        return readDyx(source, record, keepBrailleLines, keepLines);
    }
    if (!readsLines(type))
        return ByTypeUnknown;
    // Lives until this method returns, so the files are deleted on each way out, but only after
    // readDyx has run. It is also why convertFile must not move: a BES source moved to paths[0]
    // would be deleted with it.
    TempFiles temp;
    if (!temp.make())
        return ByTypeNoTempName;
    const PathString& bes = temp.paths[0];
    const PathString& eil = temp.paths[1];
    const PathString& dyx = temp.paths[2];
    // A BES source is laid out again rather than moved.
    if (convertFile(source, bes, eil, BesBrailleFile, type, linesPerPage, cellsPerLine, startPage != 0, false) != 1)
        return failure == ConvertFailure::CannotOpen ? ByTypeCannotOpen : ByTypeFailed;
    // An empty .dyx would read as an empty document: a failed step fails.
    if (!brailleFileToDyx(bes, dyx, eil, keepBrailleLines))
        return ByTypeFailed;
    return readDyx(dyx, record, keepBrailleLines, keepLines);
}

int LegacyConverter::convertToDocument(const PathString& source, const PathString& document,
                                       const ConverterLayout& layout, int keepBrailleLines, int keepLines) {
    ConvertedDocument record;
    int read = convertByType(source, &record, layout.braille.lines, layout.braille.columns, layout.braille.startPage,
                             keepBrailleLines, keepLines);
    // Only a source that cannot be opened is told apart. An unknown type, a missing temporary name
    // and a failed step all end as DocumentFailed.
    if (read == ByTypeCannotOpen)
        return DocumentCannotOpen;
    if (read != ByTypeRead)
        return DocumentFailed;
    // A document that cannot be written is no document opened.
    if (writeXmlDocument(record, document, layout, keepBrailleLines) != XmlWritten)
        return DocumentFailed;
    return DocumentDone;
}
