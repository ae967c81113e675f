#include "editor/app/plugins/PluginLibrary.h"
#include "editor/app/plugins/TextImportPlugins.h"

#include "editor/braille/FileBytes.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/settings/Registry.h"
#include "editor/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::u16string u16(const char* ascii) {
    // The step through unsigned char keeps a byte such as 0x83 at 0x0083; where char is signed it
    // would otherwise widen to 0xFF83.
    std::u16string out;
    while (*ascii) out.push_back(static_cast<unsigned char>(*ascii++));
    return out;
}

std::u16string u16(const PathString& path) {
    return std::u16string(reinterpret_cast<const char16_t*>(path.data()), path.length());
}

// No length is passed on, so the path ends at the first zero unit of the text.
PathString pathOf(const std::u16string& text) {
    return PathString(reinterpret_cast<const unsigned short*>(text.c_str()));
}

const std::u16string kPluginFolder = u16(VOREL_STANDIN_PLUGINS);

// Gathers the filters before handing the host over, so that counts and lookups are ready for use.
TextImportPluginHost collected(std::vector<std::string> names, std::u16string folder = kPluginFolder) {
    TextImportPluginHost host(std::move(names), std::move(folder));
    host.collectImportFilterStrings();
    return host;
}

TEST(TextImportPlugins, FiltersOfBothStandInsAndTheirOwners) {
    TextImportPluginHost host = collected({"lorvat.dll", "lorwen.dll"});
    EXPECT_EQ(5, host.filterCount());
    EXPECT_EQ(2, host.pluginFilterCount(0));
    EXPECT_EQ(3, host.pluginFilterCount(1));
    // Seven probes for five filters: 0 to 4 have an owner, 5 is one past the end, and the last
    // round turns i = 6 into 6 - 7 = -1. Both outside values must give -1.
    const int owners[] = {0, 0, 1, 1, 1, -1, -1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(owners[i], host.pluginOfFilter(i - (i == 6 ? 7 : 0))) << i;
    struct Case {
        const char16_t* extension;
        int filter;
    };
    // Extensions match whatever their case, and only as a whole: "docx" does not fall to the
    // filter that takes "doc".
    const Case cases[] = {{u"doc", 0}, {u"RTF", 0}, {u"docx", -1}, {u"lvt", 1}, {u"lwa", 2},
                          {u"lwc", 3}, {u"lwd", -1}, {u"LWE", 4}, {u"txt", -1}};
    for (const Case& c : cases) EXPECT_EQ(c.filter, host.findImportFilter(c.extension));
    EXPECT_EQ(0, host.findImportFilterForPath(u"C:\\docs\\Report.RTF"));
    // The only dot stands in the folder's name, so the file has no extension and "doc" must not be
    // found.
    EXPECT_EQ(-1, host.findImportFilterForPath(u"C:\\docs.doc\\readme"));
    // The length is given because the literal holds zeros. Units 0 to 7 are the "All" pair with
    // its two terminators, and unit 8 ends the list. The plug-in filters must start at 8, in place
    // of that end mark, or a reader would stop before them.
    std::u16string dialog(u"All\0*.*\0\0", 9);
    std::u16string joined = host.appendImportFilters(dialog);
    EXPECT_EQ(0, joined.compare(0, 8, dialog, 0, 8));
    EXPECT_EQ(joined.substr(8), host.filters());
}

TEST(TextImportPlugins, APluginThatDoesNotLoadCountsNothingAndKeepsTheMappingRight) {
    // Names that load nothing keep their place in the list. Filters 0 and 1 belong to plug-in 0
    // and filters 2 to 4 to plug-in 3, so an owner is an index into the names, not into the
    // plug-ins that loaded.
    TextImportPluginHost host = collected({"lorvat.dll", "missing.dll", "", "lorwen.dll"});
    EXPECT_EQ(5, host.filterCount());
    EXPECT_EQ(0, host.pluginFilterCount(1));
    EXPECT_EQ(0, host.pluginOfFilter(1));
    EXPECT_EQ(3, host.pluginOfFilter(2));
    EXPECT_EQ(3, host.pluginOfFilter(4));
}

TEST(TextImportPlugins, NoPluginsGiveTheEmptyList) {
    TextImportPluginHost host = collected({});
    EXPECT_EQ(0, host.filterCount());
    // Even without filters the list holds its one ending zero.
    EXPECT_EQ(std::u16string(1, u'\0'), host.filters());
    EXPECT_EQ(-1, host.findImportFilter(u"doc"));
    EXPECT_EQ(-1, host.pluginOfFilter(0));
}

TEST(TextImportPlugins, BareNamesComeFromTheInstallFolderOnly) {
    // An install folder without the plug-ins: a bare name must not be found
    // anywhere else (the current folder of these tests holds none either,
    // but the resolved path shows where it was looked for).
    TempFolder empty;
    ASSERT_TRUE(empty.make(nullptr));
    EXPECT_EQ(0, collected({"lorvat.dll"}, u16(empty.folder)).filterCount());
    empty.remove();
    // A bare name is joined to the folder with exactly one backslash, whether or not the folder
    // ends in one. A name that already has a path, full or relative, comes back unchanged.
    EXPECT_EQ(u16("C:\\Vorel\\lorvat.dll"), PluginLibrary::resolve(u"lorvat.dll", u"C:\\Vorel"));
    EXPECT_EQ(u16("C:\\Vorel\\lorvat.dll"), PluginLibrary::resolve(u"lorvat.dll", u"C:\\Vorel\\"));
    EXPECT_EQ(u16("D:\\x\\p.dll"), PluginLibrary::resolve(u"D:\\x\\p.dll", u"C:\\Vorel"));
    EXPECT_EQ(u16("..\\p.dll"), PluginLibrary::resolve(u"..\\p.dll", u"C:\\Vorel"));
}

TEST(TextImportPlugins, FullPathsStillLoad) {
    std::u16string full = kPluginFolder + u"\\lorwen.dll";
    std::string name;
    // Keeps the low byte of each unit, which is lossless as long as the plug-in folder's path is
    // ASCII.
    for (char16_t c : full) name.push_back(static_cast<char>(c));
    // The empty install folder shows that a full path does not depend on it.
    TextImportPluginHost host = collected({name}, u"");
    EXPECT_EQ(3, host.filterCount());
}

class PluginExtraction : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without
    // its folder.
    void SetUp() override { ASSERT_TRUE(folder.make(nullptr)); }
    void TearDown() override { folder.remove(); }
    std::u16string file(const char* name) { return u16(folder.folder) + u16("\\") + u16(name); }
    void write(const std::u16string& path, const std::string& bytes) {
        // A failed ASSERT leaves only this helper; the calling test goes on, though it is marked
        // as failed.
        ASSERT_EQ(FileBytesResult::Done, writeFileBytes(pathOf(path), bytes));
    }
    TempFolder folder;
};

TEST_F(PluginExtraction, TheOwningPluginWritesTheText) {
    TextImportPluginHost host = collected({"lorvat.dll", "lorwen.dll"});
    struct Case {
        int filter;
        std::string heading;
    };
    // Filter 3 is lorwen's second because lorvat's two come first: 3 - 2 = 1, counted from zero
    // within the plug-in.
    const Case cases[] = {
        {1, "\x83\x8D\x83\x94\x83\x40\x83\x67\r\n"}, // "ロヴァト": lorvat's second filter
        {3, "\x83\x8D\x83\x45\x83\x46\x83\x93\r\n"}, // "ロウェン": lorwen's second filter
    };
    for (const Case& c : cases) {
        // Both rounds use the same two names, so the second import has to replace the first one's
        // output completely.
        std::u16string source = file("in.lwb"), destination = file("out.txt");
        write(source, "\x93\x5f\x8e\x9a"); // "点字"
        host.importTextWithPlugin(c.filter, source, destination);
        std::string bytes;
        ASSERT_EQ(FileBytesResult::Done, readFileBytes(pathOf(destination), &bytes));
        EXPECT_EQ(c.heading + "\x93\x5f\x8e\x9a", bytes);
    }
    // An index beyond every filter does nothing.
    std::u16string untouched = file("none.txt");
    // The filters end at 4, so 5 is the first index outside. The source still exists from the
    // loop, so a missing document cannot be the reason that nothing is written.
    host.importTextWithPlugin(5, file("in.lwb"), untouched);
    EXPECT_FALSE(fileExists(pathOf(untouched)));
}

TEST_F(PluginExtraction, ErrorCodesBecomeMessages) {
    TextImportPluginHost host = collected({"lorvat.dll", "lorwen.dll"});
    struct Case {
        const char* content;
        bool sourceExists;
        unsigned code;
        const char16_t* message;
    };
    // All three go to filter 2, lorwen's first, and give code 124; only the text differs, with a
    // general one where the plug-in has none for its code.
    const Case cases[] = {
        {"ERROR in the document", true, 124, u"変換できない文書です"},
        {"SILNT", true, 124, u"テキスト読み込みプラグインエラー"}, // no message for the code
        {"", false, 124, u"ファイルが開けません"},
    };
    for (const Case& c : cases) {
        std::u16string source = c.sourceExists ? file("bad.lwa") : file("absent.lwa");
        if (c.sourceExists) write(source, c.content);
        try {
            host.importTextWithPlugin(2, source, file("out.txt"));
            ADD_FAILURE() << c.content;
        } catch (ErrorMsg* error) {
            // The error is thrown as a pointer, so whoever catches it must delete it.
            std::unique_ptr<ErrorMsg> owned(error);
            EXPECT_EQ(c.code, error->code);
            EXPECT_EQ(std::u16string(c.message),
                      std::u16string(reinterpret_cast<const char16_t*>(error->message.data()), error->message.length()));
        }
    }
}

TEST_F(PluginExtraction, APluginThatNoLongerLoadsGivesError123) {
    // Installed at start-up, removed before the import.
    std::u16string installed = file("lorvat.dll");
    // Works on a copy, because the test deletes the plug-in and the other tests still need the
    // original.
    ASSERT_TRUE(copyFile(pathOf(kPluginFolder + u"\\lorvat.dll"), pathOf(installed)));
    TextImportPluginHost host = collected({"lorvat.dll"}, u16(folder.folder));
    ASSERT_EQ(2, host.filterCount());
    // Windows does not delete a DLL that is loaded, so this also shows that the host let go of it
    // after collecting.
    ASSERT_TRUE(deleteFile(pathOf(installed)));
    std::u16string source = file("in.doc");
    write(source, "text");
    try {
        host.importTextWithPlugin(0, source, file("out.txt"));
        ADD_FAILURE() << "no error";
    } catch (ErrorMsg* error) {
        std::unique_ptr<ErrorMsg> owned(error);
        EXPECT_EQ(123u, error->code);
        EXPECT_EQ(u"テキスト読み込みプラグインエラー",
                  std::u16string(reinterpret_cast<const char16_t*>(error->message.data()), error->message.length()));
    }
}

TEST(TextImportPluginList, RegistryListWithDefaultsAndTheCap) {
    static const unsigned short kKey[] = {'S','o','f','t','w','a','r','e','\\','V','o','r','e','l','\\','V','o','r','e','l','6','\\','T','E','P','I',0};
    // Starts without the key, so that the first read must give the built-in names.
    RegistryKey::deleteTree(RegistryRoot::LocalMachine, KBL::TString<unsigned short>(kKey));
    EXPECT_EQ((std::vector<std::string>{"lorvat.dll", "lorwen.dll"}), readTextImportPluginNames());
    {
        RegistryKey key;
        ASSERT_TRUE(key.create(RegistryRoot::LocalMachine, KBL::TString<unsigned short>(kKey), RegistryAccess::All));
        static const unsigned short kNum[] = {'D','l','l','N','u','m',0};
        static const unsigned short kForty[] = {'4','0',0};
        static const unsigned short kDll02[] = {'D','l','l','0','2',0};
        static const unsigned short kOther[] = {'o','t','h','e','r','.','d','l','l',0};
        // Asks for 40 names, above the cap of 30. With only Dll02 stored, slot 0 keeps its
        // default, slot 2 takes the stored name, which shows counting from zero, and slot 29 stays
        // empty.
        ASSERT_TRUE(key.writeString(kNum, KBL::TString<unsigned short>(kForty)));
        ASSERT_TRUE(key.writeString(kDll02, KBL::TString<unsigned short>(kOther)));
    }
    std::vector<std::string> names = readTextImportPluginNames();
    ASSERT_EQ(30u, names.size());
    EXPECT_EQ("lorvat.dll", names[0]);
    EXPECT_EQ("other.dll", names[2]);
    EXPECT_EQ("", names[29]);
    RegistryKey::deleteTree(RegistryRoot::LocalMachine, KBL::TString<unsigned short>(kKey));
}

} // namespace
