#ifndef EDITOR_FORMATS_LEGACYCONVERTER_H
#define EDITOR_FORMATS_LEGACYCONVERTER_H

#include "editor/formats/CalendarDate.h"
#include "editor/model/files/PathString.h"

#include <string>
#include <vector>

// A converted braille file as paragraphs of its three layers, read from a
// .dyx file, with the running heads of its text and braille sections.
struct ConvertedDocument {
    ConvertedDocument();

    size_t textCount() const { return textParagraphs.size(); }
    size_t kanaCount() const { return kanaParagraphs.size(); }
    size_t brailleCount() const { return brailleParagraphs.size(); }

    int cellsPerLine;
    int linesPerPage;
    int firstPageNumber;
    bool fromDyx;
    // The translation rule 1-8; 0 when the file names none.
    int mode;
    bool hasKana;
    std::vector<std::string> textHeads;
    std::vector<std::string> brailleHeads;
    // A paragraph that ends its page ends with a form feed; braille
    // paragraphs carry 0x0B where a line was broken inside them.
    std::vector<std::string> textParagraphs;
    std::vector<std::string> kanaParagraphs;
    std::vector<std::string> brailleParagraphs;
};

class BrailleTranslator;

// The page settings of one layer of the document a braille file opens into.
struct ConverterLayerLayout {
    int language = 2;
    int pind = 0;
    int lhind = 0;
    int lbind = 0;
    int tab = 8;
    int columns = 32;
    int lines = 22;
    int startPage = 1;
};

struct ConverterLayout {
    ConverterLayerLayout text;
    ConverterLayerLayout kana;
    ConverterLayerLayout braille;
};

// Why a copy between braille file types failed.
enum class ConvertFailure {
    None,
    UnknownType,  // no file type the converter reads or writes
    CannotOpen,   // the source cannot be read
    BadHeader,    // the source's header is short, of another type, or gives no usable geometry
    BadData,      // a record or a line of the source is malformed or too long
    TooManyPages, // the output type cannot count the pages
    TooWide,      // a BET or BES header cannot record the line width (cells + 1 in two digits)
    CannotWrite   // the output or the EIL file cannot be written
};

// The steps of the braille file converter between .dyx and its own form of
// a BES file. Files are read and written whole and in binary: lines end in
// CR LF on every platform, a reader takes LF alone too and stops at Ctrl-Z.
class LegacyConverter {
public:
    // translator reads braille lines back into kana for the EIL companion
    // lines; clock dates the BET header.
    explicit LegacyConverter(BrailleTranslator* translator = nullptr, DateClock clock = systemDate);

    // DyxBadGeometry: the file's cells per line or lines per page lie
    // outside what the braille files can hold (dyxGeometryFits).
    enum { DyxRead = 0, DyxCannotOpen = 2, DyxBadGeometry = 3 };
    // The largest geometry a .dyx file may give for a BES conversion.
    static const int kMaxGeometry = 99;
    // A page needs a line beside its head line and a cell; the BES header
    // records cells + 1 in two digits.
    static bool dyxGeometryFits(int cellsPerLine, int linesPerPage) {
        return cellsPerLine >= 1 && cellsPerLine < kMaxGeometry && linesPerPage >= 2 && linesPerPage <= kMaxGeometry;
    }
    // Page records of the BES form are counted in five digits.
    static const int kMaxBesPages = 32000;

    int readDyx(const PathString& path, ConvertedDocument* record, int keepBrailleLines, int keepLines) const;
    void readDyxBytes(const std::string& bytes, ConvertedDocument* record, int keepBrailleLines,
                      int keepLines) const;

    // A BES file in the converter's form with the EIL file of its
    // conversion beside it, to a .dyx with a braille section only. False
    // when a file cannot be read or written, or the BES header or the EIL
    // lines are not usable.
    bool brailleFileToDyx(const PathString& besPath, const PathString& dyxPath, const PathString& eilPath,
                          int keepBrailleLines) const;
    bool brailleBytesToDyx(const std::string& bes, const std::string& eil, int keepBrailleLines,
                           std::string* dyx) const;

    // 1 done, 0 failed (the output keeps what was written).
    int dyxToBrailleFile(const PathString& dyxPath, const PathString& besPath) const;
    int dyxToBrailleBytes(const std::string& dyx, std::string* bes) const;

    // ---- the conversion driver
    enum { DocumentDone = 0, DocumentCannotOpen = 1, DocumentFailed = 5 };
    enum { ByTypeRead = 0, ByTypeUnknown = 1, ByTypeCannotOpen = 2, ByTypeFailed = 3, ByTypeNoTempName = 4 };

    // An older braille file or a .dyx into a native document file.
    int convertToDocument(const PathString& source, const PathString& document, const ConverterLayout& layout,
                          int keepBrailleLines, int keepLines);
    // The source, by the type of its name, into the record.
    int convertByType(const PathString& source, ConvertedDocument* record, int linesPerPage, int cellsPerLine,
                      int startPage, int keepBrailleLines, int keepLines);
    // A braille file of one type copied into another, laid out again line
    // by line, with the EIL file beside it. 1 done, 0 failed (lastFailure()
    // says why; the output is then not written). With moveIfSameType and
    // equal types the source is moved to the output path instead.
    int convertFile(const PathString& source, const PathString& output, const PathString& eil, int outputType,
                    int inputType, int linesPerPage, int cellsPerLine, bool pageNumbers, bool moveIfSameType);
    bool convertBytes(const std::string& input, int inputType, int outputType, int linesPerPage, int cellsPerLine,
                      bool pageNumbers, std::string* output, std::string* eil);
    ConvertFailure lastFailure() const { return failure; }
    // The kana reading of every output line in the EIL file. No step of the
    // editor reads those lines, so they cost a back-translation per line
    // for nothing unless a caller asks for them.
    void setKanaCompanions(bool on) { kanaCompanions = on; }

    // ---- the native document of a converted record
    enum { XmlWritten = 0, XmlCannotCreate = 4 };
    int writeXmlDocument(const ConvertedDocument& record, const PathString& path, const ConverterLayout& layout,
                         int keepBrailleLines) const;
    void xmlDocumentBytes(const ConvertedDocument& record, const ConverterLayout& layout, int keepBrailleLines,
                          std::string* out) const;

private:
    std::string kanaReading(const std::string& braille);

    BrailleTranslator* translator;
    DateClock clock;
    bool kanaCompanions;
    ConvertFailure failure;
};

// The page number of a head line read from a .dyx: with numbers on, '#' and
// the number in braille letters fill an empty field at the right end; with
// numbers off, a '#' and the number's digits standing there are removed.
std::string placeHeadPageNumber(const std::string& line, int cells, int number, bool pageNumbers);

#endif
