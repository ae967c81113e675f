#include "editor/app/userdic/UserDicRecord.h"

#include "editor/app/userdic/PartOfSpeech.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

using namespace userdic;

namespace {

UserDicRecord record(const char* wordHex, const char* readingHex, int partOfSpeech) {
    UserDicRecord r;
    r.word = fromHex(wordHex);
    r.reading = fromHex(readingHex);
    r.partOfSpeech = partOfSpeech;
    return r;
}

} // namespace

TEST(UserDicRecord, ListLines) {
    // 山田 ~ﾔﾏ~ﾀﾞ 人姓: the word and 12 bytes of full-width spaces, one more;
    // やま　だ and 24 bytes of spaces, one more; 人姓.
    std::string sp = " 81 40";
    std::string golden = "8E 52 93 63";
    for (int i = 0; i < 7; ++i)
        golden += sp;
    golden += " 82 E2 82 DC 81 40 82 BE";
    for (int i = 0; i < 13; ++i)
        golden += sp;
    golden += " 90 6C 90 A9";
    EXPECT_EQ(hexBytes(formatListLine(record("8E 52 93 63", "7E D4 CF 7E C0 DE", 1))),
              hexBytes(fromHex(golden.c_str())));

    // A word of 24 bytes and a reading of 32 show their first 16 bytes.
    UserDicRecord longer;
    longer.word = std::string(24, '\x88');
    longer.reading = "~" + std::string(31, '\xb1');
    longer.partOfSpeech = 19;
    std::string line = formatListLine(longer);
    EXPECT_EQ(line.substr(0, 16), std::string(16, '\x88'));
    EXPECT_EQ(hexBytes(line.substr(16, 2)), "81 40");
    // ~ and 15 ｱ: 15 あ of 30 bytes, a space of padding, the separator.
    std::string a15;
    for (int i = 0; i < 15; ++i)
        a15 += "\x82\xa0";
    EXPECT_EQ(hexBytes(line.substr(18, 34)), hexBytes(a15 + "\x81\x40\x81\x40"));
    EXPECT_EQ(line.substr(52), partOfSpeech(19).name);
}

TEST(UserDicRecord, OrgLines) {
    EXPECT_EQ(hexBytes(orgLineOf(record("8E 52 93 63", "7E D4 CF C0 DE", 1))), "8E 52 93 63 20 7E D4 CF C0 DE 20 23");

    struct Case {
        const char* line;
        const char* word;
        const char* reading;
        int partOfSpeech;
        const char* note;
    } cases[] = {
        {"8E 52 93 63 20 7E D4 CF C0 DE 20 23 0A", "8E 52 93 63", "7E D4 CF C0 DE", 1, "the usual line"},
        {"8E 52 20 7E D4 20 25 0A", "8E 52", "7E D4", 2, "% is a noun"},
        {"8E 52 20 7E D4 20 51 0A", "8E 52", "7E D4", 2, "an unknown code is a noun"},
        {"8E 52 20 7E D4 20 4B 0A", "8E 52", "7E D4", 4, "code K"},
        {"8E 52 20 7E D4 20 0A", "8E 52", "7E D4", 2, "no code"},
        // single-byte characters of the word go; blanks before the reading are skipped
        {"61 8E 52 62 20 20 20 7E D4 20 24 0A", "8E 52", "7E D4", 3, "letters and blanks"},
        // a reading without its mark gets one; hiragana in the file become half-width
        {"8E 52 20 82 E2 82 DC 20 21 0A", "8E 52", "7E D4 CF", 0, "hiragana reading"},
        // a kanji in a reading from the file is dropped
        {"8E 52 20 7E 8E 52 D4 20 5F 0A", "8E 52", "7E D4", 19, "kanji dropped"},
    };
    for (const auto& c : cases) {
        UserDicRecord r = recordOfOrgLine(fromHex(c.line));
        EXPECT_EQ(hexBytes(r.word), c.word) << c.note;
        EXPECT_EQ(hexBytes(r.reading), c.reading) << c.note;
        EXPECT_EQ(r.partOfSpeech, c.partOfSpeech) << c.note;
    }

    // A 32-byte reading keeps its code.
    std::string reading = "~" + std::string(31, '\xb1');
    UserDicRecord r = recordOfOrgLine("\x8e\x52 " + reading + " K\n");
    EXPECT_EQ(r.reading, reading);
    EXPECT_EQ(r.partOfSpeech, 4);
    // 32 bytes without the mark: the mark goes in front and the stored
    // reading keeps 32 bytes.
    r = recordOfOrgLine("\x8e\x52 " + std::string(32, '\xb1') + " K\n");
    EXPECT_EQ(r.reading, "~" + std::string(31, '\xb1'));
    EXPECT_EQ(r.partOfSpeech, 4);
}

TEST(UserDicRecord, Order) {
    UserDicRecord yamada = record("8E 52 93 63", "7E D4 CF C0 DE", 1);
    UserDicRecord yamadaNoun = record("8E 52 93 63", "7E D4 CF C0 DE", 2);
    UserDicRecord yamadaOther = record("8E 52 93 63", "7E D4 CF C0", 1);
    UserDicRecord kana = record("82 A0", "7E B1", 2);
    EXPECT_GT(compareRecords(yamada, kana), 0) << "kanji before kana";
    EXPECT_GT(compareRecords(yamadaNoun, yamada), 0) << "then by part of speech";
    EXPECT_GT(compareRecords(yamada, yamadaOther), 0) << "by reading before that";
    EXPECT_EQ(compareRecords(yamada, yamada), 0);
}
