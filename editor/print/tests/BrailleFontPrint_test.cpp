/*
 * Checks braille-font printing without a printer. The layout tests compare points, colours and
 * overflow limits with hand-worked values. The printing tests run a 45-line sample against a
 * recording canvas and then count or compare the recorded calls. Prompts are scripted, so
 * cancelling at the overflow warning can be tested too.
 */
#include "editor/print/BrailleFontPrint.h"

#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/print/tests/ChannelFakes.h"
#include "editor/print/tests/RecordingCanvas.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

namespace {

// Settings from the application's table; loading and saving do nothing, so a test's changes stay
// in its own object.
class TestProfile : public SuperProfile {
public:
    TestProfile() : SuperProfile(kAppSettings) {}
    void load() override {}
    void save() override {}
};

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Braille paper of 11 x 14 inches at 300 dpi, printable to its edges.
DeviceMetrics brailleSheet() {
    DeviceMetrics m = a4At300();
    // 11 x 300 = 3300 dots across and 14 x 300 = 4200 down. The zero offsets mean no unprintable
    // edge is taken off the margins.
    m.physicalWidth = 3300;
    m.physicalHeight = 4200;
    m.physicalOffsetX = m.physicalOffsetY = 0;
    return m;
}

BrailleFontRequest request45(bool brailleOnly, bool tiger) {
    BrailleFontRequest r;
    r.braillePath = widen(testDataPath("emprint45.dyx"));
    r.inkPath = widen(testDataPath("emprint45.eil"));
    r.L = 22;
    r.C = 30;
    r.brailleOnly = brailleOnly;
    r.isTiger = tiger;
    return r;
}

TEST(BrailleFontLayout, PitchMarginsAndOffset) {
    TestProfile s;
    DeviceMetrics m = a4At300();
    m.physicalOffsetX = m.physicalOffsetY = 0;
    // Settings count hundredths of a millimetre and the result is cut to whole points: 13.6 mm is
    // 38.55 points, so 38, and 14 mm is 39.69, so 39.
    EXPECT_EQ(38, BrailleFontLayout::fromSettings(s, false, m).pitch); // EmprintSpace 1360
    EXPECT_EQ(39, BrailleFontLayout::fromSettings(s, true, m).pitch);  // TigerSpace 1400
    // 15 mm and 10 mm: 42 and 28 points.
    EXPECT_EQ(42, BrailleFontLayout::fromSettings(s, false, m).top);
    EXPECT_EQ(28, BrailleFontLayout::fromSettings(s, false, m).left);
    s.setInt(AppSetting::EmprintTextOffset, -500);
    // -5 mm is -14.17 points; -14 shows the cut goes towards zero, not down to -15.
    EXPECT_EQ(-14, BrailleFontLayout::fromSettings(s, false, m).inkOffset);
    // The unprintable edge (50 dots at 300 dpi: 4 mm) comes off the margins.
    EXPECT_EQ(42 - mmToPoints(4), BrailleFontLayout::fromSettings(s, false, a4At300()).top);
}

TEST(BrailleFontLayout, KindStylesAndColours) {
    TestProfile s;
    EXPECT_EQ(14, inkLineStyle(s, '2').points);
    // Red sits in the low byte, so this blue is 0xFF0000 as a number.
    EXPECT_EQ(canvasRgb(0, 0, 255), inkLineStyle(s, '2').rgb);
    EXPECT_EQ(18, inkLineStyle(s, 't').points);
    EXPECT_EQ(canvasRgb(0, 255, 0), inkLineStyle(s, 't').rgb);
    EXPECT_EQ(11, inkLineStyle(s, 'R').points);
    EXPECT_EQ(canvasRgb(255, 0, 255), emprintColor(6));
    // A small number such as 6 stands for a set colour, while this value comes back unchanged as
    // the colour itself.
    EXPECT_EQ(0x123456u, emprintColor(0x123456));
}

TEST(BrailleFontLayout, PageOverflow) {
    // A4 at 300 dpi counts as 206 x 292 mm: 583 x 827 points.
    const DeviceMetrics m = a4At300();
    // 30 cells take 540 points and 20 lines of 38 take 760. This case and the next two pin the
    // limits: 15 points left across pass and 13 do not, 2 left down pass and 1 does not.
    EXPECT_FALSE(pageOverflows(m, 38, 20, 30, 28, 65)); // 583 - 540 - 28 = 15; 827 - 760 - 65 = 2
    EXPECT_TRUE(pageOverflows(m, 38, 20, 30, 30, 65));  // 13 across
    EXPECT_TRUE(pageOverflows(m, 38, 20, 30, 28, 66));  // 1 down
    // 21 lines take 798 points, so 827 - 798 - 42 = -13 down.
    EXPECT_TRUE(pageOverflows(m, 38, 21, 30, 28, 42));
}

TEST(BrailleFontPrint, PagesOfLSlotsEachBegunAndEndedOnce) {
    TestProfile s;
    FakeSpooler spooler;
    BrailleFontPrint print(s, spooler, 0);
    RecordingCanvas canvas(brailleSheet());
    ScriptedPrompt prompt;
    ASSERT_EQ(PrintOutcome::Printed, print.printOnCanvas(canvas, request45(false, false)));
    // The large sheet has room for the whole page, so no overflow warning may appear.
    EXPECT_EQ(0u, prompt.shown.size());
    EXPECT_EQ(1, canvas.count("startDocument"));
    // 45 lines at 22 a page make 22 + 22 + 1, hence three pages, the last with one line.
    EXPECT_EQ(3, canvas.count("startPage"));
    EXPECT_EQ(3, canvas.count("endPage"));
    EXPECT_EQ(1, canvas.count("endDocument"));
    // 45 braille lines and 45 ink lines.
    EXPECT_EQ(90, canvas.count("text "));
    // The braille font: 29 points at 300 dpi.
    EXPECT_EQ(45, canvas.count("font Braille29 JP -120"));
    // The second line's kind '2': its ink at the H2 size in blue, above the
    // braille: y = top + pitch + offset + (20 - 14) - 2 points.
    const auto texts = canvas.only("text ");
    // Worked out from the same settings and sheet as the print run, so the expected positions
    // follow the defaults.
    const int top = BrailleFontLayout::fromSettings(s, false, brailleSheet()).top;
    const int left = BrailleFontLayout::fromSettings(s, false, brailleSheet()).left;
    // Points to dots at 300 dpi, cut to whole dots: 100 points give 416.
    auto dev = [](int pt) { return pt * 300 / 72; };
    // Each line draws its ink and then its braille, so entries 2 and 3 belong to the second line.
    EXPECT_EQ("text " + std::to_string(dev(left)) + "," + std::to_string(dev(top + 38 + 4)) + " ink1", texts[2]);
    EXPECT_EQ("text " + std::to_string(dev(left)) + "," + std::to_string(dev(top + 38 + 20)) + " AB", texts[3]);
    const auto fonts = canvas.only("font ");
    EXPECT_EQ("font ＭＳ ゴシック -" + std::to_string(14 * 300 / 72), fonts[2]);
}

TEST(BrailleFontPrint, TigerDrawsNoInkAndCopiesRepeat) {
    TestProfile s;
    FakeSpooler spooler;
    BrailleFontPrint print(s, spooler, 0);
    RecordingCanvas canvas(brailleSheet());
    BrailleFontRequest r = request45(true, true);
    r.copies = 2;
    ScriptedPrompt prompt;
    ASSERT_EQ(PrintOutcome::Printed, print.printOnCanvas(canvas, r));
    EXPECT_TRUE(prompt.shown.empty());
    // Two copies of 45 braille lines; ink would have doubled this to 180.
    EXPECT_EQ(90, canvas.count("text "));
    EXPECT_EQ(0, canvas.count("font ＭＳ"));
    // Three pages for each of the two copies.
    EXPECT_EQ(6, canvas.count("startPage"));
}

TEST(BrailleFontPrint, CancelAtOverflowPrintsNothing) {
    TestProfile s;
    s.setInt(AppSetting::EmpritLeftMergin, 6000); // 60 mm leaves no room for 32 cells
    FakeSpooler spooler;
    BrailleFontPrint print(s, spooler, 0);
    // A4 counts as 583 points across, so 30 cells of 540 points leave 43, far less than the 170
    // points of a 60 mm margin.
    RecordingCanvas canvas(a4At300());
    ScriptedPrompt prompt({kPromptCancel});
    EXPECT_EQ(PrintOutcome::Cancelled, print.printOnCanvas(canvas, request45(false, false)));
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(u"警告", prompt.shown[0].caption);
    EXPECT_EQ(u"用紙をはみ出して印字する可能性がありますが続行しますか？", prompt.shown[0].text);
    // The question comes before the document starts, so a cancelled run leaves no job behind.
    EXPECT_EQ(0, canvas.count("startDocument"));
}

TEST(BrailleFontPrint, NoPrinterFailsWithoutMessage) {
    TestProfile s;
    FakeSpooler spooler; // lists no printers
    int opened = 0;
    // Counts its calls: with an empty list, index 0 has no name, and printing must fail before it
    // tries to open a canvas.
    BrailleFontPrint print(s, spooler, 0, [&](const std::string&) {
        ++opened;
        return std::unique_ptr<PrintCanvas>();
    });
    ScriptedPrompt prompt;
    EXPECT_EQ(PrintOutcome::Failed, print.printWithBrailleFont(request45(false, false)));
    EXPECT_EQ(0, opened);
    EXPECT_TRUE(prompt.shown.empty());
}

} // namespace
