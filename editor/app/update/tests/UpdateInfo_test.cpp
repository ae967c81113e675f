/*
 * Checks the reading of the update descriptor, a line of five fields separated by single blanks,
 * and of the decimal numbers in it. UpdateInfo.parse splits the body into optional strings, and
 * sizeValue later turns the size field into a number. DecimalValue is tested directly for its sign
 * and length handling.
 */
#include "editor/app/update/DecimalValue.h"
#include "editor/app/update/UpdateInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const char* body;
    bool ok;
    const char* version;
    const char* url;
    const char* size;
    const char* digest;
};

// A fifth field may be empty but must be there: a blank followed by a newline gives an empty
// digest, while a body that ends at that blank has only four fields and fails.
const ParseCase kParseCases[] = {
    {"6.2.0 x http://h/p.cab 1234 0123abcd\n", true, "6.2.0", "http://h/p.cab", "1234", "0123abcd"},
    {"6.2.0 x http://h/p.cab 1234 0123abcd\r\n", true, "6.2.0", "http://h/p.cab", "1234", "0123abcd"},
    {"6.2.0 x http://h/p.cab 1234 0123abcd", true, "6.2.0", "http://h/p.cab", "1234", "0123abcd"},
    {"6.2.0 x http://h/p.cab 1234 ABCD\nmore lines\n", true, "6.2.0", "http://h/p.cab", "1234", "ABCD"},
    {"6.2.0  http://h/p.cab 1234 d\n", true, "6.2.0", "http://h/p.cab", "1234", "d"}, // an empty field
    {"6.2.0 x http://h/p.cab 1234 d\r\r\n", true, "6.2.0", "http://h/p.cab", "1234", "d\r"}, // one CR only
    {"6.2.0 x http://h/p.cab 1234 \n", true, "6.2.0", "http://h/p.cab", "1234", ""},
    {"6.2.0 x http://h/p.cab 1234 ", false, nullptr, nullptr, nullptr, nullptr}, // four fields
    {"6.2.0 x http://h/p.cab", false, nullptr, nullptr, nullptr, nullptr},
    {"<html><body>404</body></html>\n", false, nullptr, nullptr, nullptr, nullptr},
    {"", false, nullptr, nullptr, nullptr, nullptr},
};

// Keeps a field that was never set apart from one that is set but empty.
std::string text(const std::unique_ptr<KBL::TString<char>>& s) {
    return s ? std::string(s->data(), s->length()) : std::string("(absent)");
}

TEST(UpdateInfo, ParsesFiveBlankSeparatedFields) {
    for (const ParseCase& c : kParseCases) {
        UpdateInfo info;
        info.body.assign(c.body);
        ASSERT_EQ(c.ok, info.parse()) << c.body;
        // After a failed parse the fields are not looked at, so nothing here fixes what they hold.
        if (!c.ok)
            continue;
        EXPECT_EQ(c.version, text(info.version)) << c.body;
        // Two blanks in a row enclose an empty second field; the other good bodies have "x" there.
        EXPECT_EQ(std::string(c.body).find("  ") == std::string::npos ? "x" : "", text(info.secondField)) << c.body;
        EXPECT_EQ(c.url, text(info.packageUrl)) << c.body;
        EXPECT_EQ(c.size, text(info.packageSize)) << c.body;
        EXPECT_EQ(c.digest, text(info.digest)) << c.body;
    }
}

struct SizeCase {
    const char* field;
    unsigned long long value;
};

// 4294967295 is the largest size taken; one more gives kNoSize instead of wrapping to 0. Text that
// is no number gives 0, not kNoSize.
const SizeCase kSizeCases[] = {
    {"1234", 1234},
    {"0", 0},
    {"abc", 0},                             // not a number: atoi's 0
    {"12ab", 12},
    {" +77", 77},
    {"4294967295", 4294967295ull},
    {"4294967296", UpdateInfo::kNoSize},    // beyond 32 bits
    {"99999999999999999999999", UpdateInfo::kNoSize},
    {"-5", UpdateInfo::kNoSize},            // no count of bytes is negative
};

TEST(UpdateInfo, SizeFieldReadsAsAtoiWithoutOverflow) {
    for (const SizeCase& c : kSizeCases) {
        UpdateInfo info;
        info.packageSize.reset(new KBL::TString<char>(c.field));
        EXPECT_EQ(c.value, info.sizeValue()) << c.field;
    }
    // An absent size field also reads as 0, so kNoSize does not mean "missing".
    UpdateInfo none;
    EXPECT_EQ(0u, none.sizeValue());
}

TEST(DecimalValue, TellsANegativeValue) {
    bool negative = false;
    // The result is the magnitude, 5; the sign comes back only through the flag.
    EXPECT_EQ(5u, decimalValue("-5", 2, &negative));
    EXPECT_TRUE(negative);
    // The flag is still true from the call before, so this also shows that it is reset. Zero is
    // not negative even with a minus sign.
    EXPECT_EQ(0u, decimalValue("-0", 2, &negative));
    EXPECT_FALSE(negative);
    EXPECT_EQ(12u, decimalValue("123", 2, &negative)); // only the given length is read
}

} // namespace
