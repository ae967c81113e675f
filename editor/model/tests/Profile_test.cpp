/*
 * Exercises the settings tables and RegistoryProfile, which holds one text per table row, in
 * Shift_JIS and wide form, between the registry and its callers. A profile starts from the table's
 * defaults, takes stored values when loading is asked for, and writes its rows back when it is
 * destroyed, unless it is read-only. Many tests rely on that order: they put values in the
 * registry before constructing a profile, and let it go out of scope before looking at what was
 * stored. The registry is shared state, so keys are deleted before and after use.
 */
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"

#include "editor/model/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Eight-bit, as the RegistoryProfile constructor receives it; the registry helpers spell the same
// path as a wide literal, and the two must stay equal.
const char kTestKey[] = "Software\\Vorel\\Vorel6Test\\Profile";

// A small table of its own, so that the loading cases do not depend on the
// editor's rows.
const ProfileItem kTable[] = {
    {"Plain", "def", 1},      {"Empty", "def", 2},    {"Missing", "def", 3}, {"Dword", "def", 4},
    {"Bare", "def", 5},       {"Expand", "def", 6},   {"Odd", "def", 7},     {"Shared", "first", 8},
    {"Shared2", "second", 8}, {nullptr, nullptr, 0},
};

// Folds type, bytes and absence into one string, so that a single comparison covers them all. "1:
// 76 00 00 00" is a REG_SZ holding "v" in little-endian UTF-16 with its terminator.
std::string stored(RegistryRoot root, const char16_t* keyPath, const char16_t* name) {
    RegistryKey key;
    if (!key.open(root, wide(keyPath), RegistryAccess::Read))
        return "(no key)";
    unsigned type = 0;
    std::string data;
    if (!key.queryValue(wide(name).cStr(), &type, &data))
        return "(missing)";
    return std::to_string(type) + ": " + hexBytes(data);
}

// Cleans before a test as well as after it, so leftovers of an aborted run cannot leak in. A
// profile local to a test body is destroyed, and so saved, before TearDown runs, which is why the
// cleaning afterwards also catches that last save.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    // The results of deleteTree are ignored because a key that does not exist is a normal case
    // here. App and Editor are included since the tests of createAppProfile and
    // createEditorProfile store there.
    void clean() {
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test"));
        RegistryKey::deleteTree(RegistryRoot::LocalMachine, wide(u"Software\\Vorel\\Vorel6Test"));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6\\App"));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6\\Editor"));
    }
    // Stores the bytes as given, so a caller writes the terminator itself and can leave it out or
    // cut a unit in half. A failing ASSERT only leaves this helper; the calling test goes on.
    static void put(RegistryRoot root, const char16_t* name, unsigned type, const char* bytes) {
        RegistryKey key;
        ASSERT_TRUE(key.create(root, wide(u"Software\\Vorel\\Vorel6Test\\Profile"), RegistryAccess::All));
        std::string data = fromHex(bytes);
        ASSERT_TRUE(key.setValue(wide(name).cStr(), type, data.data(), static_cast<unsigned>(data.size())));
    }
};

// A row with a null name ends a table and is not counted.
unsigned rows(const ProfileItem* table) {
    unsigned n = 0;
    while (table[n].name)
        ++n;
    return n;
}

} // namespace

TEST(SettingsTables, RowsAsTheEditorStoresThem) {
    struct Row {
        const ProfileItem* table;
        unsigned index;
        const char* name;
        unsigned id;
        const char* defaultHex;
    };
    // The counts catch a row lost or added between the sampled ones below.
    EXPECT_EQ(rows(kBaseSettings), 3u);
    EXPECT_EQ(rows(kAppSettings), 119u);
    EXPECT_EQ(rows(kEditorSettings), 63u);
    EXPECT_EQ(rows(kTepiSettings), 31u);
    // index is the row's place in the table, id the number the getters take. They are not
    // interchangeable: ButtonSize is row 30 but has id 20, and NDW_DefaultTemplateNum is row 104
    // with id 96.
    const Row kRows[] = {
        {kBaseSettings, 0, "Instdir", 0, ""},
        {kBaseSettings, 2, "MaximizeWhenDocOpenP", 4, "30"},
        {kAppSettings, 0, "Button00", 0, "46 49 4C 45 5F 4E 45 57"},
        {kAppSettings, 1, "Button01", 1, "46 49 4C 45 5F 4F 50 45 4E"},
        {kAppSettings, 29, "Button29", 29, ""},
        {kAppSettings, 30, "ButtonSize", 20, "61 75 74 6F"},
        {kAppSettings, 32, "TextTopMergin", 50, "31 35 30 30"},
        {kAppSettings, 44, "LastSettingProprtyTab", 61, "30"},
        {kAppSettings, 104, "NDW_DefaultTemplateNum", 96, "39"},
        {kAppSettings, 117, "BrailleDic", 94, "30"},
        {kAppSettings, 118, "BrailleDicMenu", 95, "30"},
        {kEditorSettings, 0, "AutoSave", 100, "31"},
        {kEditorSettings, 1, "AutoSaveTime", 101, "31 35"},
        {kEditorSettings, 47, "TrancelatedColor", 421, ""},
        {kEditorSettings, 58, "MsaaLineGuideSrcAttr", 501, "83 5C 81 5B 83 58 8D 73"}, // ソース行
        {kEditorSettings, 61, "MsaaDummyLineValue", 504, "30"},
        {kEditorSettings, 62, "ScreenReader", 600, "30"},
        {kTepiSettings, 0, "Dll00", 0, "6C 6F 72 76 61 74 2E 64 6C 6C"},
        {kTepiSettings, 29, "Dll29", 29, ""},
        {kTepiSettings, 30, "DllNum", 30, "32"},
    };
    for (const Row& r : kRows) {
        const ProfileItem& item = r.table[r.index];
        EXPECT_STREQ(item.name, r.name) << r.index;
        EXPECT_EQ(item.id, r.id) << r.name;
        // Both sides pass through hexBytes, so a mismatch prints bytes instead of raw Shift_JIS.
        // For TextTopMergin, 31 35 30 30 is the text "1500".
        EXPECT_EQ(hexBytes(std::string(item.defaultText)), hexBytes(fromHex(r.defaultHex))) << r.name;
    }
    EXPECT_EQ(AppSetting::ButtonSize, 20u);
    EXPECT_EQ(EditorSetting::EditorErrorBeep, 206u);
    EXPECT_EQ(AppSetting::NDW_DefaultTemplateNum, 96u) << "its own id, apart from BrailleDicMenu";
}

TEST(SettingsTables, LaterRowOfASharedIdAnswers) {
    // A plain TEST does not get the fixture's cleaning, so this one deletes the App key itself,
    // here and at its end.
    RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6\\App"));
    RegistoryProfile* app = createAppProfile(false);
    struct Case { unsigned id; const char* value; const char* note; };
    // Where two rows have the same id, a lookup must settle on the later one. Stopping at the
    // first match would answer 20 with Button20's text instead of "auto".
    const Case kCases[] = {
        {20, "auto", "ButtonSize, not Button20"},
        {21, "0", "VrnmenuDebug, not Button21"},
        {95, "0", "BrailleDicMenu"},
        {96, "9", "NDW_DefaultTemplateNum"},
        {19, "", "Button19"},
        {64, "9", "DefaultTemplateNum"},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(app->getString(c.id), c.value) << c.note;
    EXPECT_TRUE(app->setString(20, "small"));
    // Deleting the profile is what saves it, so this has to come before the stored values are
    // read.
    delete app;
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, u"Software\\Vorel\\Vorel6\\App", u"ButtonSize"),
              "1: 73 00 6D 00 61 00 6C 00 6C 00 00 00");
    // setString(20) changed ButtonSize alone; Button20 keeps its empty text, which is stored as a
    // lone terminator.
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, u"Software\\Vorel\\Vorel6\\App", u"Button20"), "1: 00 00")
        << "the earlier row is still saved under its own name";
    RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6\\App"));
}

TEST_F(ProfileTest, TypedAccessReadsValuesAsAtoiDoes) {
    // The last two arguments are read-only and load. With both false the stored values are not
    // read, and changes are saved on destruction.
    RegistoryProfile profile(RegistryRoot::CurrentUser, kTestKey, kTable, false, false);
    struct Case { const char* value; int asInt; bool asBool; };
    // getInt skips leading spaces, accepts a sign and stops at the first character that is no
    // digit, so "12ab" is 12 and "ab" is 0. getBool asks whether that number is non-zero: "2" and
    // "-1" are true, "x" is false.
    const Case kCases[] = {
        {"12ab", 12, true}, {"ab", 0, false}, {"2", 2, true},   {"-1", -1, true},
        {"x", 0, false},    {"", 0, false},   {" 7", 7, true}, {"+3", 3, true},
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(profile.setString(1, c.value));
        EXPECT_EQ(profile.getInt(1), c.asInt) << c.value;
        EXPECT_EQ(profile.getBool(1), c.asBool) << c.value;
    }
    // Numbers and flags are kept as plain text, so getString sees exactly what setInt and setBool
    // wrote.
    EXPECT_TRUE(profile.setInt(1, -5));
    EXPECT_STREQ(profile.getString(1), "-5");
    EXPECT_TRUE(profile.setBool(1, true));
    EXPECT_STREQ(profile.getString(1), "1");
    EXPECT_TRUE(profile.setBool(1, false));
    EXPECT_STREQ(profile.getString(1), "0");

    // An unknown id gives the neutral answers and refuses changes.
    EXPECT_STREQ(profile.getString(99), "");
    EXPECT_EQ(u16(profile.getWString(99)), u"");
    EXPECT_EQ(profile.getInt(99), 0);
    EXPECT_FALSE(profile.getBool(99));
    EXPECT_FALSE(profile.setString(99, "1"));
    EXPECT_FALSE(profile.setWString(99, wide(u"1").cStr()));
    EXPECT_FALSE(profile.setInt(99, 1));
    EXPECT_FALSE(profile.setBool(99, true));
    EXPECT_STREQ(profile.getString(8), "second") << "the later of two rows with one id";
}

TEST_F(ProfileTest, EightBitAndWideFormsStayTwins) {
    RegistoryProfile profile(RegistryRoot::CurrentUser, kTestKey, kTable, false, false);
    // ソース行 and half-width ｱ in Shift-JIS; ソ ends in 0x5C.
    std::string sjis = fromHex("83 5C 81 5B 83 58 8D 73 B1");
    // The 5C in 83 5C is the second half of a character, not a backslash, so the conversion has to
    // go by characters. The single byte B1 must still become one unit, U+FF71.
    ASSERT_TRUE(profile.setString(1, sjis.c_str()));
    EXPECT_EQ(u16(profile.getWString(1)), u"\u30BD\u30FC\u30B9\u884C\uFF71");
    // The other direction, on a different row: the wide text is set and the 8-bit twin must
    // follow. 表 is 95 5C and ends in the same byte.
    ASSERT_TRUE(profile.setWString(2, wide(u"\u8868\u793A\uFF71").cStr()));
    EXPECT_EQ(hexBytes(std::string(profile.getString(2))), "95 5C 8E A6 B1") << "表示ｱ";
}

TEST_F(ProfileTest, LoadTakesStoredTextAndFallsBackToDefaults) {
    RegistryRoot hkcu = RegistryRoot::CurrentUser;
    // Values are stored as little-endian UTF-16: 76 00 31 00 00 00 is "v1" with its terminator.
    put(hkcu, u"Plain", RegistryKey::kString, "76 00 31 00 00 00");
    put(hkcu, u"Empty", RegistryKey::kString, "00 00");
    put(hkcu, u"Dword", RegistryKey::kDword, "05 00 00 00");
    put(hkcu, u"Bare", RegistryKey::kString, "62 00");
    put(hkcu, u"Expand", RegistryKey::kExpandString, "65 00 00 00");
    // Three bytes make one whole unit and a half; the half is dropped, which leaves "o".
    put(hkcu, u"Odd", RegistryKey::kString, "6F 00 6F");
    // Both rows have id 8 and each has its own stored value, so the answer "s" shows that the
    // later row wins after loading too.
    put(hkcu, u"Shared", RegistryKey::kString, "66 00 00 00");
    put(hkcu, u"Shared2", RegistryKey::kString, "73 00 00 00");
    // Loading happens in the constructor, so the values above must be in place before this line.
    RegistoryProfile profile(hkcu, kTestKey, kTable, false, true);
    struct Case { unsigned id; const char* value; const char* note; };
    const Case kCases[] = {
        {1, "v1", "stored text"},
        {2, "def", "an empty value is not taken"},
        {3, "def", "a missing value"},
        {4, "def", "a value that is not text"},
        {5, "b", "text stored without a terminator"},
        {6, "e", "REG_EXPAND_SZ"},
        {7, "o", "an odd byte count"},
        {8, "s", "the later row of a shared id"},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(profile.getString(c.id), c.value) << c.note;

    // load again resets what was changed in memory.
    profile.setString(1, "changed");
    profile.load();
    EXPECT_STREQ(profile.getString(1), "v1");
}

TEST_F(ProfileTest, SaveWritesEveryEntryAsTerminatedText) {
    {
        RegistoryProfile profile(RegistryRoot::CurrentUser, kTestKey, kTable, false, false);
        profile.setWString(1, wide(u"\u8868").cStr());
        profile.setString(2, "");
    } // the destructor saves
    const char16_t* key = u"Software\\Vorel\\Vorel6Test\\Profile";
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, key, u"Plain"), "1: 68 88 00 00");
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, key, u"Empty"), "1: 00 00");
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, key, u"Missing"), "1: 64 00 65 00 66 00 00 00") << "defaults too";
    // The earlier row of id 8 is saved under its own name with its own default, although
    // getString(8) would answer "second".
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, key, u"Shared"), "1: 66 00 69 00 72 00 73 00 74 00 00 00");
    // Reads back through a new object, so the answers come from the registry and not from memory.
    // "Empty" went in as "" and returns as "def": an empty setting does not survive saving and
    // loading where the default is not empty.
    RegistoryProfile again(RegistryRoot::CurrentUser, kTestKey, kTable, false, true);
    EXPECT_EQ(hexBytes(std::string(again.getString(1))), "95 5C");
    EXPECT_STREQ(again.getString(2), "def") << "an empty value brings the default back";
}

TEST_F(ProfileTest, ReadOnlyProfileChangesOnlyInMemory) {
    const char16_t* key = u"Software\\Vorel\\Vorel6Test\\Profile";
    {
        RegistoryProfile missing(RegistryRoot::LocalMachine, kTestKey, kTable, true, true);
        EXPECT_STREQ(missing.getString(1), "def") << "no key: defaults";
    }
    EXPECT_EQ(stored(RegistryRoot::LocalMachine, key, u"Plain"), "(no key)") << "a read-only profile creates nothing";

    // The key now exists, so from here on a write would succeed in finding it; only the read-only
    // flag keeps the stored value as it is.
    put(RegistryRoot::LocalMachine, u"Plain", RegistryKey::kString, "76 00 00 00");
    {
        RegistoryProfile profile(RegistryRoot::LocalMachine, kTestKey, kTable, true, true);
        EXPECT_TRUE(profile.isReadOnly());
        EXPECT_STREQ(profile.getString(1), "v");
        EXPECT_TRUE(profile.setString(1, "changed"));
        EXPECT_STREQ(profile.getString(1), "changed");
        // An explicit save and the one on destruction must both leave the registry alone.
        profile.save();
    }
    EXPECT_EQ(stored(RegistryRoot::LocalMachine, key, u"Plain"), "1: 76 00 00 00");
    // The defaults of the other rows were not written out either.
    EXPECT_EQ(stored(RegistryRoot::LocalMachine, key, u"Empty"), "(missing)");
}

TEST_F(ProfileTest, NotLoadingKeepsDefaultsButCreatesTheKey) {
    // Stored first, so that "def" below proves the constructor passed over an existing value; the
    // explicit load() then picks it up.
    put(RegistryRoot::CurrentUser, u"Plain", RegistryKey::kString, "76 00 00 00");
    RegistoryProfile profile(RegistryRoot::CurrentUser, kTestKey, kTable, false, false);
    EXPECT_STREQ(profile.getString(1), "def");
    profile.load();
    EXPECT_STREQ(profile.getString(1), "v");
}

TEST_F(ProfileTest, StoredSettingsVersionGatesLoading) {
    EXPECT_FALSE(storedSettingsAreCurrent()) << "no App key";
    struct Case { const char* bytes; unsigned type; bool current; const char* note; };
    // Only the text "0", whole and of a string type, counts as current. A trailing space or a
    // number with the value 0 fails.
    const Case kCases[] = {
        {"30 00 00 00", RegistryKey::kString, true, "\"0\""},
        {"31 00 00 00", RegistryKey::kString, false, "\"1\""},
        {"30 00 20 00 00 00", RegistryKey::kString, false, "\"0 \" is not exactly \"0\""},
        {"00 00", RegistryKey::kString, false, "empty"},
        {"00 00 00 00", RegistryKey::kDword, false, "a number"},
    };
    // The rounds overwrite one value in the same key; after the first round create() finds the key
    // already there.
    for (const Case& c : kCases) {
        RegistryKey key;
        ASSERT_TRUE(key.create(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6\\App"), RegistryAccess::All));
        std::string data = fromHex(c.bytes);
        key.setValue(wide(u"RegistorySetVersion").cStr(), c.type, data.data(), static_cast<unsigned>(data.size()));
        EXPECT_EQ(storedSettingsAreCurrent(), c.current) << c.note;
    }
    // Removes the last round's value, so that the first run below starts without an App key.
    RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6\\App"));

    // A first run saves a complete set, which then passes the gate.
    delete createAppProfile(false);
    // Made without loading and deleted at once, a profile writes its defaults out; the App
    // defaults must therefore include a RegistorySetVersion of "0" for the gate to pass.
    delete createEditorProfile(false);
    EXPECT_TRUE(storedSettingsAreCurrent());
    const char16_t* app = u"Software\\Vorel\\Vorel6\\App";
    const char16_t* editor = u"Software\\Vorel\\Vorel6\\Editor";
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, app, u"Button00"), "1: 46 00 49 00 4C 00 45 00 5F 00 4E 00 45 00 57 00 00 00");
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, app, u"NDW_DefaultTemplateNum"), "1: 39 00 00 00");
    // The table holds this default as Shift_JIS, 83 5C 81 5B 83 58 8D 73; the registry receives
    // the same four characters in UTF-16.
    EXPECT_EQ(stored(RegistryRoot::CurrentUser, editor, u"MsaaLineGuideSrcAttr"),
              "1: BD 30 FC 30 B9 30 4C 88 00 00");
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::CurrentUser, wide(app), RegistryAccess::Read));
    std::vector<std::u16string> names;
    ASSERT_TRUE(key.valueNames(&names));
    // One value for each table row: rows that share an id still have separate names.
    EXPECT_EQ(names.size(), 119u);
    ASSERT_TRUE(key.open(RegistryRoot::CurrentUser, wide(editor), RegistryAccess::Read));
    // valueNames replaces the list's contents; appending would give 119 + 63 = 182.
    ASSERT_TRUE(key.valueNames(&names));
    EXPECT_EQ(names.size(), 63u);

    // Loaded profiles read back what was saved.
    RegistoryProfile* loaded = createAppProfile(true);
    loaded->setInt(AppSetting::DefaultTemplateNum, 41);
    delete loaded;
    // A second profile is needed here: asking the first one would only show the value in memory.
    loaded = createAppProfile(true);
    EXPECT_EQ(loaded->getInt(AppSetting::DefaultTemplateNum), 41);
    delete loaded;
}

TEST_F(ProfileTest, BaseAndTepiProfilesReadTheMachineKeys) {
    // The fixture's clean() does not cover the TEPI key, so the test deletes it at the start and
    // again after use.
    RegistryKey::deleteTree(RegistryRoot::LocalMachine, wide(u"Software\\Vorel\\Vorel6\\TEPI"));
    RegistoryProfile* tepi = createTepiProfile();
    EXPECT_STREQ(tepi->getString(TepiSetting::Dll00), "lorvat.dll");
    EXPECT_EQ(tepi->getInt(TepiSetting::DllNum), 2);
    delete tepi;
    {
        RegistryKey key;
        ASSERT_TRUE(key.create(RegistryRoot::LocalMachine, wide(u"Software\\Vorel\\Vorel6\\TEPI"),
                               RegistryAccess::All));
        // Only DllNum is stored. A new profile must then answer 3 in place of the default 2.
        ASSERT_TRUE(key.writeString(wide(u"DllNum").cStr(), wide(u"3")));
    }
    tepi = createTepiProfile();
    EXPECT_EQ(tepi->getInt(TepiSetting::DllNum), 3);
    delete tepi;
    RegistryKey::deleteTree(RegistryRoot::LocalMachine, wide(u"Software\\Vorel\\Vorel6\\TEPI"));
    RegistoryProfile* base = createBaseProfile();
    EXPECT_STREQ(base->getString(BaseSetting::BrPrinterSettingP), "1");
    // The empty text is Instdir's default in the table, and also what an unknown id would give, so
    // the check on BrPrinterSettingP says more.
    EXPECT_STREQ(base->getString(BaseSetting::Instdir), "");
    delete base;
}
