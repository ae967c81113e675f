/*
 * Tests a list of texts kept in one registry key as values named "0", "1" and so on, with "count"
 * telling how many to look for. load() reads the numbers below the count and skips what it cannot
 * take; save() writes only when the list is marked modified and not read-only, numbering from 0
 * again. Texts are Shift_JIS in memory and UTF-16 in the registry, hence the different bytes
 * expected on each side.
 */
#include "editor/model/settings/RegistoryStringList.h"

#include "editor/model/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The list takes the 8-bit path and the registry helpers the wide one; both must name the same
// key.
const char kKey[] = "Software\\Vorel\\Vorel6Test\\UserDic";
const char16_t kWideKey[] = u"Software\\Vorel\\Vorel6Test\\UserDic";

class RegistoryStringListTest : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    void clean() { RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test")); }

    static std::vector<std::string> storedValues() { return registryValues(kWideKey); }
    static void put(const char16_t* name, const char16_t* text) {
        ASSERT_TRUE(putRegistryString(kWideKey, name, text));
    }
    static std::vector<std::string> texts(RegistoryStringList& list) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < list.list().size(); ++i)
            out.push_back(hexBytes(*list.list().getAt(i)));
        return out;
    }
};

} // namespace

TEST_F(RegistoryStringListTest, HolesCloseUpAndSavingTwiceKeepsTheList) {
    put(u"count", u"3");
    put(u"0", u"a");
    put(u"2", u"\u8868");
    RegistoryStringList list(RegistryRoot::CurrentUser, kKey, false, 2048);
    ASSERT_TRUE(list.load());
    EXPECT_EQ(texts(list), (std::vector<std::string>{"61", "95 5C"})) << "value 1 is missing";
    EXPECT_FALSE(list.isModified());

    EXPECT_TRUE(list.save()) << "nothing to do while unmodified";
    // Without this mark save() would return true and write nothing. A successful save clears it,
    // so it is set again before the second save.
    list.setModified();
    ASSERT_TRUE(list.save());
    EXPECT_FALSE(list.isModified());
    // Entries are name=bytes. Two texts are left after closing the hole, so they go to 0 and 1 and
    // the count becomes 32 00, the text "2".
    const std::vector<std::string> kStored = {
        "0=61 00 00 00",
        "1=68 88 00 00",
        "2=68 88 00 00", // numbered above the count: never read again
        "count=32 00 00 00",
    };
    EXPECT_EQ(storedValues(), kStored);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"61", "95 5C"})) << "the list stays after saving";

    list.setModified();
    ASSERT_TRUE(list.save()) << "a second save";
    EXPECT_EQ(storedValues(), kStored);

    RegistoryStringList again(RegistryRoot::CurrentUser, kKey, false, 2048);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(texts(again), (std::vector<std::string>{"61", "95 5C"}));
}

TEST_F(RegistoryStringListTest, SkipsWhatCannotBeReadAndKeepsNumbering) {
    // "4x" counts as 4, so the values 0 to 3 are looked up and "4" is left out.
    put(u"count", u"4x");
    put(u"0", u"\uFF71\u30BD");         // ｱソ
    put(u"1", u"123456789");            // 9 bytes and a terminator
    put(u"3", u"12345678");             // 8 bytes and a terminator
    put(u"4", u"beyond");               // beyond the count
    RegistryKey key;
    ASSERT_TRUE(key.create(RegistryRoot::CurrentUser, wide(kWideKey), RegistryAccess::All));
    const char dword[4] = {1, 0, 0, 0};
    ASSERT_TRUE(key.setValue(wide(u"2").cStr(), RegistryKey::kDword, dword, 4));
    key.close();

    // The limit covers the Shift_JIS bytes and the terminator: "12345678" needs 8 + 1 = 9 and
    // fits, "123456789" needs 10 and does not.
    RegistoryStringList list(RegistryRoot::CurrentUser, kKey, false, 9);
    ASSERT_TRUE(list.load());
    EXPECT_EQ(texts(list), (std::vector<std::string>{"B1 83 5C", "31 32 33 34 35 36 37 38"}))
        << "count read as atoi; a text over 9 bytes with its terminator and a number are skipped";

    // With room for 10 bytes "123456789" gets in as well, making three; the number stored under
    // "2" is still skipped.
    RegistoryStringList fits(RegistryRoot::CurrentUser, kKey, false, 10);
    ASSERT_TRUE(fits.load());
    EXPECT_EQ(texts(fits).size(), 3u);
}

TEST_F(RegistoryStringListTest, EmptyKeyAndReadOnlyList) {
    RegistoryStringList list(RegistryRoot::CurrentUser, kKey, false, 2048);
    // Loading succeeds with an empty list when nothing has been stored yet.
    ASSERT_TRUE(list.load());
    EXPECT_EQ(list.list().size(), 0u);
    list.list().append(new KBL::TString<char>(fromHex("83 5C").c_str()));
    list.setModified();
    ASSERT_TRUE(list.save());
    EXPECT_EQ(storedValues(), (std::vector<std::string>{"0=BD 30 00 00", "count=31 00 00 00"}));

    RegistoryStringList readOnly(RegistryRoot::CurrentUser, kKey, true, 2048);
    ASSERT_TRUE(readOnly.load());
    EXPECT_EQ(texts(readOnly), (std::vector<std::string>{"83 5C"}));
    readOnly.list().append(new KBL::TString<char>("x"));
    // Marked as modified so that only the read-only flag can stop the write. save() still reports
    // success.
    readOnly.setModified();
    EXPECT_TRUE(readOnly.save());
    EXPECT_EQ(storedValues(), (std::vector<std::string>{"0=BD 30 00 00", "count=31 00 00 00"}))
        << "a read-only list writes nothing";
}
