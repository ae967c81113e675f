/*
 * Pins down how names stored in a cabinet become paths below the unpack folder. Tables of cases
 * cover which names are refused and which paths count as inside a folder; further tests check the
 * joining of folder and name, the file attributes that are kept and the decoding of name bytes.
 * The conversion helpers exist because PathString holds unsigned short units while the cases are
 * char16_t literals.
 */
#include "editor/app/update/CabinetNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

PathString path(const char16_t* s) { return PathString(reinterpret_cast<const unsigned short*>(s)); }

std::u16string text(const PathString& p) { return std::u16string(reinterpret_cast<const char16_t*>(p.data()), p.length()); }

struct NameCase {
    const char16_t* name;
    bool safe;
};

// Device names count whatever their case, extension or blanks before the dot, but only as a whole:
// "con .txt" is refused, while "console.txt" and "com10" pass. The tab case stands for control
// characters.
const NameCase kNameCases[] = {
    {u"setup.ini", true},
    {u"data\\deep\\nested.bin", true},
    {u"data/words.txt", true},
    {u"名前.txt", true},
    {u"a..b\\c.d", true},            // dots inside a name are fine
    {u"..\\x", false},
    {u"data\\..\\..\\x", false},
    {u"data/../x", false},
    {u"..", false},
    {u".\\x", false},
    {u"C:\\x", false},               // another drive
    {u"C:x", false},
    {u"\\x", false},                 // the root
    {u"/x", false},
    {u"\\\\server\\share\\x", false}, // a share
    {u"a:b", false},                 // a data stream
    {u"a\\\\b", false},              // an empty part
    {u"a\\", false},
    {u"", false},
    {u"nul", false},                 // devices, in any folder, with any extension
    {u"data\\NUL.txt", false},
    {u"com1", false},
    {u"lpt9.log", false},
    {u"con .txt", false},
    {u"console.txt", true},
    {u"com10", true},
    {u"tab\there", false},
};

TEST(CabinetNames, RefusesNamesThatLeaveTheFolder) {
    // The message cuts each UTF-16 unit down to a char, so a Japanese name prints garbled on
    // failure; the comparison itself is not affected.
    for (const NameCase& c : kNameCases)
        EXPECT_EQ(c.safe, isSafeCabinetName(c.name)) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}

TEST(CabinetNames, JoinsWithOneBackslash) {
    PathString out = path(u"unchanged");
    EXPECT_TRUE(cabinetTargetPath(path(u"C:\\t\\TEMP0000.dir\\"), u"data/deep/x.bin", &out));
    EXPECT_EQ(u"C:\\t\\TEMP0000.dir\\data\\deep\\x.bin", text(out));
    EXPECT_TRUE(cabinetTargetPath(path(u"C:\\t\\TEMP0000.dir"), u"x", &out));
    EXPECT_EQ(u"C:\\t\\TEMP0000.dir\\x", text(out));
    // The marker is set again so that the last check proves a refused name leaves the output
    // untouched.
    out = path(u"unchanged");
    EXPECT_FALSE(cabinetTargetPath(path(u"C:\\t"), u"..\\x", &out));
    EXPECT_EQ(u"unchanged", text(out));
}

struct InsideCase {
    const char16_t* folder;
    const char16_t* path;
    bool inside;
};

// Letter case is ignored, and the match must end at a backslash with something after it. An empty
// folder contains nothing.
const InsideCase kInsideCases[] = {
    {u"C:\\t\\TEMP0000.dir\\", u"C:\\t\\TEMP0000.dir\\a", true},
    {u"C:\\t\\TEMP0000.dir", u"c:\\T\\temp0000.DIR\\a\\b", true},
    {u"C:\\t\\TEMP0000.dir", u"C:\\t\\TEMP0000.dir", false},      // the folder itself
    {u"C:\\t\\TEMP0000.dir", u"C:\\t\\TEMP0000.dir\\", false},
    {u"C:\\t\\TEMP0000.dir", u"C:\\t\\TEMP0000.dirx\\a", false},  // a sibling sharing the prefix
    {u"C:\\t\\TEMP0000.dir", u"C:\\t\\escaped.txt", false},
    {u"", u"C:\\a", false},
};

TEST(CabinetNames, InsideMeansBelowTheFolder) {
    for (const InsideCase& c : kInsideCases)
        EXPECT_EQ(c.inside, isInsideFolder(path(c.folder), path(c.path)));
}

// Only 0x01, 0x02 and 0x20 survive: 0x26 is 0x20 + 0x04 + 0x02 and keeps 0x22, and 0xFFFF keeps
// 0x23. When none of the three is set the result is 0x80, Windows' normal attribute. A stored 0x80
// means something else, the name's encoding, so 0xA0 gives 0x20.
TEST(CabinetNames, KeepsReadOnlyHiddenAndArchiveOnly) {
    struct {
        unsigned stored;
        unsigned kept;
    } const cases[] = {
        {0x20, 0x20}, {0x21, 0x21}, {0x26, 0x22}, // system (0x04) goes
        {0xA0, 0x20},                             // the name-encoding bit goes
        {0x40, 0x80}, {0x10, 0x80}, {0, 0x80},    // executable, folder, none: normal
        {0xFFFF, 0x23},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, keptCabinetAttributes(c.stored)) << c.stored;
}

TEST(CabinetNames, DecodesShiftJisOrMarkedUtf8) {
    std::u16string name;
    // A hexadecimal escape runs on over all hex digits that follow; here the dot ends the last
    // one.
    ASSERT_TRUE(decodeCabinetName("\x96\xBC\x91\x4F.txt", 0x20, &name)); // 名前.txt in Shift-JIS
    EXPECT_EQ(u"名前.txt", name);
    ASSERT_TRUE(decodeCabinetName("\xE5\x90\x8D\xE5\x89\x8D.txt", 0xA0, &name)); // the same, UTF-8, marked
    EXPECT_EQ(u"名前.txt", name);
}

} // namespace
