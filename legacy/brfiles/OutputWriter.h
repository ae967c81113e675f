#ifndef LEGACY_BRFILES_OUTPUTWRITER_H
#define LEGACY_BRFILES_OUTPUTWRITER_H

// The bytes a batch conversion writes into its output: the header of each
// braille file format, the bytes before and after each line and page, the
// end marks, the page count written back at the end, and the control
// strings and page blocks of the embossers.

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/OutputSink.h"

#include <string>

namespace legacy {

struct CalendarDay {
    int year;
    int month;
    int day;
};

class OutputWriter {
public:
    // The writer reads the settings as they stand at each call; the sink
    // stays the caller's.
    OutputWriter(const JobSettings& settings, OutputSink* sink);

    int type() const { return settings.outputType; }
    bool device() const { return isDevice(settings.outputType); }

    // The header of the output type (none for text and devices).
    bool writeHeader(const CalendarDay& today);

    // Every output text goes through here: with lower-case output the
    // bytes "@" to "^" are written 32 higher; an empty text writes nothing.
    bool writeText(const std::string& text);
    // Binary fields, as they are.
    bool writeBytes(const std::string& bytes);

    // One laid-out line of a braille file, coded for the format, with the
    // bytes that open a page (page is its number from 1) or a line. A BES
    // line carries its indentation encoded.
    bool writeFileLine(const std::string& line, int page, bool pageFirst, int besIndentation);

    // After the last line (lineNumber of lpp written on the last page).
    bool finishOutput(int lineNumber, bool infoWritten);
    // The number of pages written into the header (and for BES the length
    // of the last page record).
    bool writePageCount(int pages);

    // Devices.
    bool sendSetup();
    bool sendBackSide();
    bool pageFeed();
    bool sendEnd();
    // The kana (or ink) and braille lines of a page of models 17 and 18,
    // sent with the page feed.
    void collectLines(const std::string& kana, const std::string& braille);

private:
    bool pageBlock();

    const JobSettings& settings;
    OutputSink* sink;
    long besRecord;     // where the current BES page record begins; -1 before the first
    int besIndentation; // the indentation last encoded on this page
    std::string kanaPage;
    std::string braillePage;
};

// The four-digit page field of BASE and NABCC files ("0000" for 0 or less).
std::string fourDigitField(int value);

} // namespace legacy

#endif
