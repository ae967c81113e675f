#ifndef EDITOR_FORMATS_BESFILE_H
#define EDITOR_FORMATS_BESFILE_H

#include "editor/formats/BesHeader.h"
#include "editor/formats/BesPage.h"
#include "editor/formats/CalendarDate.h"
#include "editor/model/PathString.h"

#include <string>
#include <vector>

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

    int status;
    BesHeader header;
    std::vector<BesPage> pages;
    unsigned pageCount;
    unsigned cellsPerLine;
    unsigned linesPerPage;

private:
    bool readAll(const unsigned char* bytes, size_t size);
    bool readPage(const unsigned char* bytes, size_t size, size_t* pos);
    bool parsePage(const unsigned char* body, size_t length, BesPage* page) const;
};

#endif
