#ifndef EDITOR_FORMATS_BESFILE_H
#define EDITOR_FORMATS_BESFILE_H

#include "editor/formats/BesHeader.h"
#include "editor/formats/BesPage.h"
#include "editor/formats/CalendarDate.h"
#include "editor/model/files/PathString.h"

#include <memory>
#include <string>
#include <vector>

class BrailleTranslator;
class DocumentModel;
class Editor;

// Which head lines repeat over the pages: for all pages, and for the even
// and the odd page indexes apart, the largest number of later pages (of
// the same parity) whose head is the same as one page's, and the first
// page that has it. Pages are grouped by their head in one pass, so a
// book of tens of thousands of pages costs no more than reading it.
struct BesHeadCounts {
    unsigned bestAll = 0;
    unsigned iAll = 0;
    unsigned bestEven = 0;
    unsigned iEven = 0;
    unsigned bestOdd = 0;
    unsigned iOdd = 0;
};
class BesPage;
BesHeadCounts countSameHeads(const std::vector<BesPage>& pages);

// A whole BES braille file in memory: header, then one length-prefixed
// record per page. Every length read from a file is checked against the
// bytes that remain before anything is taken from it.
class BesFile {
public:
    enum Status {
        Nothing = 0,
        Read = 1,
        CannotOpen = 2,
        ShortHeader = 3,
        Invalid = 4,
        Built = 5,
        BadCells = 6,
        BadLines = 7,
        BadPageCount = 8,
        CannotCreate = 9,
        WriteFailed = 10,
    };

    BesFile();

    // Status 0, no geometry, a fresh header and no pages.
    void clear();

    // Status Read, or CannotOpen, ShortHeader or Invalid. Pages read before
    // a failure stay.
    bool read(const PathString& path);
    bool readBytes(const unsigned char* bytes, size_t size);

    // A header for the pages held, dated by the clock, with the geometry
    // given: status Built, or BadCells, BadLines or BadPageCount. The text
    // fields are left blank for the caller.
    bool buildHeader(unsigned cells, unsigned lines, DateClock clock);

    // Header, prologue, every page record and the end mark.
    void toBytes(std::string* out) const;
    // False with status CannotCreate or WriteFailed; the status is kept otherwise.
    bool write(const PathString& path);

    // ---- documents
    // Pages and header from the laid-out braille layer of the model, and
    // the book information in braille by the translator (left blank
    // without one): status Built, or BadCells, BadLines or BadPageCount
    // with nothing built past the failing check.
    bool fromDocument(DocumentModel& model, BrailleTranslator* translator, DateClock clock = systemDate);
    // Fills the new document that the editor belongs to (it starts with
    // one empty paragraph) from the pages read: page geometry, braille
    // paragraphs, running heads and book information, read back in the
    // given back-translation mode.
    void toDocument(DocumentModel& model, Editor& brailleEditor, int mode);

    int status;
    BesHeader header;
    // The lines and head lines of pages read view the file's bytes, kept
    // below; copies of them hold their own.
    std::vector<BesPage> pages;
    unsigned pageCount;
    unsigned cellsPerLine;
    unsigned linesPerPage;

private:
    bool setGeometry(unsigned cells, unsigned lines, unsigned count, DateClock clock);
    void pagesFromLayout(DocumentModel& model, bool headShown, unsigned lines);
    void headerFromProperties(DocumentModel& model, BrailleTranslator* translator);
    void applyLayout(DocumentModel& model) const;
    void pagesToParagraphs(DocumentModel& model, Editor& brailleEditor) const;
    void runningHeadsToDocument(DocumentModel& model, BrailleTranslator* translator, int mode) const;
    void propertiesFromHeader(DocumentModel& model, BrailleTranslator* translator, int mode) const;
    bool readHeld(size_t size);
    bool readAll(const unsigned char* bytes, size_t size);
    bool readPage(const unsigned char* bytes, size_t size, size_t* pos);
    // The body's length bytes; the lines and head line read view them.
    bool parsePage(const unsigned char* body, size_t length, BesPage* page);
    // Room for n bytes of a line read that differ from the file's.
    unsigned char* roomBesideFile(size_t n);

    // What the pages read view: the file's bytes, and full lines with the
    // blank they get, in blocks beside them. Shared by copies of this
    // file, whose pages hold their own bytes.
    struct Held {
        std::unique_ptr<char[]> file;
        std::vector<std::unique_ptr<unsigned char[]>> blocks;
        unsigned char* next = nullptr;
        size_t room = 0;
    };
    std::shared_ptr<Held> held;
};

#endif
