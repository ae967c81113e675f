// The whole byte stream of a short job on each of the 18 embosser models,
// written through the output interface into a file: set-up, two pages of
// one line each with their number lines, the page feed between them and
// the end of the job.

#include "legacy/brfiles/EmbosserModels.h"
#include "legacy/brfiles/PageLayout.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace legacy;
using testfiles::show;

namespace {

const std::string E = "\x1b";

// 10 cells, 2 lines a page, single-sided, form length 11.
std::string stream(int model) {
    testfiles::Folder folder;
    std::string path = folder.file("device");
    JobSettings s;
    s.outputType = PrinterOutput;
    s.model = model;
    s.layout.charsPerLine = 10;
    s.linesPerPage = 2;
    s.formLength = 11;
    s.startPage = 1;
    {
        std::unique_ptr<FileSink> sink = FileSink::create(path, false);
        OutputWriter writer(s, sink.get());
        PageLayout layout(s, writer);
        layout.startPass(false);
        EXPECT_TRUE(writer.sendSetup());
        EXPECT_TRUE(layout.layoutText("1"));
        EXPECT_TRUE(layout.layoutText("2"));
        EXPECT_TRUE(writer.sendEnd());
        EXPECT_TRUE(sink->close());
    }
    return testfiles::read(path);
}

std::string plainPages(const std::string& feed) { return "     #A\r\n1" + feed + "     #B\r\n2"; }

TEST(DeviceStreams, EveryModel) {
    const std::string everestSingle = E + "\x0f\x02" +
                                      "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,0,0,0,0,0,0,3,x,x,x,x,x,x,x,1,x,x,x,x,x,x,x,x,x,x," +
                                      E + "\x0f";
    const std::string everestEnd = E + "\x0f\x02" +
                                   "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x," +
                                   E + "\x0f";
    const std::string bt = E + "A" + E + "Z" + E + "B";
    struct Case { int model; std::string setup; std::string end; };
    const Case cases[] = {
        {1, "", ""},
        {2, E + "K@" + E + "s@" + E + "iA" + E + "LB" + E + "RK" + E + "TK", E + "i@"},
        {3, E + "K@" + E + "sD" + E + "iA" + E + "LA" + E + "RJ" + E + "TK", E + "i@"},
        {4, everestSingle, everestEnd},
        {5, everestSingle, everestEnd},
        {6, E + "D11", ""},
        {7, E + "D11" + E + "]", E + "]"},
        {8, E + E + "SF" + E + E + "SA" + E + E + "RB" + E + E + "RC" + E + E + "SD" + E + E + "N" + E + E + "F11",
         E + E + "F11"},
        {9, bt, ""},
        {10, bt + E + "lU", bt + E + "lU"},
        {11, "", ""},
        {12, E + "\x1e" + "9\n  " + E + "A\n", E + "A\n"},
        {13, E + ".;", ""},
        {14, E + "0" + E + "A" + E + "B" + E + "lU", bt + E + "lU"},
        {16, E + E + "N" + E + E + "L3" + E + E + "P1" + E + E + "L1", ""},
    };
    for (const Case& c : cases) {
        // Models 11 and 16 want a line end before each form feed.
        const std::string feed = c.model == 11 || c.model == 16 ? "\r\n\f" : "\f";
        EXPECT_EQ(show(stream(c.model)), show(c.setup + plainPages(feed) + feed + c.end)) << c.model;
    }
}

TEST(DeviceStreams, KanaModels) {
    // Model 15: a kana line (here the braille itself, with no reader set)
    // before each braille line, in its own switches.
    const std::string on = E + "P" + E + "l\x19", off = E + "B" + E + "lA";
    EXPECT_EQ(show(stream(15)),
              show(E + "0" + E + "A" + E + "B" + E + "lA" + on + "     #A\r\n" + off + "     #A\r\n" + on + "1\r\n" +
                   off + "1" + "\f" + on + "     #B\r\n" + off + "     #B\r\n" + on + "2\r\n" + off + "2" + "\f"));
    // Models 17 and 18: each page sent as a block of its kana lines (in
    // hiragana, as JIS codes) and its braille lines, the last ended by 03.
    const std::string blank = E + "\x05" + "\x21\x21" + E + "\x05";
    std::string three = blank + blank + blank;
    const std::string setup = E + E + "N" + E + E + "L2" + E + E + "P1" + E + E + "L1";
    for (int model : {17, 18}) {
        // Five blanks before the number become full-width blanks.
        std::string expected = setup;
        expected += "\x02" + E + "H" + E + "K" + three + blank + blank + blank + blank + blank + E + "H" + "#A\r\n" +
                    E + "K" + three + E + "H" + "1\r\n" + "\x01" + "     #A\r\n1\r\n" + "\f";
        expected += "\x02" + E + "H" + E + "K" + three + blank + blank + blank + blank + blank + E + "H" + "#B\r\n" +
                    E + "K" + three + E + "H" + "2\r\n" + "\x01" + "     #B\r\n2\r\n" + "\x03";
        EXPECT_EQ(show(stream(model)), show(expected)) << model;
    }
}

} // namespace
