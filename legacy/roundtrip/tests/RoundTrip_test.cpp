// One round trip per braille file format between the legacy tools and the
// editor: what the batch converter writes, the editor's readers read, and
// what the editor writes, the legacy readers read, line for line.

#include "legacy/brfiles/BrailleFileReader.h"
#include "legacy/brfiles/DyxFiles.h"
#include "legacy/brfiles/InfoFile.h"
#include "legacy/brfiles/LdConversion.h"
#include "legacy/brfiles/PageLayout.h"

#include "editor/formats/BesFile.h"
#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/BrailleFileWriter.h"
#include "editor/formats/BrailleLineReader.h"
#include "editor/formats/LegacyConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const int kCells = 16;
const int kLines = 4;

struct Format {
    int legacyType;
    int editorType;
    const char* name;
};
const Format kFormats[] = {
    {legacy::BaseFile, BseBrailleFile, "BASE"}, {legacy::NabccFile, NabBrailleFile, "NABCC"},
    {legacy::Ld2File, Ld2BrailleFile, "LD2"},   {legacy::Ld3File, Ld3BrailleFile, "LD3"},
    {legacy::BetFile, BetBrailleFile, "BET"},   {legacy::BesFile, BesBrailleFile, "BES"},
};

// LD2 bytes as an LD3 file, the way the batch converter finishes an LD3
// output (and back).
std::string throughFiles(const std::string& bytes, bool toLd3) {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::string in = (dir / ("legacy-rt-in-" + std::to_string(std::rand()))).string();
    std::string out = in + ".out";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::FILE* i = std::fopen(in.c_str(), "rb");
    std::FILE* o = std::fopen(out.c_str(), "wb");
    bool ok = toLd3 ? legacy::convertLd2ToLd3(i, o) : legacy::convertLd3ToLd2(i, o);
    EXPECT_TRUE(ok);
    std::string result;
    if (std::FILE* f = std::fopen(out.c_str(), "rb")) {
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            result.append(block, n);
        std::fclose(f);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    return result;
}

// A batch conversion of braille pieces (text input with page numbers)
// into a file of the type, finished with its page count.
std::string legacyWrite(int type, const std::vector<std::string>& pieces, int lines = kLines) {
    legacy::JobSettings s;
    s.outputType = type;
    s.layout.charsPerLine = kCells;
    s.linesPerPage = lines;
    s.startPage = 1;
    legacy::StringSink sink;
    legacy::OutputWriter writer(s, &sink);
    legacy::PageLayout layout(s, writer);
    EXPECT_TRUE(writer.writeHeader({2026, 3, 4}));
    layout.startPass(false);
    for (const std::string& p : pieces)
        EXPECT_TRUE(layout.layoutText(p));
    int pages = layout.finishPass();
    EXPECT_TRUE(writer.finishOutput(layout.lineNumber(), false));
    EXPECT_TRUE(writer.writePageCount(pages));
    return type == legacy::Ld3File ? throughFiles(sink.bytes, true) : sink.bytes;
}

std::string content(const std::string& line) { return line.substr(0, line.find_first_of("\f\r\n")); }

const std::vector<std::string> kPieces = {"ABC DEF GHI JKL MNO", "PQ", "RS\f", "TU"};

// The laid-out lines: page numbers, a wrapped line, paragraph ends, a
// page ended by its form feed.
const std::vector<std::string> kLaidOut = {std::string(11, ' ') + "#A", "ABC DEF GHI JKL ", "MNO", "PQ",
                                          std::string(11, ' ') + "#B", "RS", std::string(11, ' ') + "#C", "TU"};

TEST(RoundTrip, LegacyFilesInTheEditorsReaders) {
    for (const Format& f : kFormats) {
        std::string file = legacyWrite(f.legacyType, kPieces);
        std::vector<BrailleInputLine> lines;
        ASSERT_EQ(readBrailleLines(f.editorType, file, kLines, &lines), BrailleReadResult::Done) << f.name;
        int cells = 0, lines2 = 0;
        EXPECT_TRUE(readHeaderGeometry(f.editorType, file, &cells, &lines2)) << f.name;
        EXPECT_EQ(cells, kCells) << f.name;
        EXPECT_EQ(lines2, kLines) << f.name;
        // The padding of short pages stands among the lines of some formats.
        std::vector<std::string> texts;
        for (const BrailleInputLine& l : lines) {
            std::string t = content(l.text);
            if (t != "  " && !t.empty())
                texts.push_back(t);
        }
        EXPECT_EQ(texts, kLaidOut) << f.name;
        // Where the format keeps it, the wrapped line goes on.
        bool keepsWraps = f.legacyType != legacy::BaseFile && f.legacyType != legacy::NabccFile;
        for (const BrailleInputLine& l : lines) {
            if (content(l.text) == "ABC DEF GHI JKL ") {
                EXPECT_EQ(l.text.find('\r') == std::string::npos, keepsWraps) << f.name;
            }
        }
    }
}

TEST(RoundTrip, LegacyBesInTheEditorsDocumentReader) {
    // The document reader takes pages of 10 lines and more.
    std::string file = legacyWrite(legacy::BesFile, kPieces, 10);
    BesFile bes;
    ASSERT_TRUE(bes.readBytes(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    EXPECT_EQ(bes.pageCount, 2u);
    EXPECT_EQ(bes.cellsPerLine, static_cast<unsigned>(kCells));
    EXPECT_EQ(bes.linesPerPage, 10u);
    ASSERT_EQ(bes.pages.size(), 2u);
    EXPECT_TRUE(bes.pages[0].hasPageNumber());
    EXPECT_EQ(bes.pages[0].pageNumber(), 1u);
    EXPECT_EQ(bes.pages[1].pageNumber(), 2u);
    // The wrapped line, two paragraph ends and the page end.
    ASSERT_EQ(bes.pages[0].lines.size(), 4u);
    EXPECT_FALSE(bes.pages[0].lines[0].endsParagraph());
    EXPECT_TRUE(bes.pages[0].lines[1].endsParagraph());
    EXPECT_TRUE(bes.pages[0].lines[3].endsPage());
}

TEST(RoundTrip, EditorFilesInTheLegacyReaders) {
    // Pages of a head line and lines, as the editor's converter writes them.
    const std::vector<std::string> lines = {"HEAD\n", "AB C\r\n", "DE\n", "HEAD2\n", "F\f\r\n", "HEAD3\n", "G\r\n"};
    for (const Format& f : kFormats) {
        BrailleFileWriter writer(f.editorType, BesBrailleFile, kCells, 3, true, CalendarDate{2026, 3, 4});
        for (const std::string& l : lines)
            ASSERT_TRUE(writer.writeLine(l)) << f.name;
        ASSERT_TRUE(writer.finish()) << f.name;
        std::string file = writer.bytes();
        int type = f.legacyType;
        if (type == legacy::Ld3File) {
            file = throughFiles(file, false);
            type = legacy::Ld2File;
        }
        legacy::BrailleFileHeader header;
        ASSERT_TRUE(legacy::readHeader(file, type, &header)) << f.name;
        EXPECT_EQ(header.charsPerLine, kCells) << f.name;
        EXPECT_EQ(header.linesPerPage, 3) << f.name;
        EXPECT_EQ(header.pages, 3) << f.name;
        legacy::BrailleFileReader reader;
        reader.load(file, type, 3);
        std::vector<std::string> texts;
        std::string line;
        while (reader.readLine(&line) != legacy::BrailleFileReader::End) {
            std::string t = content(line);
            if (t != "  " && !t.empty())
                texts.push_back(t);
        }
        const std::vector<std::string> expected = {"HEAD", "AB C", "DE", "HEAD2", "F", "HEAD3", "G"};
        EXPECT_EQ(texts, expected) << f.name;
    }
}

TEST(RoundTrip, StandardBrailleText) {
    // The batch converter writes standard braille text as it is, through
    // a text stream; the editor reads it line by line.
    legacy::JobSettings s;
    s.outputType = legacy::StandardBraille;
    std::filesystem::path path = std::filesystem::temp_directory_path() / "legacy-rt-standard.brl";
    {
        std::unique_ptr<legacy::FileSink> sink = legacy::FileSink::create(path.string(), true);
        ASSERT_TRUE(sink);
        legacy::OutputWriter writer(s, sink.get());
        for (const char* line : {"ABC DEF\n", "GHI\n", "JK\f\n"})
            writer.writeFileLine(line, 1, false, 0);
        sink->close();
    }
    std::string bytes;
    if (std::FILE* f = std::fopen(path.string().c_str(), "rb")) {
        char block[256];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            bytes.append(block, n);
        std::fclose(f);
    }
    std::remove(path.string().c_str());
    std::vector<BrailleInputLine> lines;
    ASSERT_EQ(readBrailleLines(BrlBrailleText, bytes, 22, &lines), BrailleReadResult::Done);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "ABC DEF\r\n");
    EXPECT_EQ(lines[2].text, "JK\r\n");

    // And the editor's standard braille text read by the legacy reader.
    BrailleFileWriter editor(BrlBrailleText, BesBrailleFile, kCells, kLines, false, CalendarDate{2026, 3, 4});
    for (const char* line : {"AB C\r\n", "DE\n", "FG\f\r\n"})
        editor.writeBrlLine(line);
    legacy::BrailleFileReader reader;
    reader.load(editor.bytes(), legacy::StandardBraille, 22);
    std::string line;
    std::vector<std::string> texts;
    while (reader.readLine(&line) != legacy::BrailleFileReader::End)
        texts.push_back(line);
    const std::vector<std::string> expected = {"AB C\r\n", "DEFG\f\n"};
    EXPECT_EQ(texts, expected);
}

TEST(RoundTrip, Dyx) {
    // A .dyx assembled by the batch converter, read by the editor.
    legacy::JobSettings s;
    s.outputType = legacy::BesFile;
    s.layout.charsPerLine = kCells;
    s.linesPerPage = kLines;
    s.startPage = 1;
    legacy::StringSink bes, info;
    legacy::OutputWriter writer(s, &bes);
    legacy::PageLayout layout(s, writer);
    layout.setInfoOutput(&info);
    ASSERT_TRUE(writer.writeHeader({2026, 3, 4}));
    info.write(legacy::infoFileHeader(kCells, kLines, 8));
    layout.startPass(false);
    legacy::PositionMap map;
    for (unsigned short i = 0; i < 19; ++i)
        map.push_back(i);
    ASSERT_TRUE(layout.layoutWithInfo("ABC DEF GHI JKL MNO\n", map, "abc def ghi jkl mno"));
    ASSERT_TRUE(layout.layoutWithInfo("PQ\n", legacy::PositionMap{0, 1}, "pq"));
    int pages = layout.finishPass();
    ASSERT_TRUE(writer.finishOutput(layout.lineNumber(), true));
    ASSERT_TRUE(writer.writePageCount(pages));
    std::string dyx;
    legacy::DyxAssembly job;
    ASSERT_TRUE(legacy::assembleDyx(bes.bytes, info.bytes, job, &dyx));

    ConvertedDocument record;
    LegacyConverter().readDyxBytes(dyx, &record, 0, 0);
    EXPECT_EQ(record.cellsPerLine, kCells);
    EXPECT_EQ(record.linesPerPage, kLines);
    EXPECT_EQ(record.firstPageNumber, 1);
    EXPECT_EQ(record.mode, 2);
    ASSERT_EQ(record.brailleCount(), 2u);
    EXPECT_EQ(record.brailleParagraphs[0], "ABC DEF GHI JKL MNO");
    EXPECT_EQ(record.brailleParagraphs[1], "PQ");
    ASSERT_EQ(record.textCount(), 2u);
    EXPECT_EQ(record.textParagraphs[0], "abc def ghi jkl mno");

    // The editor's .dyx to the legacy BES file and back into lines.
    LegacyConverter editor;
    std::string editorBes;
    ASSERT_EQ(editor.dyxToBrailleBytes(dyx, &editorBes), 1);
    std::string legacyBes;
    ASSERT_TRUE(legacy::dyxToBes(dyx, &legacyBes, {2026, 3, 4}));
    legacy::BrailleFileReader reader;
    reader.load(legacyBes, legacy::BesFile, kLines);
    std::string line;
    std::vector<std::string> texts;
    while (reader.readLine(&line) != legacy::BrailleFileReader::End)
        texts.push_back(content(line));
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[1], "ABC DEF GHI JKL ");
    EXPECT_EQ(texts[2], "MNO");
    EXPECT_EQ(texts[3], "PQ");
}

} // namespace
