#ifndef EDITOR_FORMATS_BESHEADER_H
#define EDITOR_FORMATS_BESHEADER_H

#include <string>

// The 1024-byte header of a BES braille file: identifier, date, page
// geometry, page count, nine book-information fields in the header text
// code (0x20 + dot pattern) and the kind byte. Numbers are ASCII digits.
class BesHeader {
public:
    static const unsigned kSize = 1024;
    static const unsigned kMinCells = 10;
    static const unsigned kMaxCells = 38;
    static const unsigned kMinLines = 10;
    static const unsigned kMaxLines = 28;
    static const unsigned kMaxPages = 32000;

    // The nine text fields, in their order in the header.
    enum Field {
        Title,         // dc:title
        Creator,       // dc:creator
        User2,         // user2
        Publisher,     // dc:publisher
        PrintVerDate,  // print-ver-date
        User3,         // user3
        BookNumTitle,  // book-num-title
        TibTranslator, // tib-translator
        User1,         // user1
        FieldCount
    };
    struct FieldPlace {
        unsigned offset;
        unsigned width;
    };
    static FieldPlace fieldPlace(Field field);

    // All spaces; not yet a valid header.
    BesHeader();
    ~BesHeader() {}

    // Spaces with the identifier and the three 0xFF bytes; the kind byte stays a space.
    void reset();

    // "yyyy/mm/dd" when the date bytes have that shape, else empty.
    std::string date() const;
    void setDate(unsigned year, unsigned month, unsigned day);

    // The getters are false when the stored value is not a valid one.
    bool cellsPerLine(unsigned* cells) const;
    bool setCellsPerLine(unsigned cells);
    bool linesPerPage(unsigned* lines) const;
    bool setLinesPerPage(unsigned lines);
    bool pageCount(unsigned* pages) const;
    bool setPageCount(unsigned pages);
    bool kind(unsigned* value) const;
    void setKind(unsigned value);

    // Braille ASCII; a byte without a cell reads as the character 0.
    std::string textField(unsigned offset, unsigned width) const;
    void setTextField(const std::string& text, unsigned offset, unsigned width);
    std::string field(Field field) const;
    void setField(Field field, const std::string& text);

    // Copies the bytes in, then checks every part a reader relies on.
    bool isValid(const unsigned char* header);

    const unsigned char* bytes() const { return data; }

private:
    bool twoDigits(unsigned offset, unsigned* value) const;
    void putNumber(unsigned offset, unsigned value, unsigned width);

    unsigned char data[kSize];
};

#endif
