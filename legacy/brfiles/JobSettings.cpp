/*
 * Turns command-line options, configuration files, file names and commands inside the text into
 * one JobSettings object. Options from the command line and from files go through parseOption and
 * its table, where the first match wins and a later option overrides an earlier one.
 * selectConfigFiles comes first, then readLaterConfigFiles, which needs the configuration number
 * the first has set; applyDerivedSettings fills in what was left open once the options are known.
 * Commands in the text change a pending layout that startTextCommands prepares and
 * takePendingLayout puts into force, while their code and space settings act at once.
 */
#include "legacy/brfiles/JobSettings.h"

#include "legacy/brfiles/KanaTables.h"

#include <cstdio>
#include <cstring>

namespace legacy {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool sameNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Also true when both are equal; the option then has an empty argument.
bool startsNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The leading decimal digits of an argument; anything else reads as 0.
// Nine digits at most, so that no value overflows.
long number(const std::string& s, size_t from = 0) {
    // With no digit at the start the result is 0, so callers whose range begins above 0 ignore a
    // missing number. "40x" reads as 40.
    long v = 0;
    for (size_t i = from; i < s.size() && i < from + 9 && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

bool inRange(long v, long lo, long hi) { return v >= lo && v <= hi; }

// Whole needs the option to equal the name, so its argument is empty; Prefix takes what follows
// the name as the argument.
enum Match { Whole, Prefix };

// One row of the option table. The handler checks its own argument and leaves the settings alone
// when the value does not fit.
struct Option {
    const char* name;
    Match match;
    void (*apply)(JobSettings& s, const std::string& argument);
};

// Reads a speed, then optionally a parity letter, data bits and stop bits: "9600n81" gives 9600,
// no parity, 8 data bits and 1 stop bit. Without leading digits nothing changes.
void setSerial(JobSettings& s, const std::string& a) {
    size_t i = 0;
    while (i < a.size() && a[i] >= '0' && a[i] <= '9')
        ++i;
    if (i == 0)
        return;
    s.serialSpeed = static_cast<int>(number(a));
    char c = lower(i < a.size() ? a[i] : 0);
    // Speed alone is enough. The three characters after it count only together, so "9600n8" sets
    // the speed and leaves the parity and both bit counts as they were.
    if (!(c >= 'a' && c <= 'z') || a.size() - i < 3)
        return;
    // Another letter keeps the parity but still lets the two digits after it be read.
    if (c == 'n')
        s.parity = NoParity;
    else if (c == 'o')
        s.parity = OddParity;
    else if (c == 'e')
        s.parity = EvenParity;
    if (a[i + 1] == '7' || a[i + 1] == '8')
        s.dataBits = a[i + 1] - '0';
    if (a[i + 2] == '1' || a[i + 2] == '2')
        s.stopBits = a[i + 2] - '0';
}

// A printer name with "@" for the blanks a command line cannot carry.
void setNamedPrinter(JobSettings& s, const std::string& a) {
    s.outputType = PrinterOutput;
    // -1 marks a printer chosen by name instead of by port number; outputTypeForName keeps this
    // mark when the output is called "prn".
    s.printerPort = -1;
    std::string name;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(a[i]);
        // A two-byte character is copied whole, because in Shift_JIS its second byte can be 0x40,
        // the code of "@", and must not become a blank. A lead byte at the very end has no partner
        // and is copied alone.
        if (isLeadByte(c) && i + 1 < a.size()) {
            name.append(a, i, 2);
            ++i;
        } else {
            name += c == '@' ? ' ' : static_cast<char>(c);
        }
    }
    s.printerName = name;
}

// The macros make lambdas without captures, which convert to the plain function pointers the table
// holds. They are undefined again after the table.
#define SET(field, value) [](JobSettings& s, const std::string&) { s.field = value; }
#define TYPE_IN(t) [](JobSettings& s, const std::string&) { s.inputType = t; }
#define TYPE_OUT(t) [](JobSettings& s, const std::string&) { s.outputType = t; }
#define CODE(c) [](JobSettings& s, const std::string&) { s.brailleCode = c; }
#define MODEL(m) [](JobSettings& s, const std::string&) { s.model = m; }
#define SIDES(n) [](JobSettings& s, const std::string&) { s.sides = n; }
// Accepts the option and changes nothing.
#define IGNORED [](JobSettings&, const std::string&) {}

// In the order they are tried: a longer option before its shorter prefix.
const Option kOptions[] = {
    {"-prn", Whole, SET(keepDevice, true)},
    {"-bak", Whole, IGNORED},
    {"-edi", Whole, IGNORED},
    {"-mute", Whole, IGNORED},
    {"-skip", Whole, SET(skipConfirmations, true)},
    {"-key", Whole, SET(skipConfirmations, false)},
    {"-win", Whole, SET(windowHidden, false)},
    {"-wmin", Whole, SET(windowMinimised, true)},
    {"-wno", Whole, SET(windowHidden, true)},
    {"-mes", Whole, SET(endMessages, true)},
    {"-hwnd", Prefix,
     [](JobSettings& s, const std::string& a) {
         std::uint64_t v = 0;
         // Nineteen digits at most: the largest such number still fits in 64 unsigned bits, while
         // twenty digits could overflow. number() stops at nine, which is too few for a 64-bit
         // handle.
         for (size_t i = 0; i < a.size() && i < 19 && a[i] >= '0' && a[i] <= '9'; ++i)
             v = v * 10 + static_cast<unsigned>(a[i] - '0');
         s.callerWindow = v;
     }},
    {"-pname", Prefix, [](JobSettings& s, const std::string& a) { s.printerName = a; }},
    {"-s", Prefix, setSerial},
    {"-cfg1", Whole, SET(configNumber, 1)},
    {"-cfg2", Whole, SET(configNumber, 2)},
    {"-cfg3", Whole, SET(configNumber, 3)},
    {"-in=", Prefix,
     [](JobSettings& s, const std::string& a) {
         s.inputPath = a;
         // Recorded apart from the path, so an option given with an empty path still counts as
         // given.
         s.inputNamed = true;
     }},
    {"-out=", Prefix,
     [](JobSettings& s, const std::string& a) {
         s.outputPath = a;
         s.outputNamed = true;
     }},
    {"-eilout=", Prefix,
     [](JobSettings& s, const std::string& a) {
         s.infoPath = a;
         // This option and "-eilin=" share one path, so the later of the two sets it, while each
         // has its own flag.
         s.infoOut = true;
     }},
    {"-eilin=", Prefix,
     [](JobSettings& s, const std::string& a) {
         s.infoPath = a;
         s.infoIn = true;
     }},
    {"-iz", Whole, TYPE_IN(KanjiText)},
    {"-ih", Whole, TYPE_IN(HiraganaText)},
    {"-ik", Whole, TYPE_IN(KatakanaText)},
    {"-ib1", Whole, TYPE_IN(StandardBraille)},
    {"-ib2", Whole, TYPE_IN(BaseFile)},
    {"-ib3", Whole, TYPE_IN(Ld2File)},
    {"-ib4", Whole, TYPE_IN(NabccFile)},
    {"-ib5", Whole, TYPE_IN(BetFile)},
    {"-ib7", Whole, TYPE_IN(BesFile)},
    {"-ib8", Whole, TYPE_IN(Ld3File)},
    {"-ib9", Whole, TYPE_IN(DyxFile)},
    {"-oh", Whole, TYPE_OUT(HiraganaText)},
    {"-ok", Whole, TYPE_OUT(KatakanaText)},
    {"-ob1", Whole, TYPE_OUT(StandardBraille)},
    {"-ob2", Whole, TYPE_OUT(BaseFile)},
    {"-ob3", Whole, TYPE_OUT(Ld2File)},
    {"-ob4", Whole, TYPE_OUT(NabccFile)},
    {"-ob5", Whole, TYPE_OUT(BetFile)},
    {"-ob7", Whole, TYPE_OUT(BesFile)},
    {"-ob8", Whole, TYPE_OUT(Ld3File)},
    {"-ob9", Whole, TYPE_OUT(DyxFile)},
    {"-op", Whole,
     [](JobSettings& s, const std::string&) {
         s.outputType = PrinterOutput;
         s.printerPort = 0;
     }},
    {"-od", Prefix, setNamedPrinter},
    {"-op", Prefix,
     [](JobSettings& s, const std::string& a) {
         s.outputType = PrinterOutput;
         // Just one digit counts: "-op2" gives port index 1, while "-op12" and "-op7" fall back to
         // index 0.
         long n = a.size() == 1 ? number(a) : 0;
         s.printerPort = inRange(n, 1, 3) ? static_cast<int>(n - 1) : 0;
     }},
    {"-oa", Whole,
     [](JobSettings& s, const std::string&) {
         s.outputType = SerialOutput;
         s.serialIndex = 0;
     }},
    {"-oa", Prefix,
     [](JobSettings& s, const std::string& a) {
         s.outputType = SerialOutput;
         // The same scheme with four ports: "-oa3" gives index 2, anything outside 1 to 4 gives
         // index 0.
         long n = a.size() == 1 ? number(a) : 0;
         s.serialIndex = inRange(n, 1, 4) ? static_cast<int>(n - 1) : 0;
     }},
    {"-eg1", Whole, CODE(1)},
    {"-eg2", Whole, CODE(2)},
    {"-ek1", Whole, CODE(7)},
    {"-ek2", Whole, CODE(8)},
    {"-ej1", Whole, CODE(3)},
    {"-ej2", Whole, CODE(4)},
    {"-en1", Whole, CODE(5)},
    {"-en2", Whole, CODE(6)},
    {"-ex", Whole, CODE(0)},
    {"-em", Whole, CODE(9)},
    {"-fc", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         // A value outside the range is dropped, not clamped: "-fc120" keeps the earlier line
         // length.
         if (inRange(n, 10, 100))
             s.layout.charsPerLine = static_cast<int>(n);
     }},
    {"-fl", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         if (inRange(n, 10, 100))
             s.linesPerPage = static_cast<int>(n);
     }},
    {"-fnx", Whole, SET(pageNumbers, true)},
    {"-fn", Whole, SET(pageNumbers, false)},
    {"-fp-", Prefix,
     [](JobSettings& s, const std::string& a) {
         // Counts down from 1, so that "-fp-1" means 0 and "-fp-3" means -2. This entry has to
         // stand before "-fp", which would take "-3" as its argument, read it as 0 and ignore it.
         long n = number(a);
         if (inRange(n, 1, 999))
             s.firstPageNumber = static_cast<int>(1 - n);
     }},
    {"-fp", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         if (!a.empty() && inRange(n, 1, 999))
             s.firstPageNumber = static_cast<int>(n);
     }},
    {"-fi", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         // The limit depends on the line length known at this moment, so "-fc" has to come before
         // "-fi" to count. With 32 characters per line the indentation may be 0 to 27. A missing
         // number reads as 0 and removes the indentation.
         if (inRange(n, 0, s.layout.charsPerLine - 5))
             s.layout.indentation = static_cast<int>(n);
     }},
    {"-ffx", Whole, SET(relayout, false)},
    {"-ff", Whole, SET(relayout, true)},
    {"-b1", Whole, MODEL(1)},
    {"-b2", Whole, MODEL(2)},
    {"-b3", Whole, MODEL(3)},
    {"-b4", Whole, MODEL(4)},
    {"-b5", Whole, MODEL(5)},
    {"-b6", Whole, MODEL(6)},
    {"-b7", Whole, MODEL(7)},
    {"-b8", Whole, MODEL(8)},
    {"-b9", Whole, MODEL(9)},
    {"-ba", Whole, MODEL(10)},
    {"-bb", Whole, MODEL(11)},
    {"-bc", Whole, MODEL(12)},
    {"-bd", Whole, MODEL(13)},
    {"-be", Whole, MODEL(14)},
    {"-bf", Whole, MODEL(15)},
    {"-bg", Whole, MODEL(16)},
    {"-bh", Whole, MODEL(17)},
    {"-bi", Whole, MODEL(18)},
    {"-pl", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         if (inRange(n, 10, 15))
             s.formLength = static_cast<int>(n);
     }},
    {"-ps", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         // Starts at 2, so "-ps1" changes nothing and does not undo an earlier count.
         if (inRange(n, 2, 999))
             s.copies = static_cast<int>(n);
     }},
    {"-pt", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         if (inRange(n, 1, 999))
             s.startPage = static_cast<int>(n);
     }},
    {"-pe", Prefix,
     [](JobSettings& s, const std::string& a) {
         long n = number(a);
         if (inRange(n, 1, 999))
             s.endPage = static_cast<int>(n);
     }},
    {"-pi1", Whole, IGNORED},
    {"-pi2", Whole, IGNORED},
    {"-pi3", Whole, IGNORED},
    {"-pb1", Whole, SIDES(SingleSided)},
    {"-pb2", Whole, SIDES(DoubleSided)},
    {"-pb3", Whole, SIDES(FrontSide)},
    {"-pb4", Whole, SIDES(BackSide)},
    {"-pb5", Whole, SIDES(Simultaneous)},
    {"-adx", Whole, SET(textCommands, false)},
    {"-ad", Whole, SET(textCommands, true)},
    {"-arx", Whole, SET(lineJoining, false)},
    {"-ar", Whole, SET(lineJoining, true)},
    {"-ajx", Whole, SET(layoutAnalysis, false)},
    {"-aj", Whole, SET(layoutAnalysis, true)},
    {"-aux", Whole, SET(tagFilter, false)},
    {"-au", Whole, SET(tagFilter, true)},
    {"-ahx", Whole, SET(halfSpaceDeletion, false)},
    {"-ah", Whole, SET(halfSpaceDeletion, true)},
    {"-azx", Whole, SET(fullSpaceDeletion, false)},
    {"-az", Whole, SET(fullSpaceDeletion, true)},
};

#undef SET
#undef TYPE_IN
#undef TYPE_OUT
#undef CODE
#undef MODEL
#undef SIDES
#undef IGNORED

// A command inside the text. The value is the number right after the name, or 0 when there is
// none.
struct TextCommand {
    const char* name;
    void (*apply)(JobSettings& s, long value);
};

// A lasting tab or right alignment cancels one still waiting for a single line; -1 stands for no
// tab.
void clearOneLine(JobSettings& s) {
    s.oneLineTab = -1;
    s.oneLineRight = false;
}

// In the order they are tried; names are matched on their prefix.
const TextCommand kTextCommands[] = {
    {"$eg1", [](JobSettings& s, long) { s.brailleCode = 1; }},
    {"$eg2", [](JobSettings& s, long) { s.brailleCode = 2; }},
    {"$ej1", [](JobSettings& s, long) { s.brailleCode = 3; }},
    {"$ej2", [](JobSettings& s, long) { s.brailleCode = 4; }},
    {"$en1", [](JobSettings& s, long) { s.brailleCode = 5; }},
    {"$en2", [](JobSettings& s, long) { s.brailleCode = 6; }},
    {"$ek1", [](JobSettings& s, long) { s.brailleCode = 7; }},
    {"$ek2", [](JobSettings& s, long) { s.brailleCode = 8; }},
    {"$em", [](JobSettings& s, long) { s.brailleCode = 9; }},
    {"$ex", [](JobSettings& s, long) { s.brailleCode = 0; }},
    {"$fc",
     [](JobSettings& s, long n) {
         if (inRange(n, 10, 100))
             s.pending.charsPerLine = static_cast<int>(n);
     }},
    {"$fi",
     [](JobSettings& s, long n) {
         // Checked against the pending line length, so a "$fc" earlier in the text already counts
         // here although it is not yet in force.
         if (inRange(n, 0, s.pending.charsPerLine - 5))
             s.pending.indentation = static_cast<int>(n);
     }},
    {"$ft",
     [](JobSettings& s, long n) {
         // With 32 characters per line, offsets 0 to 29 pass; a larger one leaves the earlier tab
         // and alignment in place. "$ft" without a number sets offset 0, which is a tab and not
         // the absence of one.
         if (!inRange(n, 0, s.pending.charsPerLine - 3))
             return;
         s.pending.tabOffset = static_cast<int>(n);
         // Tab and right alignment exclude each other, so setting one drops the other.
         s.pending.rightAlign = false;
         clearOneLine(s);
     }},
    {"$@ft",
     [](JobSettings& s, long n) {
         if (!inRange(n, 0, s.pending.charsPerLine - 3))
             return;
         s.oneLineTab = static_cast<int>(n);
         // The lasting tab goes as well: after the one line the layout returns to no tab, not to
         // the tab set before.
         s.pending.tabOffset = -1;
         s.pending.rightAlign = false;
     }},
    {"$fr",
     [](JobSettings& s, long) {
         s.pending.rightAlign = true;
         s.pending.tabOffset = -1;
         clearOneLine(s);
     }},
    {"$@fr",
     [](JobSettings& s, long) {
         // Holds for one takePendingLayout call, which clears it; the lasting tab and alignment
         // are dropped here and do not come back afterwards.
         s.oneLineRight = true;
         s.pending.tabOffset = -1;
         s.pending.rightAlign = false;
     }},
    {"$fd",
     [](JobSettings& s, long) {
         s.pending.tabOffset = -1;
         s.pending.rightAlign = false;
     }},
    {"$ahx", [](JobSettings& s, long) { s.halfSpaceDeletion = false; }},
    {"$azx", [](JobSettings& s, long) { s.fullSpaceDeletion = false; }},
    {"$ah", [](JobSettings& s, long) { s.halfSpaceDeletion = true; }},
    {"$az", [](JobSettings& s, long) { s.fullSpaceDeletion = true; }},
};

std::string extensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: "a.b/text" has no extension. The result
    // keeps its dot and is in lower case, as the type table expects.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = lower(c);
    return ext;
}

} // namespace

// Splits at blanks outside quotes and drops the quotes themselves, which may stand in the middle
// of an argument: -in="a b" becomes the single argument -in=a b. An unclosed quote runs to the end
// of the text.
std::vector<std::string> splitCommandLine(const std::string& text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    // Tells a started argument from none: a pair of quotes with nothing inside gives an empty
    // argument, while several blanks in a row give nothing.
    bool any = false;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (c == ' ' && !inQuotes) {
            if (any)
                arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.push_back(current);
    return arguments;
}

// The first matching row is applied and ends the search, so the order of the table decides between
// overlapping names. An option that matches no row is ignored without a message.
void parseOption(JobSettings* settings, const std::string& option) {
    for (const Option& o : kOptions) {
        if (o.match == Whole ? sameNoCase(option, o.name) : startsNoCase(option, o.name)) {
            o.apply(*settings, option.substr(std::strlen(o.name)));
            return;
        }
    }
}

// Applies one option per line, over whatever the settings already hold. A line is not split at
// blanks and quotes stay in it, so a path with blanks needs no quoting here.
bool readConfigFile(JobSettings* settings, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string line;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n')
            line += static_cast<char>(c);
        // Noted before the line is parsed, so that a last line without a line end is still
        // applied.
        more = c != EOF;
        // The files are written as text on the other side.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Empty lines and lines starting with a semicolon carry no option.
        if (line.empty() || line[0] == ';')
            continue;
        parseOption(settings, line);
    }
    std::fclose(f);
    return true;
}

// Applies the chosen configuration file, then "vrn.$$$", then the arguments, so that the command
// line overrides both files. The result tells only whether the file chosen with "-cfg" was read,
// not whether "vrn.$$$" was.
bool selectConfigFiles(JobSettings* settings, const std::vector<std::string>& arguments,
                       const std::string& defaultConfigPath) {
    bool useFile = false;
    std::string file;
    bool dollarFile = false;
    for (const std::string& a : arguments) {
        // The last of these options decides: "-cfg=a -ign" reads no file here, "-ign -cfg=a" reads
        // a. The numbered forms are tested first because the plain "-cfg" below would match them
        // too; their files are read by readLaterConfigFiles.
        if (startsNoCase(a, "-cfg1") || startsNoCase(a, "-cfg2") || startsNoCase(a, "-cfg3") ||
            startsNoCase(a, "-ign")) {
            useFile = false;
        } else if (startsNoCase(a, "-cfg=")) {
            useFile = true;
            file = a.substr(5);
        } else if (startsNoCase(a, "-cfg")) {
            useFile = true;
            file = defaultConfigPath;
        } else if (startsNoCase(a, "-$$$")) {
            dollarFile = true;
        }
    }
    bool read = useFile && readConfigFile(settings, file);
    if (dollarFile)
        readConfigFile(settings, "vrn.$$$");
    // Element 0 is the program name and is not an option.
    for (size_t i = 1; i < arguments.size(); ++i)
        parseOption(settings, arguments[i]);
    return read;
}

// Runs after selectConfigFiles, so what these files set overrides the command line.
void readLaterConfigFiles(JobSettings* settings, size_t argumentCount, const std::string& defaultConfigPath) {
    // A count of 1 is the program name alone, a start without options.
    if (argumentCount == 1)
        readConfigFile(settings, defaultConfigPath);
    // Tested after the default file has been read, because that file may itself choose a number
    // through "-cfg1" to "-cfg3".
    if (settings->configNumber >= 1 && settings->configNumber <= 3) {
        char name[16];
        std::snprintf(name, sizeof name, "vrn%d.cfg", settings->configNumber);
        readConfigFile(settings, name);
    }
}

// Decides by the extension alone, ignoring case; a name with no extension or an unlisted one is
// taken as kanji text.
int inputTypeForName(const std::string& name) {
    static const struct {
        const char* ext;
        int type;
    } kTypes[] = {
        {".hra", HiraganaText}, {".kta", KatakanaText}, {".brl", StandardBraille}, {".blt", LowerStandardBraille},
        {".bse", BaseFile},     {".ble", Ld2File},      {".nab", NabccFile},       {".bet", BetFile},
        {".bes", BesFile},      {".ld", Ld3File},       {".dyx", DyxFile},
    };
    std::string ext = extensionOf(name);
    for (const auto& t : kTypes)
        if (ext == t.ext)
            return t.type;
    return KanjiText;
}

void outputTypeForName(JobSettings* s, const std::string& name) {
    // A file name replaces a device chosen by an earlier option, unless "-prn" asked to keep the
    // device. Standard braille is then the type for names that say nothing more.
    if (isDevice(s->outputType) && !s->keepDevice)
        s->outputType = StandardBraille;
    int type = inputTypeForName(name);
    // KanjiText here means that the extension said nothing, so only then is the name compared with
    // the device names.
    if (type > KanjiText) {
        s->outputType = type;
    } else if (sameNoCase(name, "prn")) {
        s->outputType = PrinterOutput;
        // -1 means that a printer was chosen by name, and "prn" must not turn it back into a port.
        if (s->printerPort != -1)
            s->printerPort = 0;
    } else if (sameNoCase(name, "lpt1") || sameNoCase(name, "lpt2") || sameNoCase(name, "lpt3")) {
        s->outputType = PrinterOutput;
        s->printerPort = name[3] - '0';
    } else if (sameNoCase(name, "aux") || sameNoCase(name, "com1")) {
        s->outputType = SerialOutput;
        s->serialIndex = 0;
    } else if (sameNoCase(name, "com2") || sameNoCase(name, "com3") || sameNoCase(name, "com4")) {
        s->outputType = SerialOutput;
        // The index counts from 0: "com3" gives 2, the same as "-oa3".
        s->serialIndex = name[3] - '1';
    }
    // The lower-case form is not an output type of its own; it becomes standard braille plus a
    // flag.
    if (s->outputType == LowerStandardBraille) {
        s->outputType = StandardBraille;
        s->lowerCaseOutput = true;
    }
}

// Run this once per job, after the options are in: a second run would double the copies of a
// double-sided job again and shift the first page number again for a start page above 1.
void applyDerivedSettings(JobSettings* s) {
    const bool device = isDevice(s->outputType);
    if (!device)
        s->model = 1;
    // 0 means that no page length was given. The sides from DoubleSided to BackSide get 18 lines,
    // others 22; a length set by an option is kept.
    if (s->linesPerPage == 0)
        s->linesPerPage = s->sides >= DoubleSided && s->sides <= BackSide ? 18 : 22;
    if (s->sides == DoubleSided) {
        // The count as asked for is saved before the doubling: 3 copies give a pause count of 3
        // and 6 passes.
        s->sidePauseCount = s->copies;
        s->copies *= 2;
    }
    // 0 means not given; a back-side job begins with page 2, the first even page.
    if (s->startPage == 0)
        s->startPage = s->sides == BackSide ? 2 : 1;
    if (s->sides == BackSide)
        s->firstPageNumber = 1;
    // Moves the number back to what page 1 would carry, so that the start page gets the number
    // asked for: first number 10 with start page 3 gives 8, and counting 8, 9, 10 reaches page 3.
    s->firstPageNumber -= s->startPage - 1;
    // Uses the order of the type constants: input types above KatakanaText take no text commands,
    // nor do jobs that write kana text.
    if (s->inputType > KatakanaText || s->outputType == HiraganaText || s->outputType == KatakanaText)
        s->textCommands = false;
    // The clean-up steps for print text apply to kanji text input alone, so options that turned
    // them on are overruled for other input.
    if (s->inputType != KanjiText) {
        s->halfSpaceDeletion = false;
        s->fullSpaceDeletion = false;
        s->tagFilter = false;
        s->lineJoining = false;
        s->layoutAnalysis = false;
    }
    // Copies, sides and page range belong to devices. Other output is written once, from page 1 to
    // 999, which is the highest page the options accept.
    if (!device) {
        s->model = 1;
        s->copies = 1;
        s->sides = SingleSided;
        s->startPage = 1;
        s->endPage = 999;
    }
}

// Takes a command with or without its dollar sign: "fc40" becomes "$fc40" and sets a pending line
// length of 40. Calling it turns text commands on even when no command matches.
void parseTextCommand(JobSettings* s, const std::string& command) {
    s->textCommands = true;
    std::string text = !command.empty() && command[0] == '$' ? command : "$" + command;
    for (const TextCommand& c : kTextCommands) {
        if (startsNoCase(text, c.name)) {
            c.apply(*s, number(text, std::strlen(c.name)));
            return;
        }
    }
}

// Call this before the first text command: the range checks use the pending line length, and
// without the copy takePendingLayout would replace the layout with stale values.
void startTextCommands(JobSettings* s) {
    s->pending = s->layout;
    s->oneLineTab = -1;
    s->oneLineRight = false;
}

// Puts the pending layout into force. One-line values take precedence and are used up: after
// "$@ft8" the first call sets tab 8, and the next sets -1, the pending value that command left
// behind.
void takePendingLayout(JobSettings* s) {
    s->layout.charsPerLine = s->pending.charsPerLine;
    s->layout.indentation = s->pending.indentation;
    if (s->oneLineTab >= 0) {
        s->layout.tabOffset = s->oneLineTab;
        s->oneLineTab = -1;
    } else {
        s->layout.tabOffset = s->pending.tabOffset;
    }
    if (s->oneLineRight) {
        s->layout.rightAlign = true;
        s->oneLineRight = false;
    } else {
        s->layout.rightAlign = s->pending.rightAlign;
    }
}

} // namespace legacy
