/*
 * Checks a generator of synthetic book files at two levels. The text itself is compared and
 * measured for repeatability and size; a small book is then written to a temporary folder and
 * loaded into a model, where the generator's own counts serve as the expected values.
 */
#include "editor/testsupport/BookGenerator.h"

#include "editor/model/tests/FileTestSupport.h"
#include "editor/model/tests/NativeFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BookGenerator, TheSameSeedGivesTheSameBook) {
    // Three separate generators: a and b agree only if seed and size fix the text and no state
    // passes between objects.
    std::string a = TestSupport::BookGenerator(3, 40).generate();
    std::string b = TestSupport::BookGenerator(3, 40).generate();
    std::string c = TestSupport::BookGenerator(4, 40).generate();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// The size the benchmarks rely on; the text is measured, not parsed, since
// parsing megabytes is a benchmark's business.
TEST(BookGenerator, TheBookHasTheShapeOfARealOne) {
    TestSupport::BookGenerator g(1);
    std::string book = g.generate();
    const TestSupport::BookGenerator::Stats& s = g.stats();
    EXPECT_GE(book.size(), 4000000u);
    EXPECT_LE(book.size(), 6000000u);
    EXPECT_GE(s.textChars, 120000u);
    EXPECT_LE(s.textChars, 180000u);
    EXPECT_GE(s.bodyParagraphs, 4000u);
    EXPECT_GE(s.headings, 20u);
    EXPECT_LE(s.headings, 60u);
    EXPECT_EQ(s.headings, s.indexEntries);
    EXPECT_GT(s.withCandidates, s.bodyParagraphs / 2);
    EXPECT_GT(s.rubies, 10u);
    // A result of 0 means the declaration opens the file.
    EXPECT_EQ(0u, book.find("<?xml version=\"1.0\" encoding=\"Shift_JIS\""));
}

class BookGeneratorLoad : public TempFolderTest {};

TEST_F(BookGeneratorLoad, ASmallBookLoadsWithItsRecordsHeadsAndIndex) {
    TestSupport::BookGenerator g(5, 12);
    ASSERT_TRUE(writeFile(at(u"book.vrf3"), g.generate()));
    auto m = newModel();
    ASSERT_EQ(0, m->load(at(u"book.vrf3"), nullptr));
    EXPECT_EQ(g.stats().bodyParagraphs, m->paraCount());
    unsigned records = 0;
    // The extension can be null, so it is tested before its record is asked for. A record lost on
    // loading makes this count fall short of withCandidates.
    for (KBL::Element* p = m->firstPara(); p; p = m->nextPara(p))
        if (ParaNodeExt::of(p) && ParaNodeExt::of(p)->candidateInfo())
            ++records;
    EXPECT_EQ(g.stats().withCandidates, records) << "every generated record fits its layers";
    EXPECT_NE(nullptr, m->evenHFPara(true));
    EXPECT_NE(nullptr, m->uniqHFPara(false, false));
    EXPECT_TRUE(m->hasIndexPara());
    EXPECT_FALSE(m->isModified());
}

} // namespace
