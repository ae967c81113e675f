#ifndef LEGACY_BRFILES_PAGELAYOUT_H
#define LEGACY_BRFILES_PAGELAYOUT_H

// The batch converter's own braille page layout: translated paragraphs
// broken into lines of the chosen width, lines counted into pages with a
// page number line at the top of each, pages selected by start page, end
// page and side, page feeds and back-side strings sent to embossers. Beside
// the plain text path: braille input copied line by line, text with a kana
// or ink line for the models that print one, and lines with their dyx
// information records.

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/OutputWriter.h"

#include <string>
#include <vector>

namespace legacy {

class BackTranslator;
class InfoRecordReader;

// For every kana byte of a piece, the braille position at which its
// translation begins.
typedef std::vector<unsigned short> PositionMap;

class PageLayout {
public:
    // The layout reads the settings as they stand at each piece, so that
    // in-text commands take effect between pieces.
    PageLayout(const JobSettings& settings, OutputWriter& writer);

    // Kana lines of braille lines are read back through the translator;
    // the information input gives them where it is open, and the
    // information output receives the records of the dyx path.
    void setBackTranslator(BackTranslator* translator) { backTranslator = translator; }
    void setInfoInput(InfoRecordReader* reader) { infoIn = reader; }
    void setInfoOutput(OutputSink* sink) { infoOut = sink; }

    // Counters back to 0 for a pass; the even pass of a double-sided job
    // prints the even pages.
    void startPass(bool evenPass);

    // Each answers false when a write failed. A piece is braille ASCII
    // (upper case) possibly ending in a line feed.
    bool layoutText(const std::string& piece);
    bool copyBrailleLine(const std::string& line, const std::string& nextLine);
    bool layoutWithKana(const std::string& piece, const PositionMap& map, const std::string& kana);
    bool layoutWithInfo(const std::string& piece, const PositionMap& map, const std::string& kana);

    bool fillPage();
    bool pageSelected() const;
    bool pastEndPage() const { return page > settings.endPage; }

    // At the end of a pass: the pass's page count, which for files is the
    // count written into the header.
    int finishPass();

    int pageNumber() const { return page; }
    int lineNumber() const { return line; }

private:
    enum Mode { Plain, Kana, Info };
    struct Companion {
        std::string kana;
        PositionMap map;
    };

    bool layoutPiece(const std::string& piece, Mode mode, Companion* companion);
    bool emitLine(const std::string& braille, const std::string& kana, Mode mode, int besIndentation);
    bool lineStep(const std::string& braille, int besIndentation);
    bool kanaLineStep(const std::string& braille, const std::string& kana);
    bool writeInfoRecords(const std::string& braille, const std::string& kana);
    // Steps of a new page up to its first line; true when that line is to
    // be written.
    bool startNewPage(bool* ok);
    bool writeLine(std::string line, bool pageFirst, int besIndentation);
    bool writeKanaPair(const std::string& braille, std::string kana, bool lastLineOfPage);
    std::string pageNumberLine(bool withEnd) const;
    std::string kanaOfBrailleLine(const std::string& braille);
    void mirrorBlanks(Companion* c, int count, Mode mode) const;
    std::string cutKana(Companion* c, size_t cut) const;
    std::string lineEnd(bool paragraph) const;

    const JobSettings& settings;
    OutputWriter& writer;
    BackTranslator* backTranslator;
    InfoRecordReader* infoIn;
    OutputSink* infoOut;
    int page;
    int line;
    bool evenPass;
};

// Where a braille line too long for width is broken: after the last blank
// before width (not one of the leading blanks), else before the last "#"
// or "7" (not the first byte nor the first after the leading blanks),
// else at width.
size_t breakPosition(const std::string& text, size_t width);

} // namespace legacy

#endif
