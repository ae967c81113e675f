#include "editor/app/files/FileFormatTable.h"

#include "editor/app/plugins/TextImportPlugins.h"

#include <gtest/gtest.h>

namespace {

// Widens text one byte at a time. The cast to unsigned char keeps a byte above 127 from turning
// into a negative value first.
std::u16string u16(const char* ascii) {
    std::u16string out;
    while (*ascii) out.push_back(static_cast<unsigned char>(*ascii++));
    return out;
}

// The host is built on first use and then shared, so the libraries' filters are collected once for
// all the tests that need them.
const TextImportPluginHost& standInPlugins() {
    static TextImportPluginHost host = [] {
        TextImportPluginHost h({"lorvat.dll", "lorwen.dll"}, u16(VOREL_STANDIN_PLUGINS));
        h.collectImportFilterStrings();
        return h;
    }();
    return host;
}

struct PathCase {
    const char16_t* path;
    bool found;
    int formatId, category, pluginFilter;
    const char* note;
};

// Filter numbers run on across the plug-ins: lorvat's first filter is 0 and lorwen's last is 4, so
// the number alone tells which plug-in is meant.
TEST(FileFormatTable, FormatsFromPaths) {
    const PathCase cases[] = {
        {u"C:\\docs\\Report.TXT", true, 11, 2, 0, "text in capitals"},
        {u"index.HTM", true, 12, 3, 0, "htm"},
        {u"a.html", true, 12, 3, 0, "html"},
        {u"book.vrf3", true, 0, 0, 0, "native 3.0"},
        {u"book.VRF2", true, 1, 0, 0, "native 2.0"},
        {u"book.vrf", true, 2, 0, 0, "native 1.0"},
        {u"b.dyx", true, 3, 1, 0, "earlier braille text"},
        {u"b.brl", true, 4, 1, 0, "braille ASCII"},
        {u"b.bse", true, 5, 1, 0, ""}, {u"b.nab", true, 6, 1, 0, ""}, {u"b.bet", true, 7, 1, 0, ""},
        {u"b.bes", true, 8, 1, 0, ""}, {u"b.ble", true, 9, 1, 0, ""},  {u"b.ld", true, 10, 1, 0, ""},
        {u"t.xml", true, 13, 2, 0, "xml"},
        {u"t.sbtif", true, 14, 4, 0, "structured text"},
        {u"letter.RTF", true, 15, 2, 0, "lorvat's first filter, second pattern"},
        {u"x.lwe", true, 15, 2, 4, "lorwen's last filter"},
        {u"readme", false, 16, 5, 0, "no extension"},
        {u"C:\\a.b\\readme", false, 16, 5, 0, "dot in a folder only"},
        {u"x.abc", false, 16, 5, 0, "unknown extension, fresh record"},
        {u"x.htmlx", false, 16, 5, 0, "longer than a table extension"},
    };
    for (const PathCase& c : cases) {
        // A new record for each case keeps one result from leaking into the next. It also shows
        // the starting values, 16, 5 and 0, when an unknown extension leaves the record alone.
        FileFormat format;
        EXPECT_EQ(c.found, setFormatFromPath(format, c.path, &standInPlugins())) << c.note;
        EXPECT_EQ(c.formatId, format.formatId) << c.note;
        EXPECT_EQ(c.category, format.category) << c.note;
        EXPECT_EQ(c.pluginFilter, format.pluginFilter) << c.note;
    }
}

TEST(FileFormatTable, AnUnknownExtensionKeepsTheFormatHeldButNoExtensionClearsIt) {
    FileFormat format;
    // Bes is id 8 in category 1. The unknown extension must leave both as they are, while the name
    // without an extension moves the id to 16.
    setFormatId(format, FileFormat::Bes);
    EXPECT_FALSE(setFormatFromPath(format, u"x.abc", &standInPlugins()));
    EXPECT_EQ(8, format.formatId);
    EXPECT_EQ(1, format.category);
    EXPECT_FALSE(setFormatFromPath(format, u"readme", &standInPlugins()));
    EXPECT_EQ(16, format.formatId);
    // Without plug-ins their extensions are unknown.
    FileFormat plain;
    // With no host the plug-in search is skipped, so an extension outside the table ends as not
    // found.
    EXPECT_FALSE(setFormatFromPath(plain, u"letter.doc", nullptr));
    EXPECT_EQ(16, plain.formatId);
}

TEST(FileFormatTable, PropertiesOfEachFormat) {
    struct Row {
        int id;
        int category;
        bool document;
        const char16_t* extension; // null: none
        bool wizard;
    };
    // Id 12 has two extensions in the table and must give "html", the first. Id 15 has no
    // extension but still offers the wizard, and id 16 counts as a document although its format is
    // unknown.
    const Row rows[] = {
        {0, 0, true, u"vrf3", false},  {1, 0, true, u"vrf2", false}, {2, 0, true, u"vrf", false},
        {3, 1, true, u"dyx", false},   {4, 1, true, u"brl", true},   {5, 1, true, u"bse", false},
        {6, 1, true, u"nab", false},   {7, 1, true, u"bet", false},  {8, 1, true, u"bes", false},
        {9, 1, true, u"ble", false},   {10, 1, true, u"ld", false},  {11, 2, true, u"txt", true},
        {12, 3, false, u"html", true}, {13, 2, false, u"xml", true}, {14, 4, false, u"sbtif", true},
        {15, 2, false, nullptr, true}, {16, 5, true, nullptr, false},
    };
    for (const Row& row : rows) {
        FileFormat format;
        setFormatId(format, row.id);
        EXPECT_EQ(row.category, format.category) << row.id;
        EXPECT_EQ(row.document, isDocumentFormat(format)) << row.id;
        EXPECT_EQ(row.wizard, openWizardFlag(format)) << row.id;
        // The marker shows that formats without an extension leave the caller's string unchanged.
        std::u16string extension = u"kept";
        EXPECT_EQ(row.extension != nullptr, formatExtension(format, &extension)) << row.id;
        EXPECT_EQ(row.extension ? std::u16string(row.extension) : u"kept", extension) << row.id;
    }
}

TEST(FileFormatTable, PluginFilterAndLayerIndex) {
    FileFormat format;
    setPluginFilter(format, 2);
    EXPECT_EQ(15, format.formatId);
    EXPECT_EQ(2, format.category);
    EXPECT_EQ(2, format.pluginFilter);
    // Switching to a table format must drop the filter 2 set above.
    setFormatId(format, FileFormat::Txt);
    EXPECT_EQ(0, format.pluginFilter);
    // The values just outside the range, -1 and 3, are tested along with the three valid layers.
    const int layers[] = {-1, 0, 1, 2, 3};
    const bool valid[] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(valid[i], isLayerIndex(layers[i])) << layers[i];
}

} // namespace
