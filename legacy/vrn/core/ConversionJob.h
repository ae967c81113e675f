#ifndef LEGACY_VRN_CORE_CONVERSIONJOB_H
#define LEGACY_VRN_CORE_CONVERSIONJOB_H

// One run of the batch converter without its window: the checks and
// preparations before the job, then the job itself, which reads the input
// piece by piece, cleans and splits text, translates it through the engine
// and lays it out into the output.

#include "legacy/brfiles/BrailleFileReader.h"
#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/OutputWriter.h"
#include "legacy/vrn/core/JobFlags.h"
#include "legacy/vrn/core/JobHost.h"
#include "legacy/vrn/core/StatusScreen.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace legacy {

class FileSink;
class PageLayout;
class ParagraphJoiner;

struct JobEnvironment {
    std::string programFolder;   // where the pre-converters are, ending in a separator
    std::string temporaryFolder; // ending in a separator
    std::string processId;
    std::string defaultConfigPath;
    CalendarDay today{2026, 1, 1};
};

class ConversionJob {
public:
    ConversionJob(JobSettings* settings, const JobEnvironment& environment, JobHost* host, StatusScreen* screen,
                  JobFlags* flags);
    ~ConversionJob();

    // The preparations before the job thread starts. Empty when the job
    // can start, else the failure's dialog template (already shown through
    // the host when confirmations are not skipped); the files are closed
    // and temporary copies deleted then.
    std::string prepare(const std::vector<std::string>& arguments);

    // The job thread's body: converts, finishes and reports to the caller.
    // True when the job ended normally.
    bool run();

    const JobSettings& settings() const { return *s; }

private:
    std::string fail(const std::string& dialog);
    bool openInput();
    bool readBrailleHeader();
    bool shortcut(bool* done);
    bool convertPass();
    bool nextPiece(std::string* piece, bool* lineStart);
    bool readTextLine(std::string* line);
    bool emitPiece(const std::string& piece, bool lineStart);
    bool layOut(const std::string& braille);
    void updateProgress();
    void closeAll();
    bool finish(bool ok);

    JobSettings* s;
    JobEnvironment env;
    JobHost* host;
    StatusScreen* screen;
    JobFlags* flags;

    std::string inputPath;       // what is read (a pre-converted or LD2 copy perhaps)
    std::vector<std::string> deleteAtEnd;
    std::string ld2Output;       // the LD2 data of an LD3 output
    std::string textInput;       // the whole text input
    size_t textPos = 0;
    BrailleFileReader braille;
    std::unique_ptr<FileSink> output;
    std::unique_ptr<OutputWriter> writer;
    std::unique_ptr<PageLayout> layout;
    std::unique_ptr<ParagraphJoiner> joiner;
    int requestedOutput = 0; // before an LD3 output becomes its LD2 data
    std::string pendingCommand;
    std::string pendingRest;
    std::string held;
    int heldCode = 0;
    int percent = -1;
};

} // namespace legacy

#endif
