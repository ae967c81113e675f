/*
 * Checks how the settings of a braille job are built up and then adjusted. Options from a command
 * line or a configuration file are applied one at a time to a JobSettings that starts from its
 * defaults, so a later one overrides an earlier one and a range check uses the values held at that
 * moment. File names can also settle the input and output types, and applyDerivedSettings works on
 * the result once the options are in. Commands inside the text go another way: their layout
 * changes wait in a pending copy until takePendingLayout makes them current.
 */
#include "legacy/brfiles/JobSettings.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace legacy;

namespace {

// Applies the options to fresh defaults in the order given, which matters: "-fi30" before "-fc40"
// is checked against 32 cells and refused, after it against 40 cells and accepted.
JobSettings withOptions(const std::vector<std::string>& options) {
    JobSettings s;
    for (const std::string& o : options)
        parseOption(&s, o);
    return s;
}

TEST(JobSettings, Defaults) {
    JobSettings s;
    EXPECT_EQ(s.inputType, KanjiText);
    EXPECT_EQ(s.outputType, PrinterOutput);
    EXPECT_EQ(s.brailleCode, 8);
    EXPECT_EQ(s.layout.charsPerLine, 32);
    // Zero means that no count was chosen; applyDerivedSettings then fills in 18 or 22.
    EXPECT_EQ(s.linesPerPage, 0);
    EXPECT_TRUE(s.pageNumbers);
    EXPECT_EQ(s.endPage, 999);
    EXPECT_EQ(s.serialSpeed, 9600);
    EXPECT_TRUE(s.skipConfirmations);
    EXPECT_TRUE(s.windowHidden);
}

// Each case starts from the defaults, so a refused option shows as an unchanged default: 32 cells
// after "-fc9", indentation 0 after "-fi28". For -fp a positive number is taken as it is, while a
// negative one is turned into 1 - n, so "-fp-5" gives 1 - 5 = -4.
TEST(JobSettings, Options) {
    struct Case {
        std::vector<std::string> options;
        std::function<bool(const JobSettings&)> holds;
        const char* note;
    };
    const Case cases[] = {
        {{"-fc9"}, [](const JobSettings& s) { return s.layout.charsPerLine == 32; }, "below the range"},
        {{"-fc101"}, [](const JobSettings& s) { return s.layout.charsPerLine == 32; }, "above the range"},
        {{"-FC100"}, [](const JobSettings& s) { return s.layout.charsPerLine == 100; }, "100, any case"},
        {{"-fl20"}, [](const JobSettings& s) { return s.linesPerPage == 20; }, "lines per page"},
        {{"-fp-5"}, [](const JobSettings& s) { return s.firstPageNumber == -4; }, "1 - n"},
        {{"-fp0"}, [](const JobSettings& s) { return s.firstPageNumber == 1; }, "0 is ignored"},
        {{"-fp1000"}, [](const JobSettings& s) { return s.firstPageNumber == 1; }, "1000 is ignored"},
        {{"-fp"}, [](const JobSettings& s) { return s.firstPageNumber == 1; }, "no value"},
        {{"-fp7x"}, [](const JobSettings& s) { return s.firstPageNumber == 7; }, "leading digits"},
        {{"-fi27"}, [](const JobSettings& s) { return s.layout.indentation == 27; }, "up to 32 - 5"},
        {{"-fi28"}, [](const JobSettings& s) { return s.layout.indentation == 0; }, "past 32 - 5"},
        {{"-fi30", "-fc40"}, [](const JobSettings& s) { return s.layout.indentation == 0; }, "checked as read"},
        {{"-fc40", "-fi30"}, [](const JobSettings& s) { return s.layout.indentation == 30; }, "after -fc"},
        {{"-fn"}, [](const JobSettings& s) { return !s.pageNumbers; }, "page numbers off"},
        {{"-fn", "-fnx"}, [](const JobSettings& s) { return s.pageNumbers; }, "and on again"},
        {{"-ff"}, [](const JobSettings& s) { return s.relayout; }, "re-layout"},
        {{"-op"}, [](const JobSettings& s) { return s.outputType == 18 && s.printerPort == 0; }, "the spooler"},
        {{"-op1"}, [](const JobSettings& s) { return s.outputType == 18 && s.printerPort == 0; }, "1 the spooler"},
        {{"-op2"}, [](const JobSettings& s) { return s.printerPort == 1; }, "2 lpt1"},
        {{"-op3"}, [](const JobSettings& s) { return s.printerPort == 2; }, "3 lpt2"},
        {{"-op4"}, [](const JobSettings& s) { return s.printerPort == 0; }, "others the spooler"},
        {{"-oa"}, [](const JobSettings& s) { return s.outputType == 19 && s.serialIndex == 0; }, "COM1"},
        {{"-oa2"}, [](const JobSettings& s) { return s.serialIndex == 1; }, "COM2"},
        {{"-oa5"}, [](const JobSettings& s) { return s.outputType == 19 && s.serialIndex == 0; }, "5 is COM1"},
        {{"-odMy@Printer"},
         [](const JobSettings& s) { return s.outputType == 18 && s.printerPort == -1 && s.printerName == "My Printer"; },
         "a named spooler printer"},
        {{"-od\x83\x40@x"}, [](const JobSettings& s) { return s.printerName == "\x83\x40 x"; },
         "an @ inside a double-byte character stays"},
        {{"-pnameLP 1"}, [](const JobSettings& s) { return s.printerName == "LP 1" && s.outputType == 18; },
         "the printer name alone"},
        {{"-s9600e71"},
         [](const JobSettings& s) {
             // The letter after the speed is the parity, and the two digits behind it are the data
             // bits and the stop bits. With one digit missing, as in "-s9600e7", parity and data
             // bits both keep their defaults rather than being half set.
             return s.serialSpeed == 9600 && s.parity == EvenParity && s.dataBits == 7 && s.stopBits == 1;
         },
         "speed, parity, data and stop bits"},
        {{"-s4800O82"}, [](const JobSettings& s) { return s.parity == OddParity && s.stopBits == 2; }, "odd, 2"},
        {{"-s9600e7"},
         [](const JobSettings& s) { return s.serialSpeed == 9600 && s.parity == NoParity && s.dataBits == 8; },
         "too short for the rest: the speed only"},
        {{"-s2400"}, [](const JobSettings& s) { return s.serialSpeed == 2400; }, "the speed alone"},
        {{"-sx"}, [](const JobSettings& s) { return s.serialSpeed == 9600; }, "no digits: ignored"},
        {{"-hwnd123456"}, [](const JobSettings& s) { return s.callerWindow == 123456u; }, "caller window"},
        {{"-in=C:\\a.txt"}, [](const JobSettings& s) { return s.inputNamed && s.inputPath == "C:\\a.txt"; }, "in"},
        {{"-out=b.bes"}, [](const JobSettings& s) { return s.outputNamed && s.outputPath == "b.bes"; }, "out"},
        {{"-eilout=info"}, [](const JobSettings& s) { return s.infoOut && s.infoPath == "info"; }, "info out"},
        {{"-eilin=info"}, [](const JobSettings& s) { return s.infoIn && !s.infoOut; }, "info in"},
        {{"-ih"}, [](const JobSettings& s) { return s.inputType == 2; }, "hiragana input"},
        {{"-ib9"}, [](const JobSettings& s) { return s.inputType == 7; }, "dyx input"},
        {{"-ib8"}, [](const JobSettings& s) { return s.inputType == 12; }, "LD3 input"},
        {{"-ob2"}, [](const JobSettings& s) { return s.outputType == 6; }, "BASE output"},
        {{"-ob7"}, [](const JobSettings& s) { return s.outputType == 11; }, "BES output"},
        {{"-ok"}, [](const JobSettings& s) { return s.outputType == 3; }, "katakana output"},
        {{"-eg1"}, [](const JobSettings& s) { return s.brailleCode == 1; }, "code 1"},
        {{"-ek2"}, [](const JobSettings& s) { return s.brailleCode == 8; }, "code 8"},
        {{"-ej2"}, [](const JobSettings& s) { return s.brailleCode == 4; }, "code 4"},
        {{"-en1"}, [](const JobSettings& s) { return s.brailleCode == 5; }, "code 5"},
        {{"-ex"}, [](const JobSettings& s) { return s.brailleCode == 0; }, "code 0"},
        {{"-em"}, [](const JobSettings& s) { return s.brailleCode == 9; }, "code 9"},
        {{"-ba"}, [](const JobSettings& s) { return s.model == 10; }, "model 10"},
        {{"-bi"}, [](const JobSettings& s) { return s.model == 18; }, "model 18"},
        {{"-pl9"}, [](const JobSettings& s) { return s.formLength == 0; }, "form length below range"},
        {{"-pl12"}, [](const JobSettings& s) { return s.formLength == 12; }, "form length"},
        {{"-ps1"}, [](const JobSettings& s) { return s.copies == 1; }, "one copy is no option"},
        {{"-ps3"}, [](const JobSettings& s) { return s.copies == 3; }, "copies"},
        {{"-pt3", "-pe150"}, [](const JobSettings& s) { return s.startPage == 3 && s.endPage == 150; }, "pages"},
        {{"-pb5"}, [](const JobSettings& s) { return s.sides == 5; }, "sides"},
        {{"-ad", "-ar", "-aj", "-au", "-ah", "-az"},
         [](const JobSettings& s) {
             return s.textCommands && s.lineJoining && s.layoutAnalysis && s.tagFilter && s.halfSpaceDeletion &&
                    s.fullSpaceDeletion;
         },
         "the text options on"},
        {{"-ad", "-adx", "-ah", "-ahx"}, [](const JobSettings& s) { return !s.textCommands && !s.halfSpaceDeletion; },
         "and off"},
        {{"-key", "-win", "-wmin", "-mes", "-prn"},
         [](const JobSettings& s) {
             // -key and -win clear flags that are true by default, while the other three set
             // theirs. The flag of -prn matters later: outputTypeForName then keeps the printer
             // for a name such as "plain".
             return !s.skipConfirmations && !s.windowHidden && s.windowMinimised && s.endMessages && s.keepDevice;
         },
         "window and confirmations"},
        {{"-cfg2"}, [](const JobSettings& s) { return s.configNumber == 2; }, "numbered configuration file"},
        {{"-bak", "-mute", "-pi1", "-unknown", "x.txt"},
         [](const JobSettings& s) { return s.outputType == 18 && s.inputType == 1 && s.layout.charsPerLine == 32; },
         "accepted and ignored, or no option"},
    };
    // The checks are lambdas that print nothing of their own, so the note is what identifies a
    // failing case.
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(withOptions(c.options))) << c.note;
}

// Blanks separate arguments unless they stand inside double quotes, and the quotes are dropped,
// also in the middle of an argument as in the -in= case. An empty pair of quotes still makes an
// argument, while repeated or trailing blanks make none.
TEST(JobSettings, SplitCommandLine) {
    struct Case { const char* text; std::vector<std::string> arguments; };
    const Case cases[] = {
        {"in.txt out.bes -fc40", {"in.txt", "out.bes", "-fc40"}},
        {"\"C:\\my files\\in.txt\"  -fl20 ", {"C:\\my files\\in.txt", "-fl20"}},
        {"-in=\"a b.txt\"", {"-in=a b.txt"}},
        {"\"\" x", {"", "x"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommandLine(c.text), c.arguments) << c.text;
    // As many and as long arguments as the text holds.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += std::string(2500, static_cast<char>('a' + i % 26)) + " ";
    std::vector<std::string> split = splitCommandLine(many);
    ASSERT_EQ(split.size(), 40u);
    // Argument 39 consists of the letter 39 % 26 = 13 places after 'a', which is 'n'.
    EXPECT_EQ(split[39], std::string(2500, 'n'));
}

// Gives each test a folder object of its own for configuration files. folder.file only forms a
// path, which is how a missing file is named; the helper file also writes the text.
class ConfigFiles : public ::testing::Test {
protected:
    testfiles::Folder folder;
    std::string file(const std::string& name, const std::string& text) {
        std::string path = folder.file(name);
        testfiles::write(path, text);
        return path;
    }
};

TEST_F(ConfigFiles, LinesAreOptions) {
    JobSettings s;
    // The text mixes CR LF and LF line ends, has an empty line and stops without a line end after
    // "-ob7", yet that last option still counts.
    std::string path = file("vrn.cfg", "; -fc50 is a comment\r\n-fc40 -fl20\r\n-fp5\n\n-ob7");
    EXPECT_TRUE(readConfigFile(&s, path));
    // A line is one option: -fc reads 40 and the rest of the line is ignored.
    EXPECT_EQ(s.layout.charsPerLine, 40);
    // Zero shows that "-fl20", standing behind "-fc40" on the same line, was not read as an option
    // of its own.
    EXPECT_EQ(s.linesPerPage, 0);
    EXPECT_EQ(s.firstPageNumber, 5);
    EXPECT_EQ(s.outputType, BesFile);
    EXPECT_FALSE(readConfigFile(&s, folder.file("missing.cfg")));
}

TEST_F(ConfigFiles, CommandLineOverridesTheFileBeforeIt) {
    std::string path = file("mine.cfg", "-fc40\n-fl20\n");
    JobSettings s;
    // The named file takes effect before the "-fc50" that follows it, so 40 becomes 50, while the
    // 20 lines, which no argument touches, remain.
    EXPECT_TRUE(selectConfigFiles(&s, {"in.txt", "-cfg=" + path, "-fc50"}, folder.file("vrn.cfg")));
    EXPECT_EQ(s.layout.charsPerLine, 50);
    EXPECT_EQ(s.linesPerPage, 20);
}

TEST_F(ConfigFiles, TheLastChoiceWins) {
    std::string path = file("mine.cfg", "-fc40\n");
    std::string byDefault = file("vrn.cfg", "-fc44\n");
    JobSettings a;
    // The "-ign" comes after the -CFG= choice and cancels it: neither file has an effect, the
    // result is false and the default of 32 stays.
    EXPECT_FALSE(selectConfigFiles(&a, {"in.txt", "-CFG=" + path, "-ign"}, byDefault));
    EXPECT_EQ(a.layout.charsPerLine, 32);
    JobSettings b;
    // The plain "-cfg" comes last, so the default file is read and gives 44. The number from
    // "-cfg1" stays in configNumber all the same.
    EXPECT_TRUE(selectConfigFiles(&b, {"in.txt", "-cfg1", "-cfg"}, byDefault));
    EXPECT_EQ(b.layout.charsPerLine, 44);
    EXPECT_EQ(b.configNumber, 1);
    JobSettings c;
    // In the other order the number wins: the default file has no effect, and the 3 is recorded
    // while the result is false.
    EXPECT_FALSE(selectConfigFiles(&c, {"in.txt", "-cfg", "-cfg3"}, byDefault));
    EXPECT_EQ(c.layout.charsPerLine, 32);
    EXPECT_EQ(c.configNumber, 3);
}

TEST_F(ConfigFiles, LaterFilesOverrideTheCommandLine) {
    std::string byDefault = file("vrn.cfg", "-fc44\n-cfg2\n");
    file("vrn2.cfg", "-fl12\n-fc46\n");
    // The current folder belongs to the whole process, so the old one is kept and put back at the
    // end; tests that follow would otherwise run inside this test's folder.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    JobSettings s;
    // Only the input name: the default file, then the numbered one it chose.
    selectConfigFiles(&s, {"in.txt"}, byDefault);
    // With a count of 1 the default file is read now. It sets 44 cells and the number 2, which
    // leads on to "vrn2.cfg", whose 46 cells replace the 44 and whose 12 lines are added. The
    // order cannot be turned round, since the second file is known only after the first has been
    // read.
    readLaterConfigFiles(&s, 1, byDefault);
    EXPECT_EQ(s.layout.charsPerLine, 46);
    EXPECT_EQ(s.linesPerPage, 12);
    // With more arguments the default file is not read.
    JobSettings t;
    selectConfigFiles(&t, {"in.txt", "-fc30"}, byDefault);
    // The count of 2 keeps the default file out, and with it both its 44 cells and its number 2,
    // so the 30 from the command line stands.
    readLaterConfigFiles(&t, 2, byDefault);
    EXPECT_EQ(t.layout.charsPerLine, 30);
    // The file asked for by "-$$$" in the current folder.
    file("vrn.$$$", "-fl15\n");
    JobSettings u;
    selectConfigFiles(&u, {"in.txt", "-$$$"}, byDefault);
    // The file has been read by selectConfigFiles already, without a call of readLaterConfigFiles.
    EXPECT_EQ(u.linesPerPage, 15);
    std::filesystem::current_path(before);
}

// The extension decides, in upper or lower case; an unknown one or none gives 1, which is
// KanjiText. A dot in a folder name does not count: in the last case ".ld" belongs to the folder,
// and the file "a" has no extension.
TEST(JobSettings, InputTypeForName) {
    struct Case { const char* name; int type; };
    const Case cases[] = {
        {"a.hra", 2}, {"a.KTA", 3}, {"a.brl", 4}, {"a.blt", 5}, {"a.bse", 6},  {"a.dyx", 7}, {"a.ble", 8},
        {"a.nab", 9}, {"a.bet", 10}, {"a.bes", 11}, {"a.Ld", 12}, {"a.txt", 1}, {"a", 1},    {"x.ld\\a", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inputTypeForName(c.name), c.type) << c.name;
}

// The name is looked at after the options. "plain" turns the default type 18 into 4, but "-prn"
// keeps the 18 and "-ob2" keeps its 6. Device names match in any case: "lpt3" gives port 3, while
// "COM4" gives serial index 3, as that index counts from 0. A printer named by -od keeps its port
// of -1 even when the name is "prn".
TEST(JobSettings, OutputTypeForName) {
    struct Case {
        std::vector<std::string> options;
        const char* name;
        int type;
        int port;
        int serial;
        bool lower;
    };
    const Case cases[] = {
        {{}, "out.bse", 6, 0, 0, false},
        {{}, "plain", 4, 0, 0, false},
        {{"-prn"}, "plain", 18, 0, 0, false},
        {{"-ob2"}, "plain", 6, 0, 0, false},
        {{}, "PRN", 18, 0, 0, false},
        {{"-odName"}, "prn", 18, -1, 0, false},
        {{}, "lpt3", 18, 3, 0, false},
        {{}, "lpt2", 18, 2, 0, false},
        {{}, "aux", 19, 0, 0, false},
        {{}, "com1", 19, 0, 0, false},
        {{}, "COM4", 19, 0, 3, false},
        {{}, "out.blt", 4, 0, 0, true},
    };
    for (const Case& c : cases) {
        JobSettings s = withOptions(c.options);
        outputTypeForName(&s, c.name);
        EXPECT_EQ(s.outputType, c.type) << c.name;
        EXPECT_EQ(s.printerPort, c.port) << c.name;
        EXPECT_EQ(s.serialIndex, c.serial) << c.name;
        EXPECT_EQ(s.lowerCaseOutput, c.lower) << c.name;
    }
}

TEST(JobSettings, DerivedSettings) {
    // For a file output the model, copies, sides and end page go back to 1, 1, 1 and 999. The
    // start page returns to 1 as well but leaves its trace in the numbering: 1 - (3 - 1) = -1, so
    // the third page bears the number 1.
    JobSettings file = withOptions({"-ob7", "-pt3", "-b5", "-ps3", "-pb2", "-pe20"});
    applyDerivedSettings(&file);
    // The first page is numbered as if printing began at page 3.
    EXPECT_EQ(file.firstPageNumber, -1);
    EXPECT_EQ(file.startPage, 1);
    EXPECT_EQ(file.endPage, 999);
    EXPECT_EQ(file.model, 1);
    EXPECT_EQ(file.copies, 1);
    EXPECT_EQ(file.sides, 1);
    EXPECT_EQ(file.linesPerPage, 18);

    // The 2 copies become 2 * 2 = 4 for two sides, and sidePauseCount holds the 2 that was asked
    // for. With printer output the model from "-b7" is kept, unlike in the file case above.
    JobSettings twoSides = withOptions({"-op", "-b7", "-ps2", "-pb2"});
    applyDerivedSettings(&twoSides);
    EXPECT_EQ(twoSides.copies, 4);
    EXPECT_EQ(twoSides.sidePauseCount, 2);
    EXPECT_EQ(twoSides.linesPerPage, 18);
    EXPECT_EQ(twoSides.startPage, 1);
    EXPECT_EQ(twoSides.model, 7);

    // "-pb4" starts at page 2 and replaces the 9 from "-fp9" by 0, so that page 2 bears the number
    // 1.
    JobSettings backSide = withOptions({"-op", "-pb4", "-fp9"});
    applyDerivedSettings(&backSide);
    EXPECT_EQ(backSide.startPage, 2);
    EXPECT_EQ(backSide.firstPageNumber, 0);

    JobSettings single = withOptions({"-op"});
    applyDerivedSettings(&single);
    EXPECT_EQ(single.linesPerPage, 22);

    // All six text options are on before the call, so finding them off shows that they were
    // cleared, not merely left unset.
    JobSettings braille = withOptions({"-ib7", "-ob2", "-ad", "-ah", "-az", "-au", "-ar", "-aj"});
    applyDerivedSettings(&braille);
    EXPECT_FALSE(braille.textCommands || braille.halfSpaceDeletion || braille.fullSpaceDeletion ||
                 braille.tagFilter || braille.lineJoining || braille.layoutAnalysis);

    // With "-oh" only the text commands are cleared; the half-width space deletion stays on.
    JobSettings kana = withOptions({"-oh", "-ad", "-ah"});
    applyDerivedSettings(&kana);
    EXPECT_FALSE(kana.textCommands);
    EXPECT_TRUE(kana.halfSpaceDeletion);
}

TEST(JobSettings, TextCommands) {
    JobSettings s;
    // Makes the pending layout from the current one, so it has to come before the first command.
    startTextCommands(&s);
    parseTextCommand(&s, "$fc40");
    EXPECT_TRUE(s.textCommands);
    // Still 32, because the command has changed only the pending copy.
    EXPECT_EQ(s.layout.charsPerLine, 32);
    takePendingLayout(&s);
    EXPECT_EQ(s.layout.charsPerLine, 40);

    struct Case { const char* command; int code; };
    const Case codes[] = {{"$eg1", 1}, {"$EG2", 2}, {"$ej1", 3}, {"$ej2", 4}, {"$en1", 5}, {"$en2", 6},
                          {"$ek1", 7}, {"ek2", 8},  {"$em", 9},  {"$ex", 0},  {"$zz", 0}};
    // The braille code does not wait for takePendingLayout: it holds right after the command. The
    // dollar sign may be missing, as in "ek2".
    for (const Case& c : codes) {
        parseTextCommand(&s, c.command);
        EXPECT_EQ(s.brailleCode, c.code) << c.command;
    }

    // The line has 40 cells by now, so the limit known from -fi is 40 - 5 = 35.
    parseTextCommand(&s, "$fi36");
    parseTextCommand(&s, "$fi35");
    takePendingLayout(&s);
    EXPECT_EQ(s.layout.indentation, 35);

    parseTextCommand(&s, "$ft5");
    takePendingLayout(&s);
    EXPECT_EQ(s.layout.tabOffset, 5);
    // A tab offset for the next line only, then none.
    parseTextCommand(&s, "$@ft3");
    takePendingLayout(&s);
    EXPECT_EQ(s.layout.tabOffset, 3);
    // No command came in between, so this second call ends the one-line offset. The lasting 5 set
    // earlier does not come back.
    takePendingLayout(&s);
    EXPECT_EQ(s.layout.tabOffset, -1);

    parseTextCommand(&s, "$ft4");
    // Right alignment drops the tab offset of 4 that was still pending, so the two are not in
    // force together.
    parseTextCommand(&s, "$fr");
    takePendingLayout(&s);
    EXPECT_TRUE(s.layout.rightAlign);
    EXPECT_EQ(s.layout.tabOffset, -1);
    parseTextCommand(&s, "$@fr");
    takePendingLayout(&s);
    EXPECT_TRUE(s.layout.rightAlign);
    // The one-line form has replaced the lasting alignment set before it, so this call switches
    // alignment off.
    takePendingLayout(&s);
    EXPECT_FALSE(s.layout.rightAlign);
    parseTextCommand(&s, "$ft6");
    // Takes back the offset of 6 before it has become current.
    parseTextCommand(&s, "$fd");
    takePendingLayout(&s);
    EXPECT_EQ(s.layout.tabOffset, -1);

    parseTextCommand(&s, "$ah");
    parseTextCommand(&s, "$az");
    EXPECT_TRUE(s.halfSpaceDeletion && s.fullSpaceDeletion);
    parseTextCommand(&s, "$ahx");
    parseTextCommand(&s, "$azx");
    EXPECT_FALSE(s.halfSpaceDeletion || s.fullSpaceDeletion);

    // A new copy starts from the values that hold.
    parseTextCommand(&s, "$fc50");
    // The 50 is still pending when the copy is made anew from the current layout, so it is lost
    // and 40 remains.
    startTextCommands(&s);
    takePendingLayout(&s);
    EXPECT_EQ(s.layout.charsPerLine, 40);
}

} // namespace
