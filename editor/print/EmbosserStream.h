#ifndef EDITOR_PRINT_EMBOSSERSTREAM_H
#define EDITOR_PRINT_EMBOSSERSTREAM_H

#include "editor/print/Bmp320Pages.h"
#include "editor/print/DogMultiPages.h"
#include "editor/print/EmbosserOptions.h"
#include "editor/print/ModelSequences.h"

#include <string>

class EmbosserOutput;
class InkLineSource;
class InkStripRenderer;
struct BraillePrinterModel;

// Where a print run stands; the print job's page loop moves it on, the
// sequences read it.
struct PrintRunState {
    int pageCount = 0;   // N: the pages of the print file
    int pageCounter = 0; // pages of the print file entered in this pass
    int lineCounter = 0; // line within the page; equal to L: the page is full
    // The next selected page does not end the one before (it was ended already).
    bool skip = false;
};

// The byte stream of one print run to one embosser model: the model's
// control sequences around the pages, and each braille line with its ink
// or kana line in the model's encoding and framing. Every byte goes to the
// output given; the model's table record says what is sent.
class EmbosserStream {
public:
    // `renderer` draws the ink images of the models that need them; it may
    // be null for the others. The output and renderer outlive the stream.
    EmbosserStream(int printerType, EmbosserOutput& out, const EmbosserOptions& options,
                   InkStripRenderer* renderer = nullptr);

    int printerType() const { return type; }
    const EmbosserOptions& options() const { return opts; }
    PrintRunState& run() { return state; }
    Bmp320Pages& bmp320() { return bmpPages; }
    DogMultiPages& dogMulti() { return dogPages; }
    InkStripRenderer* inkRenderer() { return renderer; }
    EmbosserOutput& output() { return out; }

    // Through the output channel, unchanged.
    bool writeBytes(std::size_t count, const char* bytes);
    bool writeBytes(const std::string& bytes) { return writeBytes(bytes.size(), bytes.data()); }
    // An empty text sends nothing. The DOG-Multi models keep the text as a
    // braille line of the current page.
    bool writeText(const std::string& text);

    // The job set-up before the first page.
    bool sendSetup(int S, int L, int C, int P);
    // The set-up before a back page of a manual duplex print: only when S is
    // 2 or 4, on a back pass (sideFlag 0), on an even page. False when it
    // could not be sent.
    bool sendPageSetup(int S, int sideFlag, int L, int C, int P);
    // At a selected page: ends the page before, unless the skip flag says it
    // has been ended (the flag is then cleared).
    bool beginPage(int S, int sideFlag);
    bool endPage(bool isLast);
    // The last page's end, then the model's job end.
    bool sendJobEnd();
    // At the end of a pass whose page count is odd: ends the page and
    // completes the sheet.
    bool completeSheet();
    bool isPageSelected(int S, int sideFlag) const;

    bool sendBt201LineSpacing(int P, int L);
    bool sendDogEnd() { return dogPages.sendDogEnd(); }
    // Whether the back-page set-up of the DOG-Multi models was sent in this job.
    bool dogBackPageSent() const { return dogBackPage; }
    void setDogBackPageSent() { dogBackPage = true; }

    // One braille line of a selected page: cleaned, sent with its companion
    // line (read from `ink` for the models that print one), and the page
    // marked full when the line held a form feed.
    void putLine(const std::string& line, InkLineSource* ink, int L);
    // Sends the cleaned line (changed on the way) and its companion line;
    // false when a write failed.
    bool outputLine(std::string& line, InkLineSource* ink);

    std::string encodeInkLine(const std::string& text);
    bool sendInkLine(const std::string& text);
    // BT-201 framing: 0 an ink line, 1 the braille line of a model with ink
    // lines, 2 a plain braille line, sent as it is.
    bool sendBt201Line(const std::string& text, int mode);
    bool sendKanaPrefix();
    bool sendKanaSuffix();

private:
    const ModelSequences& sequences() const;
    bool inGroup(unsigned group) const { return (groups & group) != 0; }

    int type;
    const BraillePrinterModel* model;
    unsigned groups; // the model's PrinterGroup bits, asked for every line
    EmbosserOutput& out;
    EmbosserOptions opts;
    InkStripRenderer* renderer;
    PrintRunState state;
    Bmp320Pages bmpPages;
    DogMultiPages dogPages;
    bool dogBackPage = false;
    // Kept between lines so that their storage is reused.
    std::string lineText;
    std::string inkText;
    std::string encoded;
};

#endif
