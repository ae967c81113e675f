#ifndef EDITOR_FORMATS_LEGACYCONVERTER_H
#define EDITOR_FORMATS_LEGACYCONVERTER_H

#include "editor/model/PathString.h"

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

// The steps of the braille file converter between .dyx and its own form of
// a BES file. Files are read and written whole and in binary: lines end in
// CR LF on every platform, a reader takes LF alone too and stops at Ctrl-Z.
class LegacyConverter {
public:
    enum { DyxRead = 0, DyxCannotOpen = 2 };
    // The largest geometry a .dyx file may give for a BES conversion.
    static const int kMaxGeometry = 99;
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
};

// The page number of a head line read from a .dyx: with numbers on, '#' and
// the number in braille letters fill an empty field at the right end; with
// numbers off, a '#' and the number's digits standing there are removed.
std::string placeHeadPageNumber(const std::string& line, int cells, int number, bool pageNumbers);

#endif
