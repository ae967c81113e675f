#include "editor/print/InkPageGeometry.h"
#include "editor/print/InkLayerPrint.h"
#include "editor/print/tests/RecordingCanvas.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

TEST(SpreadCounter, StepsAddUpToTheTotal) {
    SpreadCounter s(4, 10);
    EXPECT_EQ(2, s.next());
    EXPECT_EQ(3, s.next());
    EXPECT_EQ(2, s.next());
    EXPECT_EQ(3, s.next());
    s.reset();
    EXPECT_EQ(2, s.next());
    // Every step as the quotient of the whole, for totals of either sign.
    for (int total : {0, 1, 7, 99, 100, 1001, -1, -7, -100}) {
        for (int steps : {1, 3, 8, 64}) {
            SpreadCounter c(steps, total);
            int previous = 0;
            for (int k = 1; k <= steps; ++k) {
                const int q = total * k / steps;
                EXPECT_EQ(q - previous, c.next()) << total << "/" << steps << " step " << k;
                previous = q;
            }
        }
    }
}

TEST(InkTextArea, MarginsInHundredthsOfMillimetres) {
    // 15 mm at 300 dpi: 300 * 150 / 254 = 177 dots, less the 50 unprintable.
    const TextArea a = inkTextArea(a4At300(), 1500, 1500, 1500, 1500);
    EXPECT_EQ(127, a.top);
    EXPECT_EQ(127, a.left);
    EXPECT_EQ(2480 - 177 - 50, a.right);
    EXPECT_EQ(3508 - 177 - 50, a.bottom);
}

// A text area of 1000 x 2200 with C = 32 and L = 22 asks for cells of
// 31 x 100: 85% of that is 26 x 85, so the canvas's square characters may
// be 53 high (half the width, 26, still fits).
TEST(SumiFont, LargestFontThatFitsTheCell) {
    RecordingCanvas canvas(a4At300());
    SumiFont font(canvas);
    font.setCellSize(1000 / 32, 2200 / 22, "");
    EXPECT_EQ(53, font.fontHeight());
    EXPECT_EQ(53, font.cellHeight());
    EXPECT_EQ(26, font.cellWidth());
    EXPECT_EQ("font ＭＳ ゴシック 53", canvas.calls.back());
    EXPECT_TRUE(canvas.font.shiftJisCharset);
}

TEST(BrailleFont, CellAndDotBoxes) {
    RecordingCanvas canvas(a4At300());
    BrailleFont font(canvas);
    // Narrow cell: the height follows the width.
    font.setCellSize(54, 100, "");
    EXPECT_EQ(54, font.cellWidth());
    EXPECT_EQ(94, font.cellHeight());
    // Dot 1: 910..2360 of 54000/7 across, 1645..3095 of 94800/7 down.
    EXPECT_EQ(6, font.dotBox(0).left);
    EXPECT_EQ(16, font.dotBox(0).right);
    EXPECT_EQ(11, font.dotBox(0).top);
    EXPECT_EQ(21, font.dotBox(0).bottom);
    // Wide cell: the width follows the height.
    font.setCellSize(100, 100, "");
    EXPECT_EQ(56, font.cellWidth());
    EXPECT_EQ(100, font.cellHeight());
    // A bar two units high on a tiny cell is kept one dot high.
    font.setCellSize(3, 100, "");
    EXPECT_EQ(font.barBox(0).top + 1, font.barBox(0).bottom);
}

TEST(BrailleFont, RaisedDotsAsEllipsesOthersAsBars) {
    const struct {
        unsigned char c;
        const char* shape; // dots 1 to 6: E ellipse, R bar
    } cases[] = {{'A', "ERRRRR"}, {' ', "RRRRRR"}, {'a', "ERRRRR"}, {'=', "EEEEEE"},
                 {'L', "EEERRR"}, {0x7E, "RRREER"}, {0x80, "RRRRRR"}, {0xFF, "RRRRRR"}, {0x10, "RRRRRR"}};
    for (const auto& c : cases) {
        RecordingCanvas canvas(a4At300());
        BrailleFont font(canvas);
        font.setCellSize(54, 100, "");
        font.drawChar(1000, 2000, c.c, 0);
        ASSERT_EQ(6u, canvas.calls.size());
        for (int i = 0; i < 6; ++i) {
            const DotBox& b = c.shape[i] == 'E' ? font.dotBox(i) : font.barBox(i);
            const std::string expected = std::string(c.shape[i] == 'E' ? "ellipse " : "rect ") +
                                         std::to_string(1000 + b.left) + "," + std::to_string(2000 + b.top) + "," +
                                         std::to_string(1000 + b.right) + "," + std::to_string(2000 + b.bottom);
            EXPECT_EQ(expected, canvas.calls[i]) << "char " << int(c.c) << " dot " << i + 1;
        }
    }
}

// Records the cells a line is drawn in.
struct CellLog : PrintFont {
    void setCellSize(int, int, const std::string&) override {}
    int cellWidth() const override { return 10; }
    int cellHeight() const override { return 20; }
    void drawChar(int x, int, unsigned char a, unsigned char b) override {
        xs.push_back(x);
        chars.push_back(b != 0 ? std::string{char(a), char(b)} : std::string(1, char(a)));
    }
    std::vector<int> xs;
    std::vector<std::string> chars;
};

TEST(DrawLineText, CellsStepsTabsAndDoubleWidth) {
    TextArea area{100, 0, 100 + 10 * 4 + 8 - 1, 99}; // 4 cells of 10 and 8 left over
    {
        InkPageGrid grid(area, 10, 4, 1);
        CellLog log;
        drawLineText("ABCDE", 10, 0, 0, 8, 4, true, log, grid);
        // 8 over 8 steps: one unit before and after every cell; at most C bytes.
        EXPECT_EQ((std::vector<int>{101, 113, 125, 137}), log.xs);
    }
    {
        // A TAB in column 3 moves to column 8.
        TextArea wide{0, 0, 10 * 16 - 1, 99};
        InkPageGrid grid(wide, 10, 16, 1);
        CellLog log;
        drawLineText("abc\tZ", 10, 0, 0, 8, 16, true, log, grid);
        ASSERT_EQ(4u, log.xs.size());
        EXPECT_EQ(80, log.xs[3]);
    }
    {
        // A Shift_JIS pair is one character two cells wide on the text layers,
        // two cells on the braille layer.
        InkPageGrid grid(area, 10, 4, 1);
        CellLog log;
        drawLineText("\x82\xa0" "A", 10, 0, 0, 8, 4, false, log, grid);
        EXPECT_EQ((std::vector<std::string>{"\x82\xa0", "A"}), log.chars);
        // Two steps before the pair and two after, one before the next cell.
        EXPECT_EQ((std::vector<int>{102, 125}), log.xs);
    }
}

// The cell width a text page of C x L gets on the canvas.
int SumiFontCell(RecordingCanvas& canvas, const TextArea& area, int C, int L) {
    RecordingCanvas scratch(canvas.metrics());
    SumiFont f(scratch);
    f.setCellSize((area.right - area.left) / C, (area.bottom - area.top) / L, "");
    return f.cellWidth();
}

struct FakePages : InkPageSource {
    std::vector<std::vector<std::string>> pages;
    int L = 3, C = 4;
    int pageCount() const override { return static_cast<int>(pages.size()); }
    int linesPerPage() const override { return L; }
    int charsPerLine() const override { return C; }
    bool lineText(int page, int slot, std::string& text) const override {
        if (slot >= static_cast<int>(pages[page].size()) || pages[page][slot].empty())
            return false;
        text = pages[page][slot];
        return true;
    }
};

TEST(InkLayerPrint, PagesLinesAndRange) {
    FakePages pages;
    pages.pages = {{"A", "", "B"}, {"C"}, {"D"}};
    RecordingCanvas canvas(a4At300());
    ASSERT_EQ(PrintOutcome::Printed, printInkPages(canvas, pages, InkMargins(), 2, 9, 2, true));
    EXPECT_EQ(4, canvas.count("startPage"));
    EXPECT_EQ(4, canvas.count("endPage"));
    // Pages 2 and 3 twice each: one raised dot each ('C' dots 1 4, 'D' 1 4 5).
    EXPECT_EQ(2 * 2 + 2 * 3, canvas.count("ellipse"));

    // The lines of a text page step down by the spread of the height.
    RecordingCanvas one(a4At300());
    FakePages p1;
    p1.pages = {{"A", "B", "C"}};
    const TextArea area = inkTextArea(one.metrics(), 1500, 1500, 1500, 1500);
    drawInkPage(one, area, p1, 0, false);
    SpreadCounter v(3, area.bottom - area.top + 1);
    const int y1 = area.top + v.next();
    const int y2 = y1 + v.next();
    const auto texts = one.only("text");
    ASSERT_EQ(3u, texts.size());
    // Cell 0 starts one horizontal step in.
    SpreadCounter h(8, (area.right - area.left + 1) - 4 * SumiFontCell(one, area, 4, 3));
    const int x0 = area.left + h.next();
    EXPECT_EQ("text " + std::to_string(x0) + "," + std::to_string(area.top) + " A", texts[0]);
    EXPECT_EQ("text " + std::to_string(x0) + "," + std::to_string(y1) + " B", texts[1]);
    EXPECT_EQ("text " + std::to_string(x0) + "," + std::to_string(y2) + " C", texts[2]);
}

TEST(InkLayerPrint, AbortBetweenPagesAndStartFailure) {
    FakePages pages;
    pages.pages = {{"A"}, {"B"}, {"C"}};
    RecordingCanvas canvas(a4At300());
    int asked = 0;
    EXPECT_EQ(PrintOutcome::Cancelled,
              printInkPages(canvas, pages, InkMargins(), 1, 3, 1, true, [&] { return ++asked > 1; }));
    EXPECT_EQ(1, canvas.count("startPage"));
    EXPECT_EQ(1, canvas.count("endDocument"));
    RecordingCanvas refusing(a4At300());
    refusing.failStart = true;
    EXPECT_EQ(PrintOutcome::Failed, printInkPages(refusing, pages, InkMargins(), 1, 3, 1, true));
    EXPECT_EQ(0, refusing.count("startPage"));
}

} // namespace

namespace {

struct FakePagesOutside : InkPageSource {
    int pageCount() const override { return 1; }
    int linesPerPage() const override { return 1; }
    int charsPerLine() const override { return 1; }
    bool lineText(int, int, std::string&) const override { return false; }
};

class InkProfile : public SuperProfile {
public:
    InkProfile() : SuperProfile(kAppSettings) {}
    void load() override {}
    void save() override {}
};

TEST(ResolveInkPrinter, StoredThenDefaultThenNone) {
    InkProfile s;
    auto opens = [](const std::string& n) { return n == "Ink"; };
    // Empty setting, default printer "P": "P" is stored.
    EXPECT_EQ("P", resolveInkPrinter(s, opens, "P"));
    EXPECT_STREQ("P", s.getString(AppSetting::SumiPrinter));
    s.setString(AppSetting::SumiPrinter, "Ink");
    EXPECT_EQ("Ink", resolveInkPrinter(s, opens, "P"));
    s.setString(AppSetting::SumiPrinter, "Gone");
    EXPECT_EQ("", resolveInkPrinter(s, opens, ""));
}

// Natively there is no printer at all: the command says so.
TEST(InkLayerPrint, NoPrinterGivesTheMessage) {
    InkProfile s;
    FakePagesOutside pages;
    ScriptedPrompt prompt;
    EXPECT_EQ(PrintOutcome::Failed, printLayerInInk(s, pages, 2, 0));
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(u"墨字印刷に使用するプリンタが設定されていません。", prompt.shown[0].text);
    EXPECT_EQ(u"エラー 243", prompt.shown[0].caption);
}

} // namespace
