#include "editor/engine/translation/TranslationEngine.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A fake engine: records what it is given and answers as a test sets it.
struct Fake {
    std::vector<int> limits;
    std::vector<std::string> inputs;
    std::vector<int> capacities;
    // One entry per call: main language, sub language, main variant, sub variant.
    std::vector<std::vector<int>> codes;
    unsigned fillTo = 0;       // output length: min(fillTo, limit)
    bool alwaysFull = false;   // write limit bytes every time
    // Returned by the fake BrToKana; 0 stands for a failed call.
    int brResult = 1;
    // Word 0 is added to the incoming value, while words 1 and 2 replace it, so a test can tell
    // carried state from fresh state.
    int stateOut[3] = {0, 0, 0};
    std::vector<std::vector<int>> statesIn;
};
// Global because the entry points are plain functions and have no argument through which a test
// could pass its own record.
Fake fake;

// The terminator goes after the limit's bytes, so the caller's block needs at least limit + 1
// bytes.
void write(char* out, int limit) {
    unsigned n = fake.alwaysFull ? static_cast<unsigned>(limit) : std::min<unsigned>(fake.fillTo, limit);
    std::memset(out, 'x', n);
    out[n] = 0;
}

int fakeZenToHan(const char* text, char* out, int limit, void*) {
    fake.inputs.push_back(text);
    fake.limits.push_back(limit);
    write(out, limit);
    return 0;
}

int fakeHanToBr(const char* kana, char* out, int l1, int l2, int v1, int v2, int limit, short*) {
    fake.inputs.push_back(kana);
    fake.limits.push_back(limit);
    fake.codes.push_back({l1, l2, v1, v2});
    write(out, limit);
    return 0;
}

// Shares the recorder of HanToBr, so limits and codes of both braille calls are read from the same
// lists.
int fakeZenToBr(const char* text, char* out, int l1, int l2, int v1, int v2, int limit, int) {
    return fakeHanToBr(text, out, l1, l2, v1, v2, limit, nullptr);
}

int fakeBrToKana(const char* braille, char* out, int l1, int l2, int v1, int v2, int capacity, int* s0, int* s1,
                 int* s2, int) {
    fake.inputs.push_back(braille);
    fake.capacities.push_back(capacity);
    fake.codes.push_back({l1, l2, v1, v2});
    fake.statesIn.push_back({*s0, *s1, *s2});
    // Echoing the braille makes the joined output comparable with the input, byte for byte.
    std::strcpy(out, braille);
    *s0 = fake.stateOut[0] + *s0;
    *s1 = fake.stateOut[1];
    *s2 = fake.stateOut[2];
    return fake.brResult;
}

class TranslationEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = Fake();
        // Value-initialized, so the entry points not set below stay null.
        TranslationEngine::EntryPoints e = TranslationEngine::EntryPoints();
        e.ZenToHan = fakeZenToHan;
        e.HanToBr = fakeHanToBr;
        e.ZenToBr = fakeZenToBr;
        e.BrToKana = fakeBrToKana;
        engine.bind(e);
    }
    TranslationEngine engine;
    KBL::Buffer out{16};
};

// The result is the smallest power of two that holds x, but at least 2: 4096 stays 4096 and 4097
// goes to 8192.
TEST(EngineBufferSize, PowersOfTwo) {
    struct Case { unsigned x, size; };
    const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {2554, 4096}, {4096, 4096}, {4097, 8192}};
    for (const Case& c : cases)
        EXPECT_EQ(engineBufferSize(c.x), c.size) << c.x;
}

TEST(TranslationModeCodes, KindsAndDefaults) {
    struct Case { int kind; int language, variant; };
    const Case cases[] = {
        {0, 0x41, 0}, {1, 0x41, 0x11}, {2, 1, 0}, {3, 1, 1}, {4, 1, 0x11},
        {5, 7, 7}, {-1, 7, 7}, // outside 0-4: unchanged
    };
    for (const Case& c : cases) {
        // 7 is no code in the table, so an untouched output shows up as 7.
        int language = 7, variant = 7;
        translationModeCodes(c.kind, language, variant);
        EXPECT_EQ(language, c.language) << c.kind;
        EXPECT_EQ(variant, c.variant) << c.kind;
    }
}

TEST_F(TranslationEngineTest, SizesTheOutputFromTheInput) {
    fake.fillTo = 5;
    // The length argument of 100, not the three characters of the text, decides the size.
    EXPECT_EQ(engine.zenToHan("abc", 100, out), 5u);
    ASSERT_EQ(fake.limits.size(), 1u);
    EXPECT_EQ(fake.limits[0], 1223) << "L = 2 * 100 + 1024, limit L - 1";
    EXPECT_EQ(out.blockSize, 4096u);
    EXPECT_EQ(bytesOf(out.block, 6), std::string("xxxxx\0", 6));

    fake = Fake();
    fake.fillTo = 5;
    // A new buffer, because the first one has already grown and would hide what this call asks
    // for.
    KBL::Buffer braille(16);
    engine.hanToBr("abc", 100, braille, 0, 2, nullptr);
    EXPECT_EQ(braille.blockSize, 4096u + 1224u) << "the braille calls add L";
}

// An output that comes within ten bytes of L counts as cut off, and the call is repeated with L
// doubled. For a fill of 3000 the rounds return 1223 and 2447, both too close to 1224 and 2448;
// the third returns 3000, well below 4896, and is taken.
TEST_F(TranslationEngineTest, RetriesWithDoubledLimitWhenCutOff) {
    struct Case { unsigned fill; std::vector<int> limits; unsigned result; };
    const Case cases[] = {
        {1213, {1223}, 1213},              // L - 11: taken
        {1214, {1223, 2447}, 1214},        // L - 10: cut off, asked again
        {3000, {1223, 2447, 4895}, 3000},  // twice
    };
    for (const Case& c : cases) {
        fake = Fake();
        fake.fillTo = c.fill;
        EXPECT_EQ(engine.zenToHan("t", 100, out), c.result);
        EXPECT_EQ(fake.limits, c.limits) << c.fill;
        EXPECT_EQ(std::strlen(reinterpret_cast<char*>(out.block)), c.result);
    }
}

// L goes 1224, 2448, 4896 and would then be 9792, but the cap holds it at 8192, giving the limit
// 8191. The last result is accepted although it is full; otherwise an engine that always fills its
// buffer would be asked forever.
TEST_F(TranslationEngineTest, RetryStopsAtTheCapWithWhatFits) {
    engine.maxOutput = 8192;
    fake.alwaysFull = true;
    unsigned n = engine.zenToBr("t", 100, out, 0, 2, 0);
    EXPECT_EQ(fake.limits, (std::vector<int>{1223, 2447, 4895, 8191}));
    EXPECT_EQ(n, 8191u);
    EXPECT_EQ(out.block[n], 0);
}

// The main kind supplies the first and third codes, the sub kind the second and fourth. Kinds 0
// and 3 stand for {0x41, 0} and {1, 1}, which interleave to {0x41, 1, 0, 1}.
TEST_F(TranslationEngineTest, KindsPickTheCodes) {
    struct Case { int main, sub; std::vector<int> codes; };
    const Case cases[] = {
        {0, 2, {0x41, 1, 0, 0}},    {0, 3, {0x41, 1, 0, 1}},    {0, 1, {0x41, 0x41, 0, 0x11}},
        {0, 4, {0x41, 1, 0, 0x11}}, {2, 0, {1, 0x41, 0, 0}},     {3, 0, {1, 0x41, 1, 0}},
        {1, 0, {0x41, 0x41, 0x11, 0}}, {4, 0, {1, 0x41, 0x11, 0}},
        {9, 9, {0x41, 1, 0, 1}}, // no kinds: the defaults
    };
    for (const Case& c : cases) {
        fake.codes.clear();
        engine.hanToBr("a", 1, out, c.main, c.sub, nullptr);
        ASSERT_EQ(fake.codes.size(), 1u);
        EXPECT_EQ(fake.codes[0], c.codes) << c.main << "/" << c.sub;
    }
}

TEST_F(TranslationEngineTest, BackTranslationGoesInPiecesEndingAtBlanks) {
    std::string braille;
    while (braille.size() < 13000)
        braille += "ABCDEFG ";
    fake.stateOut[0] = 1; // each piece adds one to word 0: the words are carried
    fake.stateOut[1] = 2;
    unsigned short state[3] = {3, 0, 0};
    unsigned n = engine.brToKana(braille.data(), static_cast<unsigned>(braille.size()), out, 0, 2, state, 0);
    EXPECT_EQ(n, braille.size());
    EXPECT_EQ(bytesOf(out.block, n), braille) << "the pieces join up to the whole";
    ASSERT_EQ(fake.inputs.size(), 3u);
    // The last piece is left out, as it ends where the text ends and not necessarily at a blank.
    for (size_t i = 0; i + 1 < fake.inputs.size(); ++i) {
        EXPECT_LE(fake.inputs[i].size(), TranslationEngine::kBackTranslationPiece);
        EXPECT_EQ(fake.inputs[i].back(), ' ') << "a piece ends after a blank";
        // The room offered is five output bytes for each braille cell of the piece.
        EXPECT_EQ(fake.capacities[i], static_cast<int>(5 * fake.inputs[i].size()));
    }
    // Word 0 starts at 3 and gains one per piece, so the three calls see 3, 4 and 5 and the caller
    // gets 6 back.
    EXPECT_EQ(fake.statesIn[0], (std::vector<int>{3, 0, 0}));
    EXPECT_EQ(fake.statesIn[1], (std::vector<int>{4, 2, 0}));
    EXPECT_EQ(fake.statesIn[2], (std::vector<int>{5, 2, 0}));
    EXPECT_EQ(state[0], 6);
    EXPECT_EQ(state[1], 2);
}

// With no blank to end at, the piece is cut at 6000 cells and the one cell left over goes in a
// second call.
TEST_F(TranslationEngineTest, BackTranslationWithoutBlanksIsCutAtThePieceLength) {
    std::string braille(6001, 'A');
    unsigned short state[3] = {0, 0, 0};
    EXPECT_EQ(engine.brToKana(braille.data(), 6001, out, 0, 2, state, 1), 6001u);
    ASSERT_EQ(fake.inputs.size(), 2u);
    EXPECT_EQ(fake.inputs[0].size(), 6000u);
    EXPECT_EQ(fake.capacities[0], 30000);
    EXPECT_EQ(fake.inputs[1], "A");
}

TEST_F(TranslationEngineTest, FailedBackTranslationGivesZeroAndStillWritesTheState) {
    fake.brResult = 0;
    fake.stateOut[1] = 7;
    unsigned short state[3] = {0, 0, 0};
    EXPECT_EQ(engine.brToKana("ABC", 3, out, 0, 2, state, 0), 0u);
    EXPECT_EQ(state[1], 7);
    // The fake did copy its input to the output, so an empty block here shows that the result of a
    // failed call is discarded.
    EXPECT_EQ(out.block[0], 0);
}

TEST(TranslationEngineUnbound, CallsNothing) {
    TranslationEngine engine;
    KBL::Buffer out(4);
    unsigned short state[3] = {0, 0, 0};
    EXPECT_EQ(engine.zenToHan("a", 1, out), 0u);
    EXPECT_EQ(engine.hanToBr("a", 1, out, 0, 2, nullptr), 0u);
    EXPECT_EQ(engine.brToKana("A", 1, out, 0, 2, state, 0), 0u);
    // Starts out non-null to prove that the call clears it even with no engine bound.
    void* head = &state;
    engine.getCandidate("a", 0, 0, 0, 0, 0, &head);
    EXPECT_EQ(head, nullptr);
}

// Loading failures through the real libraries.
struct LoadCase {
    // Folder names handed to standinFolder, not full paths.
    const char* installation;
    const char* dictionary;
    const char* message;
};

TEST(TranslationEngineLoad, FailuresShowTheirMessages) {
    const LoadCase cases[] = {
        {"no-such-folder", "standin/Vorel", kEngineNotFoundMessage},
        {"standin-partial", "standin/Vorel", kEngineNotFoundMessage},        // no ZenToBr
        {"standin", "no-such-folder", kEngineInitFailedMessage},             // InitU fails
        {"standin-alone", "standin/Vorel", kBackEngineNotFoundMessage},      // no rtdll
    };
    for (const LoadCase& c : cases) {
        PathString install = standinFolder(c.installation);
        PathString dictionary = standinFolder(c.dictionary);
        PathString user;
        TranslationEngine engine;
        std::vector<std::string> messages;
        engine.report = [&](const char* m) { messages.push_back(m); };
        engine.setPaths(&install, &dictionary, &user);
        EXPECT_FALSE(engine.load()) << c.installation;
        // Exactly one message is expected, so a failure must not be reported a second time on the
        // way out.
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.installation;
        EXPECT_FALSE(engine.bound());
    }
}

TEST(TranslationEngineLoad, LoadsTheStandIns) {
    PathString install = standinFolder("standin");
    PathString dictionary = standinFolder("standin/Vorel");
    PathString user;
    TranslationEngine engine;
    std::vector<std::string> messages;
    engine.report = [&](const char* m) { messages.push_back(m); };
    engine.setPaths(&install, &dictionary, &user);
    ASSERT_TRUE(engine.load());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(engine.lastError, 0u);
    // A loaded engine can be loaded again, and the call below then runs on the reloaded library.
    EXPECT_TRUE(engine.reload());
    KBL::Buffer out(8);
    EXPECT_EQ(engine.hanToBr("\xb1", 1, out, 0, 2, nullptr), 1u); // ｱ
    EXPECT_EQ(out.block[0], 'A');
}

// A back-translation library in the current folder (a document folder)
// is never taken for the installation's.
TEST(TranslationEngineLoad, IgnoresABackEngineInTheCurrentFolder) {
    std::error_code ec;
    std::filesystem::path before = std::filesystem::current_path();
    // The error-code form does not throw. If the change fails, the assertion below leaves with the
    // old folder still current.
    std::filesystem::current_path(std::string(VOREL_STANDIN_ROOT) + "/standin/Vorel", ec);
    ASSERT_FALSE(ec) << ec.message();
    PathString install = standinFolder("standin-alone");
    PathString dictionary = standinFolder("standin/Vorel");
    PathString user;
    TranslationEngine engine;
    std::vector<std::string> messages;
    engine.report = [&](const char* m) { messages.push_back(m); };
    engine.setPaths(&install, &dictionary, &user);
    bool loaded = engine.load();
    // The current folder belongs to the whole process, so it is put back straight after the load,
    // before anything is checked.
    std::filesystem::current_path(before);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(messages, std::vector<std::string>{kBackEngineNotFoundMessage});
}

} // namespace
