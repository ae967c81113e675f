#include "tools/userdic/compiler/DicCompiler.h"

#include "CompilerTestFiles.h"
#include "DicReader.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace userdic;

namespace {

const size_t kHeader = 69, kBlock = 16384;

// Compiles `source` as "user.org" of a fresh folder and keeps "user.dic".
struct Compiled {
    int exitCode = 0;
    std::string dic;
    std::string messages;
};

Compiled compile(const std::string& source, bool withMessages = false) {
    ScratchFolder dir;
    dir.write("user.org", source);
    std::vector<std::u16string> args = {u"vrnudic", dir.u16("user")};
    if (withMessages)
        args.push_back(dir.u16("messages.txt"));
    Compiled c;
    c.exitCode = compilerMain(args);
    c.dic = dir.read("user.dic");
    if (withMessages)
        c.messages = dir.read("messages.txt");
    return c;
}

// Block n of a compiled file, up to its first `n` bytes.
std::string blockHead(const std::string& dic, size_t block, size_t bytes) {
    return dic.substr(kHeader + block * kBlock, bytes);
}

bool zerosAfter(const std::string& dic, size_t block, size_t from) {
    std::string b = dic.substr(kHeader + block * kBlock, kBlock);
    return b.find_first_not_of('\0', from) == std::string::npos;
}

// Shift-JIS pieces of the sources.
const std::string kYama = fromHex("8E 52");   // 山
const std::string kTa = fromHex("93 63");     // 田
const std::string kHon = fromHex("96 7B");    // 本
const std::string kKawa = fromHex("90 EC");   // 川
const std::string kA = fromHex("88 9F");      // 亜
const std::string kAa = fromHex("88 A0");     // 唖

// 山 with a reading of `n` bytes: an entry of n + 5 bytes in the group of 山.
std::string yamaLine(unsigned n) { return kYama + " " + std::string(n, '\xB1') + " !\r\n"; }

} // namespace

TEST(DicCompiler, ThreeWordsInOneBlock) {
    // 山田 ~ﾔﾏﾀﾞ #, 山本 ~ﾔﾏﾓﾄ #, 川 ~ｶﾜ # as the managers write them.
    std::string source = kYama + kTa + " ~" + fromHex("D4 CF C0 DE") + " #\r\n" + kYama + kHon + " ~" +
                         fromHex("D4 CF D3 C4") + " #\r\n" + kKawa + " ~" + fromHex("B6 DC") + " #\r\n";
    Compiled c = compile(source);
    EXPECT_EQ(c.exitCode, 0);
    ASSERT_EQ(c.dic.size(), kHeader + kBlock);
    EXPECT_EQ(hexBytes(c.dic.substr(67, 2)), "00 1A");
    const char* golden =
        "52 8E EC 90 31 00"                               // first key 山, last key 川, last used byte 49
        " 52 8E 12 00  EC 90 2A 00  00 00 32 00"          // 山 at 18, 川 at 42, closing at 50
        " 93 63 00 7E D4 CF C0 DE 00 20 23 00"            // 田 ~ﾔﾏﾀﾞ " #"
        " 96 7B 00 7E D4 CF D3 C4 00 20 23 00"            // 本 ~ﾔﾏﾓﾄ " #"
        " 00 7E B6 DC 00 20 23 00";                       // (川) ~ｶﾜ " #"
    EXPECT_EQ(hexBytes(blockHead(c.dic, 0, 50)), hexBytes(fromHex(golden)));
    EXPECT_TRUE(zerosAfter(c.dic, 0, 50));

    // The oracle reads the same back.
    dicreader::Dic d = dicreader::readDic(c.dic);
    ASSERT_TRUE(d.valid) << d.error;
    ASSERT_EQ(d.blocks.size(), 1u);
    ASSERT_EQ(d.blocks[0].groups.size(), 2u);
    EXPECT_TRUE(d.blocks[0].closed);
    auto yama = dicreader::entriesOf(d.blocks[0].groups[0].bytes);
    ASSERT_EQ(yama.size(), 2u);
    EXPECT_EQ(yama[0].wordRest, kTa);
    EXPECT_EQ(yama[1].wordRest, kHon);
    EXPECT_EQ(yama[1].code, " #");
}

TEST(DicCompiler, EmptySourceGivesOneClosedBlock) {
    Compiled c = compile("");
    EXPECT_EQ(c.exitCode, 0);
    ASSERT_EQ(c.dic.size(), kHeader + kBlock);
    EXPECT_EQ(hexBytes(blockHead(c.dic, 0, 10)), "00 00 00 00 09 00 00 00 0A 00");
    EXPECT_TRUE(zerosAfter(c.dic, 0, 10));
}

TEST(DicCompiler, CodeKAndALineOfOneField) {
    // 山田 ~ﾔﾏﾀﾞ K, then "abc def ghi", which begins with a letter and has
    // no comma: one field, its blanks kept, no blank added.
    std::string source = kYama + kTa + " ~" + fromHex("D4 CF C0 DE") + " K\r\nabc def ghi\r\n";
    Compiled c = compile(source);
    const char* golden =
        "52 8E 61 00 28 00"
        " 52 8E 12 00  61 00 1E 00  00 00 29 00"
        " 93 63 00 7E D4 CF C0 DE 00 20 4B 00"
        " 62 63 20 64 65 66 20 67 68 69 00";
    EXPECT_EQ(hexBytes(blockHead(c.dic, 0, 41)), hexBytes(fromHex(golden)));
    EXPECT_TRUE(zerosAfter(c.dic, 0, 41));
}

TEST(DicCompiler, CommaSeparatedLinesWithQuotesAndEscapes) {
    // ab,"c,d e\"f\\g",h i   and   a b,c d,K   (one group, key "a")
    std::string source = "ab,\"c,d e\\\"f\\\\g\",h i\r\na b,c d,K\r\n";
    Compiled c = compile(source);
    const char* golden =
        "61 00 61 00 27 00"
        " 61 00 0E 00  00 00 28 00"
        " 62 00 63 2C 64 20 65 22 66 5C 67 00 68 20 69 00" // b | c,d e"f\g | h i
        " 20 62 00 63 20 64 00 20 4B 00";                  // " b" | c d | " K"
    EXPECT_EQ(hexBytes(blockHead(c.dic, 0, 40)), hexBytes(fromHex(golden)));
    EXPECT_TRUE(zerosAfter(c.dic, 0, 40));
}

TEST(DicCompiler, RejectedLinesAreNumberedAndSkipped) {
    std::string longWord;
    for (int i = 0; i < 12; ++i)
        longWord += kYama;
    longWord += "a"; // 25 bytes
    std::string source = kKawa + " ~" + fromHex("B6 DC") + " #\r\n" + longWord + " ~" + fromHex("D4") +
                         " #\r\n\r\n";
    Compiled c = compile(source, true);
    EXPECT_EQ(c.exitCode, 0);
    // 2: 漢字フィールド長が上限を超えています / 3: 空行が見つかりました
    EXPECT_EQ(hexBytes(c.messages),
              hexBytes("2: " + fromHex("8A BF 8E 9A 83 74 83 42 81 5B 83 8B 83 68 92 B7 82 AA 8F E3 8C C0 82 F0 92 "
                                       "B4 82 A6 82 C4 82 A2 82 DC 82 B7") +
                       "\r\n3: " + fromHex("8B F3 8D 73 82 AA 8C A9 82 C2 82 A9 82 E8 82 DC 82 B5 82 BD") + "\r\n"));
    dicreader::Dic d = dicreader::readDic(c.dic);
    ASSERT_TRUE(d.valid) << d.error;
    ASSERT_EQ(d.blocks.size(), 1u);
    ASSERT_EQ(d.blocks[0].groups.size(), 1u);
    EXPECT_EQ(d.blocks[0].groups[0].key, 0x90ECu);

    // Without a message file, a source of bad lines still compiles.
    Compiled quiet = compile("x\r\n\r\n" + longWord + " r !\r\n");
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.dic.size(), kHeader + kBlock);
    EXPECT_EQ(hexBytes(blockHead(quiet.dic, 0, 10)), "00 00 00 00 09 00 00 00 0A 00");
}

TEST(DicCompiler, AGroupOfExactlyTheRoomOfABlock) {
    // 442 entries of 37 bytes and one of 20: 16,374 bytes, the room a block
    // gives one group. It fills a block; the closing entry takes a block of
    // its own.
    std::string source;
    for (int i = 0; i < 442; ++i)
        source += yamaLine(32);
    Compiled exact = compile(source + yamaLine(15));
    ASSERT_EQ(exact.dic.size(), kHeader + 2 * kBlock);
    EXPECT_EQ(hexBytes(blockHead(exact.dic, 0, 10)), "52 8E 52 8E FF 3F 52 8E 0A 00");
    EXPECT_EQ(hexBytes(blockHead(exact.dic, 1, 10)), "00 00 00 00 09 00 00 00 0A 00");
    EXPECT_TRUE(zerosAfter(exact.dic, 1, 10));
    dicreader::Dic d = dicreader::readDic(exact.dic);
    ASSERT_TRUE(d.valid) << d.error;
    EXPECT_EQ(dicreader::entriesOf(d.blocks[0].groups[0].bytes).size(), 443u);

    // One byte more: the 443rd entry opens the next block, in a group of the
    // same key, and that block is closed.
    Compiled past = compile(source + yamaLine(16));
    ASSERT_EQ(past.dic.size(), kHeader + 2 * kBlock);
    // 442 * 37 = 16,354 bytes of data from offset 10: last used byte 16,363.
    EXPECT_EQ(hexBytes(blockHead(past.dic, 0, 10)), "52 8E 52 8E EB 3F 52 8E 0A 00");
    EXPECT_TRUE(zerosAfter(past.dic, 0, 16364));
    // One 21-byte entry at 14, closing entry at 35, last used byte 34.
    EXPECT_EQ(hexBytes(blockHead(past.dic, 1, 14)), "52 8E 52 8E 22 00 52 8E 0E 00 00 00 23 00");
    EXPECT_EQ(hexBytes(blockHead(past.dic, 1, 35).substr(14)),
              hexBytes(fromHex("00") + std::string(16, '\xB1') + fromHex("00 20 21 00")));
    EXPECT_TRUE(zerosAfter(past.dic, 1, 35));
}

TEST(DicCompiler, BlocksThatFillExactlyAndGroupsThatMove) {
    // 川 (8 bytes) and 山 (16,362 bytes): 6 + 8 + 16,370 = 16,384, a full
    // block when the next key comes; 田 then opens the next block.
    std::string group;
    for (int i = 0; i < 442; ++i)
        group += yamaLine(32);
    group += yamaLine(3);
    std::string kawa = kKawa + " ~" + fromHex("B6 DC") + " #\r\n";
    std::string ta = kTa + " ~" + fromHex("C0") + " #\r\n"; // 田: an entry of 7 bytes
    Compiled full = compile(kawa + group + ta);
    ASSERT_EQ(full.dic.size(), kHeader + 2 * kBlock);
    EXPECT_EQ(hexBytes(blockHead(full.dic, 0, 14)), "EC 90 52 8E FF 3F EC 90 0E 00 52 8E 16 00");
    EXPECT_EQ(hexBytes(blockHead(full.dic, 1, 21)), "63 93 63 93 14 00 63 93 0E 00 00 00 15 00 00 7E C0 00 20 23 00");

    // With 8 bytes more in 山, the block would overflow: it goes with 川
    // alone, 山 moves to the front of the next, and at the end, with 田
    // beside it too large, 山 and 田 each take a block, unclosed.
    Compiled moved = compile(kawa + group + yamaLine(3) + ta);
    ASSERT_EQ(moved.dic.size(), kHeader + 3 * kBlock);
    EXPECT_EQ(hexBytes(blockHead(moved.dic, 0, 10)), "EC 90 EC 90 11 00 EC 90 0A 00");
    EXPECT_TRUE(zerosAfter(moved.dic, 0, 18));
    // 16,370 bytes of 山 from 10: last used byte 16,379.
    EXPECT_EQ(hexBytes(blockHead(moved.dic, 1, 10)), "52 8E 52 8E FB 3F 52 8E 0A 00");
    EXPECT_EQ(hexBytes(blockHead(moved.dic, 2, 17)), "63 93 63 93 10 00 63 93 0A 00 00 7E C0 00 20 23 00");
    EXPECT_TRUE(zerosAfter(moved.dic, 2, 17));
    dicreader::Dic d = dicreader::readDic(moved.dic);
    ASSERT_TRUE(d.valid) << d.error;
    EXPECT_FALSE(d.blocks[2].closed);
    EXPECT_EQ(dicreader::entriesOf(d.blocks[1].groups[0].bytes).size(), 444u);
}

TEST(DicCompiler, NoBlockCarriesMoreThan2000IndexEntries) {
    // 2,100 groups of one 3-byte entry each (two keys taking turns): by
    // their bytes 2,340 would fit one block, but an index holds 2,000.
    std::string source;
    for (int i = 0; i < 2100; ++i)
        source += (i % 2 == 0 ? kA : kAa) + "  \r\n";
    Compiled c = compile(source);
    ASSERT_EQ(c.dic.size(), kHeader + 2 * kBlock);
    // 6 + 8,000 + 6,000 bytes: last used byte 14,005; data from 8,006.
    EXPECT_EQ(hexBytes(blockHead(c.dic, 0, 14)), "9F 88 A0 88 B5 36 9F 88 46 1F A0 88 49 1F");
    // 100 groups and the closing entry: data from 410, last used byte 709.
    EXPECT_EQ(hexBytes(blockHead(c.dic, 1, 10)), "9F 88 A0 88 C5 02 9F 88 9A 01");
    dicreader::Dic d = dicreader::readDic(c.dic);
    ASSERT_TRUE(d.valid) << d.error;
    EXPECT_EQ(d.blocks[0].index.size(), 2000u);
    EXPECT_FALSE(d.blocks[0].closed);
    EXPECT_EQ(d.blocks[1].index.size(), 101u);
    EXPECT_TRUE(d.blocks[1].closed);
    EXPECT_EQ(hexBytes(d.blocks[1].groups[99].bytes), "00 00 00");
    EXPECT_TRUE(d.blocks[0].zeroPadded && d.blocks[1].zeroPadded);
}

TEST(DicCompiler, ExitCodes) {
    ScratchFolder dir;
    // No argument: nothing is done.
    EXPECT_EQ(compilerMain({u"vrnudic"}), 0);
    // A missing source: -1, and no result is made.
    EXPECT_EQ(compilerMain({u"vrnudic", dir.u16("missing")}), -1);
    EXPECT_FALSE(dir.exists("missing.dic"));
    // A message file that cannot be created: -1.
    dir.write("user.org", "");
    EXPECT_EQ(compilerMain({u"vrnudic", dir.u16("user"), dir.u16("no folder/messages.txt")}), -1);
    // A result that cannot be created (a folder of its name): -1.
    fs::create_directory(dir.file("user.dic"));
    EXPECT_EQ(compilerMain({u"vrnudic", dir.u16("user")}), -1);
    fs::remove(dir.file("user.dic"));
    EXPECT_EQ(compilerMain({u"vrnudic", dir.u16("user")}), 0);
    EXPECT_EQ(dir.read("user.dic").size(), kHeader + kBlock);
}
