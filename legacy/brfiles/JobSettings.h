#ifndef LEGACY_BRFILES_JOBSETTINGS_H
#define LEGACY_BRFILES_JOBSETTINGS_H

// Everything a batch conversion does is set here: by options on the
// command line, by option lines of configuration files and, for some
// layout and code settings, by "$" commands inside the text.

#include <cstdint>
#include <string>
#include <vector>

namespace legacy {

// File and device types, the same numbers throughout the batch converter.
enum FileType {
    KanjiText = 1,
    HiraganaText = 2,
    KatakanaText = 3,
    StandardBraille = 4,
    LowerStandardBraille = 5,
    BaseFile = 6,
    DyxFile = 7,
    Ld2File = 8,
    NabccFile = 9,
    BetFile = 10,
    BesFile = 11,
    Ld3File = 12,
    PrinterOutput = 18,
    SerialOutput = 19,
};

enum Sides { SingleSided = 1, DoubleSided = 2, FrontSide = 3, BackSide = 4, Simultaneous = 5 };
enum Parity { NoParity = 0, OddParity = 1, EvenParity = 2 };

inline bool isDevice(int type) { return type == PrinterOutput || type == SerialOutput; }
inline bool isBrailleFile(int type) { return type >= BaseFile && type <= Ld3File; }
inline bool isLdType(int type) { return type == Ld2File || type == Ld3File; }
inline bool isBetForm(int type) { return type == BetFile || type == BesFile; }

// The layout values that "$" commands change for the lines that follow.
struct LayoutValues {
    int charsPerLine = 32;
    int indentation = 0;
    int tabOffset = -1; // none
    bool rightAlign = false;
};

struct JobSettings {
    std::string inputPath;
    std::string outputPath;
    std::string infoPath;
    bool inputNamed = false;  // by -in=
    bool outputNamed = false; // by -out=
    bool infoOut = false;     // the dyx information file is written
    bool infoIn = false;      // and read
    int inputType = KanjiText;
    int outputType = PrinterOutput;
    int brailleCode = 8;
    LayoutValues layout;
    int linesPerPage = 0; // unset
    bool pageNumbers = true;
    int firstPageNumber = 1;
    bool relayout = false;
    int model = 1;
    int formLength = 0;
    int copies = 1;
    int sides = SingleSided;
    int startPage = 0; // unset
    int endPage = 999;
    int printerPort = 0; // 0 the spooler, -1 the spooler printer named by -od, 1-3 lpt1-lpt3
    int serialIndex = 0; // com1-com4
    std::string printerName;
    int serialSpeed = 9600;
    int parity = NoParity;
    int dataBits = 8;
    int stopBits = 1;
    bool keepDevice = false;
    bool skipConfirmations = true;
    bool windowHidden = true;
    bool windowMinimised = false;
    bool endMessages = false;
    std::uint64_t callerWindow = 0;
    int configNumber = 0;
    bool textCommands = false;
    bool layoutAnalysis = false;
    bool lineJoining = false;
    bool tagFilter = false;
    bool halfSpaceDeletion = false;
    bool fullSpaceDeletion = false;
    bool lowerCaseOutput = false; // every "@" to "^" written 32 higher
    int sidePauseCount = 0;       // the copies of a double-sided job, one pause each

    // What "$" commands set for the lines to come, and the values that
    // hold for the next line only.
    LayoutValues pending;
    int oneLineTab = -1;
    bool oneLineRight = false;
};

// The arguments of a command line (without the program's name): blanks
// separate them except inside double quotes, which are removed.
std::vector<std::string> splitCommandLine(const std::string& text);

// Applies one option; text that is no option is ignored.
void parseOption(JobSettings* settings, const std::string& option);

// Reads a configuration file of option lines (";" begins a comment);
// false when the file cannot be opened.
bool readConfigFile(JobSettings* settings, const std::string& path);

// The configuration file chosen on the command line, then the options of
// every argument but the first. True when a file chosen by -cfg or -cfg=
// was read.
bool selectConfigFiles(JobSettings* settings, const std::vector<std::string>& arguments,
                       const std::string& defaultConfigPath);

// The files read after the command line: the default file when the input
// name is the only argument, then the numbered file "vrn<n>.cfg" of the
// current folder when one was chosen.
void readLaterConfigFiles(JobSettings* settings, size_t argumentCount, const std::string& defaultConfigPath);

// Types by name: the extension of an input name (1 for any other), and an
// output name classified into the output type and device port.
int inputTypeForName(const std::string& name);
void outputTypeForName(JobSettings* settings, const std::string& name);

// The settings that follow from the input, output and sides.
void applyDerivedSettings(JobSettings* settings);

// A "$" command found in the text (with or without its "$"); any command
// switches in-text commands on.
void parseTextCommand(JobSettings* settings, const std::string& command);
// At the start of each copy: the pending values from the current ones.
void startTextCommands(JobSettings* settings);
// After each piece of text: the current values from the pending ones.
void takePendingLayout(JobSettings* settings);

} // namespace legacy

#endif
