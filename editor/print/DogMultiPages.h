#ifndef EDITOR_PRINT_DOGMULTIPAGES_H
#define EDITOR_PRINT_DOGMULTIPAGES_H

#include "editor/print/EmbosserOptions.h"

#include <string>
#include <vector>

class EmbosserOutput;
class InkStripRenderer;

// The DOG-Multi models take their set-up in framed packets and each page as
// counted blocks of length-prefixed records: the page's ink lines, then its
// braille lines. A page's lines are collected in two tables and sent when
// the page ends.
class DogMultiPages {
public:
    // Most lines of a page in each table; later lines are dropped.
    static constexpr std::size_t kMaxLines = 100;
    // Most bytes of a braille line record and of an ink line, line end
    // included; a longer line is cut before its line end.
    static constexpr std::size_t kMaxBrailleLine = 99;
    static constexpr std::size_t kMaxInkLine = 511;

    // `renderer` draws the ink lines of the models that take them as images
    // (DOG-Multi Super with ink or kana); null draws white images.
    DogMultiPages(int printerType, const EmbosserOptions& options, EmbosserOutput& out,
                  InkStripRenderer* renderer);

    // 0x01, the block's length, the tail's length, the block with the byte
    // after every ESC ESC I turned from its digit into its value, the tail.
    bool sendDogPacket(const std::string& block, const std::string& tail);
    // The line up to its first CR or LF into a table, with its line end.
    void addDogLine(const std::string& text, bool isInk);
    // Whether the encoded ink line just made ended in the double-byte mode:
    // its line end then shifts back first.
    void setEndsInKanji(bool value) { endsInKanji = value; }
    // The page's ink block (when `withInk`) and braille block; a form feed
    // before them when an earlier page is waiting for its end.
    bool flushDogPage(bool withInk, bool isLast);
    bool sendDogEnd();
    void clearTables();

    bool sendDogBrailleLine(const std::string& line);
    bool sendDogInkLine(const std::string& line);

    bool formFeedPending() const { return pendingFormFeed; }
    std::size_t brailleLineCount() const { return brailleCount; }
    std::size_t inkLineCount() const { return inkCount; }

private:
    void appendBrailleRecord(std::string& to, const std::string& line) const;
    void appendInkRecord(std::string& to, const std::string& line);
    void appendInkStrips(std::string& to, const std::string& line);

    int printerType;
    EmbosserOptions options;
    EmbosserOutput& out;
    InkStripRenderer* renderer;
    bool inkImages; // the ink lines go as images
    // The page's braille lines and text ink lines as the records they are
    // sent as, one after the other; the lines drawn as images are the
    // first `inkCount` entries of `inkLines` (the entries beyond keep their
    // storage for the next pages).
    std::string brailleRecords;
    std::string inkRecords;
    std::vector<std::string> inkLines;
    std::size_t brailleCount = 0;
    std::size_t inkCount = 0;
    std::string inkLine; // the text ink line being added
    std::string page;    // the ink block header and the images
    // Set when a page other than the last has been sent: its form feed goes
    // before the next page, so that the job's last page gets none.
    bool pendingFormFeed = false;
    bool endsInKanji = false;
};

#endif
