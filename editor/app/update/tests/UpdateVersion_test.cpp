#include "editor/app/update/UpdateVersion.h"

#include <gtest/gtest.h>

namespace {

struct PartsCase {
    const char* text;
    std::uint32_t parts[3];
    bool valid;
};

// (N * 100 + L) * 100 + M; L is 99 without a letter.
const PartsCase kPartsCases[] = {
    {"6.1.0", {69900, 19900, 9900}, true},
    {"6.1.0b1", {69900, 19900, 201}, true},     // (0 * 100 + 2) * 100 + 1
    {"1a.1b2.1", {10100, 10202, 19900}, true},  // a letter ranks below no letter
    {"1A.12", {10100, 129900, 0}, true},        // either case; a missing part is 0
    {"6.1.0.9", {69900, 19900, 9900}, true},    // a fourth part is not read
    {"6.1", {69900, 19900, 0}, true},
    {"", {0, 0, 0}, true},
    {"6..1", {69900, 9900, 19900}, true},       // an empty part is a plain 0
    {"6.1-2.3", {69900, 19900, 0}, false},      // stops after the part with '-'
    {"6.ab.0", {69900, 200, 9900}, true},       // the later letter wins
    {"99999999999.0.0", {0xFFFFFFFFu, 9900, 9900}, true}, // saturates, never wraps
};

TEST(UpdateVersion, PartsFollowTheLetterRule) {
    for (const PartsCase& c : kPartsCases) {
        VersionRecord r;
        parseVersionText(&r, c.text);
        EXPECT_EQ(c.valid, r.valid) << c.text;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.parts[i], r.parts[i]) << c.text << " part " << i;
    }
}

TEST(UpdateVersion, PartLeavesCursorBehindItsEnd) {
    const char text[] = "12b3.4";
    const char* p = text;
    VersionRecord r = {true, {0, 0, 0}};
    EXPECT_EQ(120203u, parseVersionPart(&p, text + 6, &r));
    EXPECT_EQ(text + 5, p); // behind the "."
    EXPECT_EQ(49900u, parseVersionPart(&p, text + 6, &r));
    EXPECT_EQ(text + 6, p);
    const char bad[] = "1?2";
    p = bad;
    parseVersionPart(&p, bad + 3, &r);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(bad + 2, p); // behind the character that ended it
}

struct CompareCase {
    const char* a;
    const char* b;
    int sign;
};

const CompareCase kCompareCases[] = {
    {"6.1.0", "6.1.0", 0},
    {"6.1.0", "6.1.1", -1},
    {"6.1.0", "6.2.0", -1},
    {"6.1.0", "7.0.0", -1},
    {"6.1.0", "6.1.0b1", 1},  // a beta of 6.1.0 is older
    {"6.1.0", "6.0.9", 1},
    {"6.1.0", "99999999999", -1}, // the difference exceeds 32 bits; the sign holds
    {"4000000.0.0", "1.0.0", 1},
};

TEST(UpdateVersion, ComparisonHasTheRightSign) {
    for (const CompareCase& c : kCompareCases) {
        VersionRecord a;
        VersionRecord b;
        parseVersionText(&a, c.a);
        parseVersionText(&b, c.b);
        std::int32_t d = compareVersionRecords(a, b);
        EXPECT_EQ(c.sign, (d > 0) - (d < 0)) << c.a << " vs " << c.b;
    }
}

TEST(UpdateVersion, DifferenceIsThatOfTheFirstDifferingPart) {
    VersionRecord a;
    VersionRecord b;
    parseVersionText(&a, "6.1.0");
    parseVersionText(&b, "6.1.1");
    EXPECT_EQ(9900 - 19900, compareVersionRecords(a, b));
}

} // namespace
