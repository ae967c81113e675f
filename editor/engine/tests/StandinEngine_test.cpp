#include "editor/engine/translation/BrailleAsciiToKana.h"
#include "editor/engine/translation/DynamicLibrary.h"
#include "editor/engine/translation/TranslationEngine.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/model/files/FileSystem.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TempFolder.h"
#include "editor/testsupport/TestData.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The stand-in engines through the real binding: the libraries are loaded
// from the stand-in installation under the build folder.

namespace {

class StandinEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        install = new PathString(standinFolder("standin"));
        dictionary = new PathString(standinFolder("standin/Vorel"));
        user = new PathString;
        engine = new TranslationEngine;
        engine->report = [](const char* m) { ADD_FAILURE() << "message: " << m; };
        engine->setPaths(install, dictionary, user);
        loaded = engine->load();
    }
    static void TearDownTestSuite() {
        delete engine;
        delete install;
        delete dictionary;
        delete user;
    }
    void SetUp() override { ASSERT_TRUE(loaded); }

    static std::string toBraille(const std::string& kana, int mainKind = 0, int subKind = 2) {
        KBL::Buffer out(8);
        unsigned n = engine->hanToBr(kana.c_str(), static_cast<unsigned>(kana.size()), out, mainKind, subKind,
                                     nullptr);
        return bytesOf(out.block, n);
    }
    static std::string toKana(const std::string& braille, unsigned short* state = nullptr, int mainKind = 0,
                              int subKind = 2) {
        unsigned short none[3] = {0, 0, 0};
        KBL::Buffer out(8);
        unsigned n = engine->brToKana(braille.c_str(), static_cast<unsigned>(braille.size()), out, mainKind,
                                      subKind, state ? state : none, 0);
        return bytesOf(out.block, n);
    }

    static PathString* install;
    static PathString* dictionary;
    static PathString* user;
    static TranslationEngine* engine;
    static bool loaded;
};
PathString* StandinEngineTest::install;
PathString* StandinEngineTest::dictionary;
PathString* StandinEngineTest::user;
TranslationEngine* StandinEngineTest::engine;
bool StandinEngineTest::loaded;

struct KanaCase { const char* kana; const char* braille; };

TEST_F(StandinEngineTest, KanaGoesToBrailleAndBackUnchanged) {
    const KanaCase cases[] = {
        {"\xb7\xae\xb3", "@[C"}, // ｷｮｳ 拗音
        {"\xb6\xde\xaf\xba\xb3", "\"*1[C"}, // ｶﾞｯｺｳ 濁音, small tsu
        {"\xca\xdf\xdd", ",U0"}, // ﾊﾟﾝ 半濁音
        {"\xcb\xdf\xae\xdd", ".!0"}, // ﾋﾟｮﾝ semi-voiced contracted
        {"\xbc\xde\xae\xb3\xbd\xde", "^WC\"?"}, // ｼﾞｮｳｽﾞ voiced contracted
        {"\xba\xb0\xcb\xb0", "[3V3"}, // ｺｰﾋｰ long vowel
        {"\xc3\xa8\xb0", "@R3"}, // ﾃｨｰ foreign sound
        {"\xb3\xde\xa7\xb2\xb5\xd8\xdd", "4UBIH0"}, // ｳﾞｧｲｵﾘﾝ ヴァ
        {"\xcc\xab\xb0\xb8", "5!3%"}, // ﾌｫｰｸ フォ
        {"\xc3\xde\xad\xb4\xaf\xc4", "_NF1T"}, // ﾃﾞｭｴｯﾄ デュ
        {"123", "#ABC"}, // 123 number
        {"3\xc6\xdd", "#CL0"}, // 3ﾆﾝ no connector before に
        {"5\xb4\xdd", "#E-F0"}, // 5ｴﾝ connector before a-row
        {"2\xd8\xaf\xc4\xd9", "#B-H1TD"}, // 2ﾘｯﾄﾙ connector before ra-row
        {"1.5", "#A1E"}, // 1.5 decimal point
        {"1,000", "#A'JJJ"}, // 1,000 digit comma
        {"10\xdc\xd8", "#AJ-'H"}, // 10ﾜﾘ connector before わ
        {"ABC", ";,,ABC"}, // ABC all capitals
        {"Tokyo", ";,TOKYO"}, // Tokyo capital letter
        {"abc", ";ABC"}, // abc small letters
        {"iPhone", ";I,PHONE"}, // iPhone capital inside
        {"A4", ";,A#D"}, // A4 letter then number
        {"\xca\xb2\xa4 \xbf\xb3\xc3\xde\xbd\xa1", "UB; WC\"Q?4"}, // ﾊｲ､ ｿｳﾃﾞｽ｡ punctuation at the end
        {"\xca\xb2\xa1  \xbf\xb3", "UB4  WC"}, // ﾊｲ｡  ｿｳ two blanks after the full stop
        {"\xc5\xc6?  \xc5\xdd\xc3\xde!", "KL5  K0\"Q6"}, // ﾅﾆ?  ﾅﾝﾃﾞ! two blanks after a question mark
        {"\xa2\xb1\xa3\xc4 (\xb2)", "-A-T 7B7"}, // ｢ｱ｣ﾄ (ｲ) brackets
        {"\xb6\xde\xaf\xba\xb3 \xc9 \xc3\xdd\xbc\xde", "\"*1[C S Q0\"\\"}, // ｶﾞｯｺｳ ﾉ ﾃﾝｼﾞ words
    };
    for (const KanaCase& c : cases) {
        std::string braille = toBraille(c.kana);
        EXPECT_EQ(braille, c.braille) << c.braille;
        EXPECT_EQ(toKana(braille), c.kana) << c.braille;
    }
}

TEST_F(StandinEngineTest, EveryRuleReadsBackWhatItWrites) {
    // Rules 1-8 as pairs of code kinds: Japanese main, then English main.
    const int kinds[8][2] = {{0, 2}, {0, 3}, {0, 1}, {0, 4}, {2, 0}, {3, 0}, {1, 0}, {4, 0}};
    const char* texts[] = {
        "Tokyo 123 \xb7\xae\xb3", // Tokyo 123 ｷｮｳ
        "ABC \xca\xdf\xdd 1.5",   // ABC ﾊﾟﾝ 1.5
        "iPhone 10 \xb6\xde",     // iPhone 10 ｶﾞ
    };
    for (const auto& k : kinds)
        for (const char* t : texts) {
            std::string braille = toBraille(t, k[0], k[1]);
            EXPECT_EQ(toKana(braille, nullptr, k[0], k[1]), t) << k[0] << " " << braille;
        }
    EXPECT_EQ(toBraille("Tokyo", 2, 0), ",TOKYO") << "English text has no foreign-letter sign";
    EXPECT_EQ(toBraille("a \xb1", 2, 0), "A _8A_0") << "a Japanese passage in English text";
}

TEST_F(StandinEngineTest, StateWordsCarryBracketsAndStayDigits) {
    unsigned short state[3] = {0, 0, 0};
    EXPECT_EQ(toKana("-A", state), "\xa2\xb1"); // ｢ｱ
    EXPECT_EQ(state[1], 1);
    EXPECT_EQ(toKana("A-", state), "\xb1\xa3"); // ｱ｣: the bracket opened in the call before closes
    EXPECT_EQ(state[1], 0);
    EXPECT_EQ(toKana("#A", state), "1");
    EXPECT_EQ(state[0], 1) << "a number runs on into the next call";
    EXPECT_EQ(toKana("B", state), "2");
    unsigned short odd[3] = {65535, 12, 9};
    toKana("A", odd);
    for (unsigned short w : odd)
        EXPECT_LE(w, 9) << "stored as one digit each";
}

// The kana names of the code tables, the table reading of braille lines
// and the engine describe one code: each cell's kana name is what the
// engine writes for that kana, and the line reading says the same.
TEST_F(StandinEngineTest, AgreesWithTheCodeTables) {
    for (char cell = '!'; cell <= '_'; ++cell) {
        std::string name = nabccToKanaText(cell);
        if (name.size() != 2 || static_cast<unsigned char>(name[0]) != 0x82 || name == "\x82\xee")
            continue; // no kana of its own, or ゐ, which has no half-width form
        // The hiragana name as half-width katakana, through the engine's
        // own reading of the text.
        KBL::Buffer half(8);
        unsigned n = engine->zenToHan(name.c_str(), 2, half);
        std::string kana = bytesOf(half.block, n);
        if (kana.empty())
            continue; // ゐ has no half-width form
        EXPECT_EQ(toBraille(kana), std::string(1, cell)) << cell;
        std::vector<char> line{cell};
        char read[8];
        brailleAsciiToKana(line.data(), 1, read, 0);
        EXPECT_EQ(std::string(read), name) << cell;
    }
}

TEST_F(StandinEngineTest, TextWithKanjiGivesReadingIndexesAndCodes) {
    // 今日は、雨です。
    const char text[] = "\x8d\xa1\x93\xfa\x82\xcd\x81\x41\x89\x4a\x82\xc5\x82\xb7\x81\x42";
    unsigned n = sizeof text - 1;
    std::vector<short> kanaIndex(1 + n, -1);
    std::vector<short> codes(n, -1);
    KBL::Buffer out(8);
    unsigned len = engine->zenToHanWithCandidates(text, n, out, kanaIndex.data(), codes.data());
    // ｷｮｳﾊ､ ｱﾒﾃﾞｽ｡
    EXPECT_EQ(bytesOf(out.block, len), "\xb7\xae\xb3\xca\xa4 \xb1\xd2\xc3\xde\xbd\xa1");
    EXPECT_EQ(kanaIndex, (std::vector<short>{16, 0, 0, 0, 0, 3, 3, 4, 4, 6, 6, 8, 8, 10, 10, 11, 11}));
    EXPECT_EQ(codes, (std::vector<short>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "a word with two readings";

    std::vector<short> brailleIndex(1 + len, -1);
    KBL::Buffer braille(8);
    unsigned blen = engine->hanToBr(reinterpret_cast<char*>(out.block), len, braille, 0, 2, brailleIndex.data());
    EXPECT_EQ(bytesOf(braille.block, blen), "@[CU; A=\"Q?4");
    EXPECT_EQ(brailleIndex, (std::vector<short>{12, 0, 0, 2, 3, 4, 5, 6, 7, 8, 8, 10, 11}));

    KBL::Buffer direct(8);
    unsigned dlen = engine->zenToBr(text, n, direct, 0, 2, 0);
    EXPECT_EQ(bytesOf(direct.block, dlen), bytesOf(braille.block, blen)) << "text straight to braille";
}

struct Node {
    Node* next;
    std::int32_t count;
    char reading[1];
};

TEST_F(StandinEngineTest, WordsWithSeveralReadingsHaveCandidates) {
    // 明日は
    const char text[] = "\x96\xbe\x93\xfa\x82\xcd";
    void* head = nullptr;
    engine->getCandidate(text, 0, 0, 0, 0, 0, &head);
    std::vector<std::string> readings;
    for (Node* c = static_cast<Node*>(head); c; c = c->next) {
        EXPECT_EQ(c->count, 4);
        readings.push_back(c->reading);
    }
    EXPECT_EQ(readings, (std::vector<std::string>{"\\\xb1\xbc\xc0", "\xd0\xae\xb3/\xc6\xc1", "\\\xb1\xbd"}));
    engine->removeCandidate(head);

    head = &head;
    engine->getCandidate(text, 0, 0, 0, 0, 4, &head);
    EXPECT_EQ(head, nullptr) << "no word at the particle";
    engine->getCandidate(text, 0, 0, 0, 0, 6, &head);
    EXPECT_EQ(head, nullptr) << "a position at the end";
}

// Straight into the library: a limit smaller than the result cuts it and
// still terminates it, and the index arrays get one entry per input byte.
TEST_F(StandinEngineTest, CutsAtTheLimitAndNeverWritesPastTheArrays) {
    PathString path(*install);
    const unsigned short name[] = {'\\', 'V', 'o', 'r', 'e', 'l', '\\', 'v', 'o', 'r', 'k', 'a', 'n',
                                   '.', 'd', 'l', 'l', 0};
    path.append(name);
    unsigned error = 0;
    void* lib = DynamicLibrary::load(path.cStr(), &error);
    ASSERT_NE(lib, nullptr);
    auto hanToBr = reinterpret_cast<int (*)(const char*, char*, int, int, int, int, int, short*)>(
        DynamicLibrary::symbol(lib, "HanToBr"));
    auto zenToHan = reinterpret_cast<int (*)(const char*, char*, int, short*, int, int, int, short*)>(
        DynamicLibrary::symbol(lib, "ZenToHanTabRHinCandidate"));
    ASSERT_TRUE(hanToBr && zenToHan);
    std::string kana = "\xb7\xae\xb3 123 ABC"; // ｷｮｳ 123 ABC: ten cells and more
    struct Case { int limit; const char* out; };
    const Case cases[] = {{1, ""}, {2, "@"}, {5, "@[C "}, {100, "@[C #ABC ;,,ABC"}};
    for (const Case& c : cases) {
        std::vector<char> out(c.limit + 8, '#');
        std::vector<short> index(1 + kana.size() + 4, -7);
        hanToBr(kana.c_str(), out.data(), 0x41, 1, 0, 0, c.limit, index.data());
        EXPECT_STREQ(out.data(), c.out) << c.limit;
        EXPECT_EQ(out[c.limit], '#') << "nothing past the limit";
        EXPECT_EQ(index[0], static_cast<short>(kana.size()));
        EXPECT_EQ(index[1 + kana.size()], -7) << "one entry per kana byte and no more";
        for (size_t k = 1; k <= kana.size(); ++k)
            EXPECT_LE(index[k], static_cast<short>(std::strlen(out.data()))) << "no index past the result";
    }
    // 今日 with a limit of 3: the reading is cut, the arrays are whole.
    const char text[] = "\x8d\xa1\x93\xfa";
    std::vector<char> out(3 + 8, '#');
    std::vector<short> index(1 + 4 + 2, -7);
    std::vector<short> codes(4 + 2, -7);
    zenToHan(text, out.data(), 3, index.data(), 0, 0, 2, codes.data());
    EXPECT_STREQ(out.data(), "\xb7\xae");
    EXPECT_EQ(index, (std::vector<short>{4, 0, 0, 0, 0, -7, -7}));
    EXPECT_EQ(codes, (std::vector<short>{1, 1, 1, 1, -7, -7}));
    DynamicLibrary::unload(lib);
}

namespace {

// A compiled user dictionary: the 69-byte header and one block holding
// `groups` (each key's entries) and its closing index entry.
std::string compiledUserDictionary(const std::vector<std::pair<unsigned, std::string>>& groups) {
    std::string dic(67, ' ');
    dic += '\0';
    dic += '\x1A';
    std::string block(16384, '\0');
    unsigned count = static_cast<unsigned>(groups.size()) + 1;
    unsigned at = 6 + 4 * count;
    auto put = [&block](unsigned where, unsigned v) {
        block[where] = static_cast<char>(v & 0xFF);
        block[where + 1] = static_cast<char>(v >> 8);
    };
    for (unsigned i = 0; i < groups.size(); ++i) {
        put(6 + 4 * i, groups[i].first);
        put(8 + 4 * i, at);
        block.replace(at, groups[i].second.size(), groups[i].second);
        at += static_cast<unsigned>(groups[i].second.size());
    }
    put(6 + 4 * (count - 1), 0);
    put(8 + 4 * (count - 1), at);
    put(0, groups.empty() ? 0 : groups.front().first);
    put(2, groups.empty() ? 0 : groups.back().first);
    put(4, at - 1);
    return dic + block;
}

void writeFile(const PathString& folder, const char* name, const std::string& bytes) {
    PathString path(folder);
    path.append(static_cast<unsigned short>('\\'));
    for (const char* p = name; *p; ++p)
        path.append(static_cast<unsigned short>(*p));
    FileSystem::File f;
    ASSERT_TRUE(f.createForWriting(path));
    ASSERT_TRUE(f.write(bytes.data(), static_cast<unsigned>(bytes.size())));
}

} // namespace

TEST_F(StandinEngineTest, ReadsTheCompiledUserDictionary) {
    TempFolder folder;
    ASSERT_TRUE(folder.make(nullptr));
    // 点字板 ~ﾃﾝ/ｼﾞ/ﾊﾞﾝ % and 山田 ~ﾔﾏﾀ #: the written forms less their
    // first characters (the keys 点 and 山), the readings, the codes.
    writeFile(folder.folder, "user.dic",
              compiledUserDictionary({{0x935F, fromHex("8E 9A 94 C2 00 7E C3 DD 2F BC DE 2F CA DE DD 00 20 25 00")},
                                      {0x8E52, fromHex("93 63 00 7E D4 CF C0 00 20 23 00")}}));
    TranslationEngine withUser;
    withUser.report = [](const char* m) { ADD_FAILURE() << m; };
    withUser.setPaths(install, dictionary, &folder.folder);
    ASSERT_TRUE(withUser.load());
    const char text[] = "\x93\x5f\x8e\x9a\x94\xc2"; // 点字板
    KBL::Buffer out(8);
    unsigned n = withUser.zenToHan(text, 6, out);
    EXPECT_EQ(bytesOf(out.block, n), "\xc3\xdd\xbc\xde\xca\xde\xdd") << "the user's word";
    // 山田: the user's reading before the two of the engine's dictionary.
    const char yamada[] = "\x8e\x52\x93\x63";
    n = withUser.zenToHan(yamada, 4, out);
    EXPECT_EQ(bytesOf(out.block, n), "\xd4\xcf\xc0") << "the user's reading is the usual one";
    // One library serves the process: loading again without the user's
    // folder drops the words.
    ASSERT_TRUE(engine->reload());
    n = engine->zenToHan(text, 6, out);
    EXPECT_EQ(bytesOf(out.block, n), "\xc3\xdd\xbc\xde") << "without it: 点字 and an unknown kanji";
    n = engine->zenToHan(yamada, 4, out);
    EXPECT_EQ(bytesOf(out.block, n), "\xd4\xcf\xc0\xde");

    // A damaged dictionary gives what its sound blocks hold, and a file
    // that is no dictionary gives nothing; neither stops the engine.
    std::string good = compiledUserDictionary({{0x935F, fromHex("8E 9A 94 C2 00 7E C3 DD 00 20 25 00")}});
    std::string bad = good.substr(69);
    bad[8] = 7; // an index that cannot be
    const std::string damaged[] = {good.substr(0, 60), good + bad, good + good.substr(69, 100)};
    for (const std::string& bytes : damaged) {
        writeFile(folder.folder, "user.dic", bytes);
        ASSERT_TRUE(withUser.reload());
        n = withUser.zenToHan(text, 6, out);
        EXPECT_EQ(bytesOf(out.block, n), bytes.size() < 69 ? "\xc3\xdd\xbc\xde" : "\xc3\xdd")
            << bytes.size();
    }
    // The other tests see the engine without the user's words.
    ASSERT_TRUE(engine->reload());
    folder.remove();
}

// The calls of the batch converter, straight into the library.
TEST_F(StandinEngineTest, BatchConverterCalls) {
    PathString path(*install);
    const unsigned short name[] = {'\\', 'V', 'o', 'r', 'e', 'l', '\\', 'v', 'o', 'r', 'k', 'a', 'n',
                                   '.', 'd', 'l', 'l', 0};
    path.append(name);
    unsigned error = 0;
    void* lib = DynamicLibrary::load(path.cStr(), &error);
    ASSERT_NE(lib, nullptr);
    auto kydll = reinterpret_cast<int (*)(unsigned char*)>(DynamicLibrary::symbol(lib, "kydll"));
    using Raw = int (*)(const char*, char*, int, int, int, int, int, short*);
    auto rawHan = reinterpret_cast<Raw>(DynamicLibrary::symbol(lib, "RawHanToBr"));
    auto rawZen = reinterpret_cast<Raw>(DynamicLibrary::symbol(lib, "RawZenToBr"));
    ASSERT_TRUE(kydll && rawHan && rawZen);

    unsigned char block[27] = {1, 1};
    EXPECT_NE(kydll(block), 0);
    EXPECT_EQ(block[0], 1) << "dictionaries ready";
    unsigned char query[27] = {33, 1};
    kydll(query);
    EXPECT_EQ(query[0], 1);

    char out[64];
    short map[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    rawHan("5\xb4\xdd", out, 65, 1, 0, 0, 30000, map); // 5ｴﾝ
    EXPECT_STREQ(out, "#E-F0");
    EXPECT_EQ((std::vector<short>(map, map + 5)), (std::vector<short>{3, 0, 2, 4, -7}));
    short zmap[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    rawZen("\x89\x4a\x82\xcd", out, 65, 1, 0, 0, 30000, zmap); // 雨は
    EXPECT_STREQ(out, "A=U");
    EXPECT_EQ((std::vector<short>(zmap, zmap + 6)), (std::vector<short>{4, 0, 0, 2, 2, -7}));
    DynamicLibrary::unload(lib);
}

} // namespace
