#include "editor/engine/layout/Formatter.h"
#include "editor/engine/layout/LayerFormatters.h"

#include "TestFolder.h"
#include "editor/braille/DyxDocument.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/layout/Line.h"
#include "editor/model/files/SeamFileFlow.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

std::string para(const std::string& k, const std::string& h, const std::string& b, const std::string& attrs = "") {
    return "<para" + attrs + "><k>" + k + "</k><h>" + h + "</h><b>" + b + "</b></para>";
}

std::unique_ptr<DocumentModel> laidOut(const std::string& info, const std::string& heads, const std::string& body,
                                       const std::string& bodyAttrs = "") {
    std::string xml = std::string(kHead) + "<doc ver=\"3.0\"><info>" + info + "</info>" + heads + "<body" +
                      bodyAttrs + ">" + body + "</body></doc>";
    return makeLaidOutModel(xml);
}

BrailleFormatter* brailleOf(const DocumentModel& m) { return static_cast<BrailleFormatter*>(m.formatter(2)); }

PathString fileIn(const TestFolder& folder, const char* name) {
    PathString p = folder.path();
    p.append(static_cast<unsigned short>('\\'));
    for (const char* c = name; *c; ++c)
        p.append(static_cast<unsigned short>(*c));
    return p;
}

// Two braille pages of a header and three body lines, beside a text layer
// broken six columns wide whose nine lines need a third page, and a short kana layer
// in Shift_JIS.
std::unique_ptr<DocumentModel> longTextBook() {
    return laidOut("<kinfo pcols=\"6\" plines=\"60\"/><hinfo pcols=\"8\" plines=\"60\"/>"
                   "<binfo pcols=\"8\" plines=\"4\"/>",
                   "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">TH</k>"
                   "<h show=\"1\" pagenum=\"none\">KH</h><b show=\"1\" pagenum=\"right\">BH</b></para></header>",
                   para("ABCDEFGHIJKL", "\x82\xa0\x82\xa2", "AB CD\x0b" "EF") +
                       para("MNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzMN", "\x82\xa4", "GHIJKLMN OP"));
}

// Pages of three slots without heads; paragraphs whose braille and text
// line counts differ, one running from page 2 into page 3.
std::unique_ptr<DocumentModel> printBook(const std::string& bodyAttrs = "") {
    return laidOut("<kinfo pcols=\"8\" plines=\"60\"/><hinfo pcols=\"8\" plines=\"60\"/>"
                   "<binfo pcols=\"8\" plines=\"3\"/>",
                   "",
                   para("k1aaaaaak1bb", "h1", "AAAA BBBB CCCC") + para("k2aaaaaak2bbbbbbk2cc", "h2", "DDDD") +
                       para("k3aaaaaak3bbbbbbk3cccccck3dd", "h3", "EEEE FFFF GGGG HHHH") +
                       para("k4aaaaaak4bb", "h4", "IIII JJJJ") + para("k5", "h5", "KKKK"),
                   bodyAttrs);
}

// Styled paragraphs under a running head and foot.
std::unique_ptr<DocumentModel> styledBook() {
    return laidOut("<kinfo pcols=\"8\" plines=\"60\"/><hinfo pcols=\"8\" plines=\"60\"/>"
                   "<binfo pcols=\"8\" plines=\"6\"/>",
                   "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">TH</k><h/>"
                   "<b show=\"1\" pagenum=\"none\">BH</b></para></header>"
                   "<footer><para page=\"global\"><k show=\"1\" pagenum=\"none\">TF</k><h/>"
                   "<b show=\"1\" pagenum=\"none\">BF</b></para></footer>",
                   para("Head", "", "AB", " style=\"h1\"") + para("li", "", "CD", " style=\"li1\"") +
                       para("tt", "", "EF", " style=\"title\"") + para("ix", "", "IJ", " style=\"index\"") +
                       para("x", "", "GH"),
                   " lang=\"3\"");
}

TEST(BrailleFormatterDyx, ExportWritesTheExpectedFile) {
    struct Case {
        const char* name;
        bool pad;
        bool keepBreak;
        const char* expected;
    } cases[] = {
        {"forced line ends dropped, no padding", false, false, "export-long-text.dyx"},
        {"forced line ends kept, a cut line padded", true, true, "export-long-text-kept.dyx"},
    };
    TestFolder folder{u"dyx-export"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = longTextBook();
        ASSERT_TRUE(m);
        ASSERT_EQ(2, brailleOf(*m)->total_page_num);
        const PathString path = fileIn(folder, "export.dyx");
        ASSERT_TRUE(m->writeDyx(path, c.pad, c.keepBreak));
        std::string written;
        ASSERT_TRUE(readWholeFile(path, &written));
        EXPECT_EQ(testDataBytes(c.expected), written);
    }
}

TEST(BrailleFormatterDyx, ExportRecordsTheLineOfEverySlot) {
    auto m = longTextBook();
    ASSERT_TRUE(m);
    std::unique_ptr<DyxDocument> d(brailleOf(*m)->makeDyxDocument(false, false));
    ASSERT_TRUE(d);
    ASSERT_EQ(3, d->pageCount);
    const Formatter* text = static_cast<const Formatter*>(m->formatter(0));
    // The text layer's body lines fill the free text slots in their order.
    Line* expected = text->lines.first();
    for (const DyxLine& slot : d->text) {
        if (slot.line == nullptr || slot.line->kind() != Line::kBody)
            continue;
        ASSERT_EQ(expected, slot.line);
        expected = text->lines.nextOf(expected);
    }
    EXPECT_EQ(nullptr, expected);
    // Braille slots beyond the braille layout stay empty.
    for (int slot = 0; slot < d->linesPerPage; ++slot)
        EXPECT_EQ(nullptr, d->brailleLine(2, slot).line);
}

TEST(BrailleFormatterDyx, PrintWritesTheExpectedFile) {
    struct Case {
        const char* name;
        int book;
        int first;
        int last;
        bool kana;
        bool extended;
        const char* expected;
    } cases[] = {
        {"surplus lines of either side print nothing", 0, 1, 2, false, false, "print-1-2.dyx"},
        {"a later range numbers from its first page and continues its paragraph", 0, 3, 4, false, false,
         "print-3-4.dyx"},
        {"the start page number counts on", 1, 3, 4, false, false, "print-3-4-from-5.dyx"},
        {"kana lines beside the braille", 0, 2, 2, true, false, "print-2-kana.dyx"},
        {"heads, feet and styles in the plain kinds", 2, 1, 2, false, false, "print-styled.dyx"},
        {"heads, feet and styles in the extended kinds", 2, 1, 2, false, true, "print-styled-extended.dyx"},
        {"the kana layer's running head beside the braille one", 3, 1, 1, true, false, "print-kana-heads.dyx"},
    };
    TestFolder folder{u"dyx-print"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.book == 0   ? printBook()
                 : c.book == 1 ? printBook(" startpage=\"5\"")
                 : c.book == 2 ? styledBook()
                               : longTextBook();
        ASSERT_TRUE(m);
        const PathString path = fileIn(folder, "print.dyx");
        ASSERT_TRUE(m->writeDyxForPrint(path, c.first, c.last, c.kana, c.extended));
        std::string written;
        ASSERT_TRUE(readWholeFile(path, &written));
        EXPECT_EQ(testDataBytes(c.expected), written);
        // Every ink body line printed belongs to the braille line beside it.
        std::unique_ptr<DyxDocument> d(brailleOf(*m)->makeDyxPrintDocument(c.first, c.last, c.kana, c.extended));
        ASSERT_TRUE(d);
        for (size_t i = 0; i < d->text.size(); ++i) {
            const Line* ink = d->text[i].line;
            if (ink == nullptr || ink->kind() != Line::kBody)
                continue;
            ASSERT_NE(nullptr, d->braille[i].line);
            EXPECT_EQ(ink->para, d->braille[i].line->para) << i;
            EXPECT_EQ(c.kana ? 1 : 0, ink->formatter->layer());
        }
    }
}

TEST(BrailleFormatterDyx, PrintRangeOutsideTheLayoutMakesNoFile) {
    auto m = printBook();
    ASSERT_TRUE(m);
    ASSERT_EQ(4, brailleOf(*m)->total_page_num);
    struct Case {
        int first;
        int last;
        bool made;
    } cases[] = {
        {2, 1, false}, {0, 1, false}, {-1, 2, false}, {4, 5, false}, {5, 5, false}, {4, 4, true}, {1, 4, true},
    };
    TestFolder folder{u"dyx-range"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        std::unique_ptr<DyxDocument> d(brailleOf(*m)->makeDyxPrintDocument(c.first, c.last, false, false));
        EXPECT_EQ(c.made, d != nullptr);
        if (d) {
            EXPECT_EQ(c.last - c.first + 1, d->pageCount);
        }
        const PathString path = fileIn(folder, "range.dyx");
        EXPECT_EQ(c.made, m->writeDyxForPrint(path, c.first, c.last, false, false));
        EXPECT_EQ(c.made, FileSystem::status(path).exists);
        FileSystem::deleteFile(path);
    }
}

TEST(BrailleFormatterDyx, ModelWithoutLayoutWritesNoDyx) {
    std::unique_ptr<DocumentModel> m = makeModel(std::string(kHead) + "<doc ver=\"3.0\"><info/><body>" +
                                                 para("A", "", "A") + "</body></doc>");
    ASSERT_TRUE(m);
    TestFolder folder{u"dyx-plain"};
    const PathString path = fileIn(folder, "plain.dyx");
    EXPECT_FALSE(m->writeDyx(path, false, false));
    EXPECT_FALSE(m->writeDyxForPrint(path, 1, 1, false, false));
    EXPECT_FALSE(FileSystem::status(path).exists);
}

} // namespace
