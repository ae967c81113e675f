#ifndef EDITOR_PRINT_BRAILLEPRINTJOB_H
#define EDITOR_PRINT_BRAILLEPRINTJOB_H

#include <atomic>
#include <cstdint>
#include <string>

class EmbosserChannel;
class EmbosserStream;
class FileInkLines;
class InkStripRenderer;
class RawSpooler;
class SuperProfile;

// How a print run ended. The remote print of several files stops at the
// first run that did not print.
enum class PrintOutcome { Printed, Failed, Cancelled };

// What the braille-font printing of the Emprint family and the Tiger
// models is given by the job.
struct BrailleFontRequest {
    std::u16string braillePath;
    std::u16string inkPath;
    int L = 0;
    int C = 0;
    int copies = 1;
    bool brailleOnly = false; // no ink lines are drawn
    bool isTiger = false;     // the Tiger margins and line pitch
};

// Prints a print file with a braille font on a Windows printer.
class BrailleFontPrinter {
public:
    virtual ~BrailleFontPrinter() {}
    virtual PrintOutcome printWithBrailleFont(const BrailleFontRequest& request) = 0;
};

// One braille print: the print file's pages, selected per pass (copies,
// manual and automatic duplex), sent with their companion lines in the
// chosen embosser's byte stream through the output channel. The channel is
// ended and closed on every path out of the run.
class BraillePrintJob {
public:
    // All references outlive the job; `fontPrinter` may be null when the
    // Emprint family is not offered. `owner` owns the question between the
    // sides, as the platform's handle value.
    BraillePrintJob(const SuperProfile& appSettings, RawSpooler& spooler, EmbosserChannel& channel,
                    std::uintptr_t owner, BrailleFontPrinter* fontPrinter = nullptr,
                    InkStripRenderer* renderer = nullptr);
    ~BraillePrintJob();
    BraillePrintJob(const BraillePrintJob&) = delete;
    BraillePrintJob& operator=(const BraillePrintJob&) = delete;

    // Prints pages firstPage to lastPage that the print file holds, `copies`
    // times, to `printerName` (Shift_JIS), with L lines of C cells a page.
    PrintOutcome run(int copies, const std::u16string& braillePath, const std::u16string& inkPath, int firstPage,
                     int lastPage, const std::string& printerName, int L, int C);

    // The printing window's abort button: the run stops before its next
    // page or line. May be called from the message loop while the run waits.
    void abort() { abortFlag = true; }
    bool isAborted() const { return abortFlag; }

    // The printer type of the last run (type 25 is printed as type 0).
    int printerType() const { return type; }

private:
    PrintOutcome printFile(EmbosserStream& stream, const std::u16string& braillePath,
                           const std::u16string& inkPath, int L, int C, int S, int copies, int P);
    bool takeLine(EmbosserStream& stream, std::string& line, int S, FileInkLines& ink, int sideFlag, int L, int C,
                  int P);
    static void skipInkLine(FileInkLines& ink);

    const SuperProfile& settings;
    RawSpooler& spooler;
    EmbosserChannel& channel;
    std::uintptr_t owner;
    BrailleFontPrinter* fontPrinter;
    InkStripRenderer* renderer;
    int type = 0;
    std::atomic<bool> abortFlag{false};
};

// The document's print command, once its print file is written (the
// pages asked, from the document's `.dyx` writer): copies the lines of the
// print file's ink section (between "@text" and "@endtext") into the ink
// file that the job reads beside it. False when either file cannot be opened.
bool splitInkSection(const std::u16string& printPath, const std::u16string& inkPath);

// The test print's files: up to 4 framed pages of the pattern file as a
// print file (`brailleOut`) and its companion ink or kana lines
// (`inkOut`). `pages` is bounded to 1 to 4. False when L is 60 or more, C
// is 80 or more, a pattern line is 80 bytes or longer, or a file cannot be
// read or written.
bool makeTestPrintFiles(const std::u16string& patternPath, const std::u16string& brailleOut,
                        const std::u16string& inkOut, int pages, int L, int C, bool kanaLine);

#endif
