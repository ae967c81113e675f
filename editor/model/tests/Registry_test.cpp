/*
 * Tests RegistryKey directly: reading and writing text values, listing and deleting values, and
 * opening, creating and deleting keys. Text is stored as little-endian UTF-16 with a type;
 * readString accepts only the text types and ends the text itself, while queryValue hands back
 * type and bytes as they are. The fixture creates one fresh key with full access, which the tests
 * share through its member.
 */
#include "editor/model/settings/Registry.h"

#include "editor/model/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char16_t kTestKey[] = u"Software\\Vorel\\Vorel6Test\\Registry";

class RegistryTest : public ::testing::Test {
protected:
    // Deletes leftovers first. If the create fails, the ASSERT ends SetUp and the test body is not
    // run.
    void SetUp() override {
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test"));
        ASSERT_TRUE(key.create(RegistryRoot::CurrentUser, wide(kTestKey), RegistryAccess::All));
    }
    // KeysOpenCreateListAndDelete has already closed the key and deleted the tree when this runs,
    // so both calls must put up with being repeated.
    void TearDown() override {
        key.close();
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test"));
    }
    void put(const char16_t* name, unsigned type, const std::string& bytes) {
        ASSERT_TRUE(key.setValue(wide(name).cStr(), type, bytes.data(), static_cast<unsigned>(bytes.size())));
    }
    RegistryKey key;
};

} // namespace

TEST_F(RegistryTest, ReadsOnlyTextValuesAndEndsThemItself) {
    struct Case {
        const char16_t* name;
        unsigned type;
        const char* bytes;
        bool ok;
        const char16_t* text;
        const char* note;
    };
    const Case kCases[] = {
        {u"sz", RegistryKey::kString, "41 00 42 00 00 00", true, u"AB", "terminated"},
        {u"bare", RegistryKey::kString, "41 00 42 00", true, u"AB", "stored without a terminator"},
        {u"odd", RegistryKey::kString, "41 00 42 00 43", true, u"AB", "an odd last byte is dropped"},
        {u"inner", RegistryKey::kString, "41 00 00 00 42 00 00 00", true, u"A", "the first 0 unit ends the text"},
        {u"expand", RegistryKey::kExpandString, "25 00 54 00 00 00", true, u"%T", "REG_EXPAND_SZ is text too"},
        {u"empty", RegistryKey::kString, "", true, u"", "no bytes at all"},
        {u"kanji", RegistryKey::kString, "68 88 3A 79 00 00", true, u"\u8868\u793A", "UTF-16 as stored"},
        {u"dword", RegistryKey::kDword, "01 00 00 00", false, u"", "a number is not text"},
        {u"binary", RegistryKey::kBinary, "41 00 00 00", false, u"", "nor are bytes"},
    };
    for (const Case& c : kCases)
        put(c.name, c.type, fromHex(c.bytes));
    for (const Case& c : kCases) {
        // Starts with other text in the output, so that the "empty" case proves a successful read
        // replaces it. After a failed read the contents are deliberately left unchecked.
        KBL::TString<unsigned short> text = wide(u"left over");
        EXPECT_EQ(key.readString(wide(c.name).cStr(), &text), c.ok) << c.note;
        if (c.ok) {
            EXPECT_EQ(u16(text), std::u16string(c.text)) << c.note;
        }
    }
    KBL::TString<unsigned short> text;
    EXPECT_FALSE(key.readString(wide(u"missing").cStr(), &text));
    // The limit is in stored bytes with the terminator: "sz" takes 6, which is over 4, though its
    // two characters alone would fit.
    EXPECT_FALSE(key.readString(wide(u"sz").cStr(), &text, 4)) << "larger than allowed";
    EXPECT_TRUE(key.readString(wide(u"SZ").cStr(), &text)) << "names ignore ASCII case";
}

TEST_F(RegistryTest, WritesTextWithItsTerminator) {
    // The caller passes text without a terminator and writeString adds it, so two units become six
    // bytes.
    ASSERT_TRUE(key.writeString(wide(u"v").cStr(), wide(u"\u8868A")));
    unsigned type = 0;
    std::string data;
    ASSERT_TRUE(key.queryValue(wide(u"v").cStr(), &type, &data));
    EXPECT_EQ(type, RegistryKey::kString);
    EXPECT_EQ(hexBytes(data), "68 88 41 00 00 00");
    ASSERT_TRUE(key.writeString(wide(u"e").cStr(), wide(u"")));
    ASSERT_TRUE(key.queryValue(wide(u"e").cStr(), &type, &data));
    // Even an empty text is stored as a terminator, not as a value of no bytes.
    EXPECT_EQ(hexBytes(data), "00 00");
}

TEST_F(RegistryTest, KeysOpenCreateListAndDelete) {
    RegistryKey other;
    // Opening does not create: a missing path fails and leaves the object closed.
    EXPECT_FALSE(other.open(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test\\Missing"),
                            RegistryAccess::Read));
    EXPECT_FALSE(other.isOpen());
    EXPECT_TRUE(other.open(RegistryRoot::CurrentUser, wide(u"software\\vorel\\VOREL6TEST\\registry"),
                           RegistryAccess::Read))
        << "paths ignore ASCII case";
    EXPECT_TRUE(other.open(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test"), RegistryAccess::Query))
        << "creating a key makes the keys above it";

    ASSERT_TRUE(key.writeString(wide(u"0").cStr(), wide(u"a")));
    ASSERT_TRUE(key.writeString(wide(u"count").cStr(), wide(u"1")));
    std::vector<std::u16string> names;
    ASSERT_TRUE(key.valueNames(&names));
    // Sorted because the test does not rely on the order in which the names are listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"0", u"count"}));
    EXPECT_TRUE(key.deleteValue(wide(u"0").cStr()));
    EXPECT_FALSE(key.deleteValue(wide(u"0").cStr())) << "already gone";
    ASSERT_TRUE(key.valueNames(&names));
    // The list still held two names, so this also shows that valueNames starts it afresh.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"count"}));

    // Both keys are closed first because Windows removes a deleted key only once its last handle
    // is closed.
    key.close();
    other.close();
    EXPECT_TRUE(RegistryKey::deleteTree(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test")));
    EXPECT_FALSE(other.open(RegistryRoot::CurrentUser, wide(kTestKey), RegistryAccess::Read)) << "sub-keys go too";
    EXPECT_FALSE(other.open(RegistryRoot::CurrentUser, wide(u"Software\\Vorel\\Vorel6Test"), RegistryAccess::Read));
}
