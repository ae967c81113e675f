#include "editor/print/DogMultiPages.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/InkStripRenderer.h"
#include "editor/print/tests/PrintTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DogMultiPages, PacketTurnsTheSpacingDigitIntoItsValue) {
    CaptureOutput out;
    DogMultiPages pages(18, EmbosserOptions(), out, nullptr);
    EXPECT_TRUE(pages.sendDogPacket(fromTokens("ESC ESC I 1 ESC ESC C I ESC ESC I 2"), fromTokens("ESC ESC I 2")));
    // The tail is sent as it is.
    EXPECT_EQ(hexBytes(fromTokens("SOH <0C> <04> ESC ESC I SOH ESC ESC C I ESC ESC I STX ESC ESC I 2")),
              hexBytes(out.bytesTaken));
}

TEST(DogMultiPages, EmptyPageAndPendingFormFeed) {
    CaptureOutput out;
    DogMultiPages pages(18, EmbosserOptions(), out, nullptr);
    EXPECT_TRUE(pages.flushDogPage(false, false));
    EXPECT_EQ(hexBytes(fromTokens("STX SOH SOH STX CR LF")), hexBytes(out.take()));
    EXPECT_TRUE(pages.formFeedPending());
    // The form feed of the page before goes at the start of the next page.
    pages.addDogLine("AB\r\n", false);
    EXPECT_TRUE(pages.flushDogPage(false, true));
    EXPECT_EQ(hexBytes(fromTokens("FF STX SOH SOH <04> A B CR LF")), hexBytes(out.take()));
    EXPECT_FALSE(pages.formFeedPending());
    EXPECT_TRUE(pages.sendDogEnd());
    EXPECT_EQ("\x03", out.take());
    // A packet drops a pending form feed.
    pages.flushDogPage(false, false);
    pages.sendDogPacket("x", "");
    out.take();
    pages.flushDogPage(false, true);
    EXPECT_EQ(hexBytes(fromTokens("STX SOH SOH STX CR LF")), hexBytes(out.take()));
}

TEST(DogMultiPages, TablesHoldAHundredLinesOfBoundedLength) {
    CaptureOutput out;
    DogMultiPages pages(19, EmbosserOptions(), out, nullptr);
    for (int i = 0; i < 101; ++i)
        pages.addDogLine(i == 0 ? std::string(150, 'A') + "\r\n" : "B\r\n", false);
    EXPECT_EQ(100u, pages.brailleLineCount());
    pages.flushDogPage(false, true);
    // The first record: the line cut to 97 cells and its line end, 99 bytes.
    const std::string expect = "\x02\x01\x64\x63" + std::string(97, 'A') + "\r\n";
    EXPECT_EQ(hexBytes(expect), hexBytes(out.bytesTaken.substr(0, expect.size())));
    EXPECT_EQ(3 + 100u + 99 + 99 * 3, out.bytesTaken.size());
    EXPECT_EQ(0u, pages.brailleLineCount());
}

// Ink line records carry their true length in two bytes, low first.
TEST(DogMultiPages, InkRecordLengthInSixteenBits) {
    CaptureOutput out;
    DogMultiPages pages(20, EmbosserOptions(), out, nullptr);
    pages.addDogLine(std::string(298, 'a') + "\r\n", true);
    pages.flushDogPage(true, true);
    EXPECT_EQ(hexBytes(fromTokens("STX NUL SOH <2C> SOH")), hexBytes(out.bytesTaken.substr(0, 5)));
    EXPECT_EQ(5 + 300u + 3 + 3, out.bytesTaken.size());
}

// An ink line longer than its entry is cut at a whole character, and a cut
// in the double-byte mode still shifts back before the line end.
TEST(DogMultiPages, LongInkLineIsCutAtACharacter) {
    CaptureOutput out;
    DogMultiPages pages(19, EmbosserOptions(), out, nullptr);
    std::string kanji = "\x1C&";
    for (int i = 0; i < 300; ++i)
        kanji += "\x34\x41";
    pages.setEndsInKanji(true);
    pages.addDogLine(kanji + "\r\n", true);
    pages.flushDogPage(true, true);
    // 507 bytes are left before FS . CR LF (511 in all): FS & and 252
    // whole characters, 506 bytes.
    const std::string record = out.bytesTaken.substr(3, 2 + 511);
    EXPECT_EQ(hexBytes(fromTokens("<FE> SOH")), hexBytes(record.substr(0, 2)));
    EXPECT_EQ(hexBytes(kanji.substr(0, 506) + "\x1C.\r\n"), hexBytes(record.substr(2, 510)));
}

// Draws column 0 black at rows 0, 9 and 23, and column 1 at rows 24 and 47.
class MarkRenderer : public InkStripRenderer {
public:
    bool createFont(int height, int width) override {
        fonts.push_back({height, width});
        return true;
    }
    void deleteFont() override { ++deleted; }
    std::vector<unsigned char> render(const std::string& text, int width, int height) override {
        texts.push_back(text);
        sizes.push_back({width, height});
        std::vector<unsigned char> dots(static_cast<std::size_t>(width * height), 0);
        for (int row : {0, 9, 23})
            dots[static_cast<std::size_t>(row * width)] = 1;
        if (height > 24)
            for (int row : {24, 47})
                dots[static_cast<std::size_t>(row * width + 1)] = 1;
        return dots;
    }
    std::vector<std::pair<int, int>> fonts, sizes;
    std::vector<std::string> texts;
    int deleted = 0;
};

std::string strip(std::size_t width, const char* firstColumns) {
    std::string s;
    const std::size_t length = 3 * width + 2;
    s += static_cast<char>(length & 0xFF);
    s += static_cast<char>(length >> 8);
    const std::string columns = fromTokens(firstColumns);
    s += columns + std::string(3 * width - columns.size(), '\0');
    return s + "\r\n";
}

TEST(DogMultiPages, InkImagesOfTheSuperModels) {
    EmbosserOptions o;
    o.dogmultiSumijiUe = 1;
    MarkRenderer renderer;
    CaptureOutput out;
    DogMultiPages pages(31, o, out, &renderer);
    pages.addDogLine("\x1C.a\r\n", true);
    pages.addDogLine("\x1C&\x34\x41\r\n", true);
    pages.addDogLine("\x1C.bc\r\n", true);
    pages.flushDogPage(true, true);
    // Three lines: the images of lines 2 and 3, then an empty line's.
    ASSERT_EQ(3u, renderer.texts.size());
    EXPECT_EQ("\x8A\xBF  ", renderer.texts[0]); // back in Shift_JIS, the line end as blanks
    EXPECT_EQ("bc  ", renderer.texts[1]);
    EXPECT_EQ("  ", renderer.texts[2]);
    EXPECT_EQ(std::make_pair(72, 24), renderer.sizes[0]); // 18 dots a byte
    const std::string expect = fromTokens("STX NUL <03>") + strip(72, "<80> <40> <01>") +
                               strip(72, "<80> <40> <01>") + strip(36, "<80> <40> <01>");
    EXPECT_EQ(hexBytes(expect), hexBytes(out.bytesTaken.substr(0, expect.size())));
}

TEST(DogMultiPages, DoubledInkImages) {
    EmbosserOptions o;
    o.dogmultiSumijiTateBaikaku = 1;
    o.dogmultiSumijiYokoBaikaku = 1;
    MarkRenderer renderer;
    CaptureOutput out;
    DogMultiPages pages(32, o, out, &renderer);
    pages.addDogLine("\x1C." + std::string(78, 'x') + "\r\n", true);
    pages.flushDogPage(true, true);
    // 80 bytes at 36 dots: cut to 1,280 dots; 48 rows in two strips.
    ASSERT_EQ(1u, renderer.sizes.size());
    EXPECT_EQ(std::make_pair(1280, 48), renderer.sizes[0]);
    const std::string expect =
        fromTokens("STX NUL <02>") + strip(1280, "<80> <40> <01>") + strip(1280, "NUL NUL NUL <80> NUL <01>");
    EXPECT_EQ(hexBytes(expect.substr(0, 20)), hexBytes(out.bytesTaken.substr(0, 20)));
    EXPECT_EQ(expect, out.bytesTaken.substr(0, expect.size()));
    // An empty ink table still sends one empty line, counted twice when doubled.
    out.take();
    pages.flushDogPage(true, true);
    EXPECT_EQ(hexBytes(fromTokens("STX NUL <02>")), hexBytes(out.bytesTaken.substr(0, 3)));
}

// The Super models make their font at the set-up and delete it at the job end.
TEST(DogMultiPages, InkFontLivesForTheJob) {
    EmbosserOptions o;
    o.dogmultiSumijiYokoBaikaku = 1;
    MarkRenderer renderer;
    CaptureOutput out;
    EmbosserStream stream(32, out, o, &renderer);
    stream.sendSetup(1, 18, 32, 0);
    ASSERT_EQ(1u, renderer.fonts.size());
    EXPECT_EQ(std::make_pair(24, 36), renderer.fonts[0]);
    EXPECT_EQ(0, renderer.deleted);
    out.take();
    stream.sendJobEnd();
    EXPECT_EQ(1, renderer.deleted);
    // The empty page: one empty image line (two blanks, 36 dots each), no
    // braille, then ETX.
    const std::string expect = fromTokens("STX NUL SOH") + strip(72, "<80> <40> <01>") +
                               fromTokens("STX SOH SOH STX CR LF ETX");
    EXPECT_EQ(hexBytes(expect), hexBytes(out.bytesTaken));
}

} // namespace
