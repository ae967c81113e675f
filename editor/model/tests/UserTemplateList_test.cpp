/*
 * Checks UserTemplateList against the real registry of the current user. The list keeps its paths
 * as values named 0, 1, 2 and so on under the Template key and their count in the App profile, so
 * the tests compare three things: the paths in memory, the count and the raw stored bytes. The
 * fixture deletes both keys around each test and hands one profile to the lists under test. Where
 * storing matters, a second list is loaded and must equal the first.
 */
#include "editor/model/files/UserTemplateList.h"

#include "editor/model/settings/SettingsTables.h"
#include "editor/model/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kAppTestKey[] = "Software\\Vorel\\Vorel6Test\\App";
const char16_t kTemplates[] = u"Software\\Vorel\\Vorel6\\Template";

class UserTemplateListTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        app = new RegistoryProfile(RegistryRoot::CurrentUser, kAppTestKey, kAppSettings, false, false);
    }
    void TearDown() override {
        delete app;
        clean();
    }
    // The Template key lies outside the test tree that holds the App key, so it takes a delete of
    // its own. NoKeyMeansAnEmptyList relies on it being gone.
    static void clean() {
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test"));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(kTemplates));
    }
    // ASSERT_TRUE needs a void function, and a failure leaves only put, not the test that called
    // it.
    static void put(const char16_t* name, const char16_t* text) {
        ASSERT_TRUE(putRegistryString(kTemplates, name, text));
    }
    // The Template key's values as "name=bytes" in name order.
    static std::vector<std::string> stored() { return registryValues(kTemplates); }
    static std::vector<std::u16string> paths(const UserTemplateList& list) {
        std::vector<std::u16string> out;
        for (unsigned i = 0; i < list.paths().size(); ++i)
            out.push_back(u16(*list.paths().getAt(i)));
        return out;
    }
    // The App value as stored by the last save of the profile.
    static std::string storedApp(const char16_t* name) {
        // Reads the registry directly rather than asking app, so a value that was set but not yet
        // saved does not show up.
        RegistryKey key;
        KBL::TString<unsigned short> text;
        if (!key.open(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test\\App"), RegistryAccess::Read) ||
            !key.readString(wide(name).cStr(), &text))
            return "(missing)";
        // Each 16-bit unit is cut down to a char, which is enough for ASCII such as the digits of
        // a count.
        return std::string(text.data(), text.data() + text.length());
    }

    RegistoryProfile* app = nullptr;
};

} // namespace

TEST_F(UserTemplateListTest, LoadSkipsHolesAndSaveRenumbers) {
    // The count says 3 but value 1 is missing: load finds 0 and 2, keeps their order and lowers
    // the count to 2.
    app->setInt(AppSetting::UserTemplateNum, 3);
    put(u"0", u"C:\\t\\a.vrf3");
    put(u"2", u"C:\\t\\\u8868.vrf3");
    UserTemplateList list(app);
    list.load();
    EXPECT_EQ(paths(list), (std::vector<std::u16string>{u"C:\\t\\a.vrf3", u"C:\\t\\\u8868.vrf3"}));
    EXPECT_EQ(app->getInt(AppSetting::UserTemplateNum), 2);

    ASSERT_TRUE(list.save());
    // UTF-16 text, low byte first, with its terminating zero: U+8868 is stored as 68 88.
    const std::vector<std::string> kStored = {
        "0=43 00 3A 00 5C 00 74 00 5C 00 61 00 2E 00 76 00 72 00 66 00 33 00 00 00",
        "1=43 00 3A 00 5C 00 74 00 5C 00 68 88 2E 00 76 00 72 00 66 00 33 00 00 00",
    };
    EXPECT_EQ(stored(), kStored) << "terminated, and value 2 beyond the list is gone";
    ASSERT_TRUE(list.save());
    EXPECT_EQ(stored(), kStored) << "saving twice keeps the list";
}

TEST_F(UserTemplateListTest, NoKeyMeansAnEmptyList) {
    // A count left over without a key must not produce empty entries; load sets it back to 0.
    app->setInt(AppSetting::UserTemplateNum, 4);
    UserTemplateList list(app);
    list.load();
    EXPECT_EQ(list.paths().size(), 0u);
    EXPECT_EQ(app->getInt(AppSetting::UserTemplateNum), 0);

    // A value that is not text is skipped like a missing one.
    app->setInt(AppSetting::UserTemplateNum, 2);
    put(u"1", u"C:\\b.vrf3");
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::CurrentUser, wide(kTemplates), RegistryAccess::All));
    // The number 7 as a little-endian DWORD, stored under a name inside the count of 2, so load
    // does meet it and has to pass it over.
    const char number[4] = {7, 0, 0, 0};
    ASSERT_TRUE(key.setValue(wide(u"0").cStr(), RegistryKey::kDword, number, 4));
    list.load();
    EXPECT_EQ(paths(list), (std::vector<std::u16string>{u"C:\\b.vrf3"}));
    EXPECT_EQ(app->getInt(AppSetting::UserTemplateNum), 1);
}

TEST_F(UserTemplateListTest, AddStoresAndCounts) {
    UserTemplateList list(app);
    list.load();
    list.add(path(u"C:\\T\\First.vrf3"));
    EXPECT_EQ(app->getInt(AppSetting::UserTemplateNum), 1);
    EXPECT_EQ(storedApp(u"UserTemplateNum"), "1") << "the App profile is saved at once";
    EXPECT_EQ(stored(), (std::vector<std::string>{
                            "0=43 00 3A 00 5C 00 54 00 5C 00 46 00 69 00 72 00 73 00 74 00 2E 00 76 00 72 00 66 00 "
                            "33 00 00 00"}));
    // U+FF21 is a full-width capital A; the table below looks for it and for its small form
    // U+FF41.
    list.add(path(u"C:\\T\\\uFF21.vrf3"));

    struct Case { const char16_t* path; bool found; const char* note; };
    const Case kCases[] = {
        {u"C:\\T\\First.vrf3", true, "the same"},
        {u"c:\\t\\FIRST.VRF3", true, "ASCII case does not count"},
        {u"C:\\T\\\uFF41.vrf3", false, "full-width letters of other case do not match"},
        {u"C:\\T\\\uFF21.vrf3", true, ""},
        {u"C:\\T\\First.vrf", false, "a prefix"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(list.contains(path(c.path)), c.found) << c.note;

    UserTemplateList again(app);
    again.load();
    EXPECT_EQ(paths(again), paths(list));
}

TEST_F(UserTemplateListTest, RemoveRenumbersTemplateNumbers) {
    struct Case {
        unsigned position;
        int defaultBefore, defaultAfter;
        int convBefore, convAfter;
        const char* note;
    };
    // A user template's number is 40 plus its position. Removing position 0 turns 41 into 40 and
    // 42 into 41, while 40 itself, the removed one, becomes 2. Numbers below 40 stay as they are.
    const Case kCases[] = {
        {0, 41, 40, 40, 2, "above moves down; the removed one falls back to 2"},
        {0, 9, 9, 42, 41, "system templates stay"},
        {2, 41, 41, 42, 2, "the last one"},
        {1, 42, 41, 2, 2, ""},
    };
    for (const Case& c : kCases) {
        clean();
        // clean empties the registry, but app still holds the count of 2 from the case before, so
        // it is reset by hand.
        app->setInt(AppSetting::UserTemplateNum, 0);
        UserTemplateList list(app);
        list.load();
        list.add(path(u"C:\\a"));
        list.add(path(u"C:\\b"));
        list.add(path(u"C:\\c"));
        // Set after the adds, so that a change seen below can only come from remove.
        app->setInt(AppSetting::DefaultTemplateNum, c.defaultBefore);
        app->setInt(AppSetting::ConvParamTemplateNum, c.convBefore);
        ASSERT_TRUE(list.remove(c.position)) << c.note;
        EXPECT_EQ(app->getInt(AppSetting::DefaultTemplateNum), c.defaultAfter) << c.note;
        EXPECT_EQ(app->getInt(AppSetting::ConvParamTemplateNum), c.convAfter) << c.note;
        EXPECT_EQ(app->getInt(AppSetting::UserTemplateNum), 2) << c.note;
        EXPECT_EQ(list.paths().size(), 2u);
        EXPECT_EQ(stored().size(), 2u) << "the key holds the two left";
        UserTemplateList again(app);
        again.load();
        EXPECT_EQ(paths(again), paths(list)) << c.note;
    }

    // A position outside the list changes nothing.
    app->setInt(AppSetting::DefaultTemplateNum, 45);
    // The last case left two paths, so 2 is the first position outside the list. A removal that
    // went ahead would have turned 45 into 44.
    UserTemplateList list(app);
    list.load();
    EXPECT_FALSE(list.remove(2));
    EXPECT_FALSE(list.remove(100));
    EXPECT_EQ(app->getInt(AppSetting::DefaultTemplateNum), 45);
    EXPECT_EQ(list.paths().size(), 2u);
}
