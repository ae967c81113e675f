/*
 * Checks the formatter by running small tables of format strings and arguments through it and
 * comparing the narrowed text. A row's arguments are plain `Arg` values, which `addArgs` turns
 * into formatter arguments of the character width under test, and `formatWith` gives back either
 * the output or a short error text, so one table serves successes and failures alike. The typed
 * tests repeat their checks for units of one, two and four bytes. The remaining tests use mainly
 * the `char` formatter, to cover reset and failure state, the number helpers, agreement with the C
 * library's `snprintf`, and very long floating output.
 */
#include "kbl/base/Formatter.h"

#include "kbl/base/Exception.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace KBL;
using namespace KBLTest;

namespace {

// An argument as a test row writes it.
struct Arg {
    // The kind decides which field below counts: `i` for INT, UINT and CHAR, `d` for DOUBLE and
    // FLOAT, `s` for TEXT, `p` for POINTER.
    enum Kind { INT, UINT, TEXT, DOUBLE, FLOAT, POINTER, CHAR, COUNT } kind;
    // Wide enough for the whole range of both int and unsigned, so 4294967295 and INT_MIN are both
    // held exactly until `addArgs` casts them back.
    long long i;
    double d;
    // Borrowed, not owned: the text has to outlive the row, which string literals do.
    const char* s;
    const void* p;
};
Arg I(int v) { return {Arg::INT, v, 0, nullptr, nullptr}; }
Arg U(unsigned v) { return {Arg::UINT, v, 0, nullptr, nullptr}; }
Arg S(const char* s) { return {Arg::TEXT, 0, 0, s, nullptr}; }
Arg D(double d) { return {Arg::DOUBLE, 0, d, nullptr, nullptr}; }
// Widening a float to double loses nothing, so the cast back in `addArgs` gives the same float.
Arg F(float f) { return {Arg::FLOAT, 0, f, nullptr, nullptr}; }
Arg P(const void* p) { return {Arg::POINTER, 0, 0, nullptr, p}; }
Arg C(char c) { return {Arg::CHAR, c, 0, nullptr, nullptr}; }

// Fills a formatter of width T with the arguments; texts are widened and
// kept alive in `texts`.
template <class T> void addArgs(Formatter<T>& f, const std::vector<Arg>& args, std::vector<TString<T>>& texts) {
    // Each argument adds at most one string, so after this the vector never reallocates. Growth
    // would move the strings and could leave pointers taken earlier with `cStr()` dangling.
    texts.reserve(args.size());
    for (const Arg& a : args) {
        switch (a.kind) {
        case Arg::INT: f.addInt(static_cast<int>(a.i)); break;
        case Arg::UINT: f.addUInt(static_cast<unsigned>(a.i)); break;
        case Arg::CHAR: f.addChar(static_cast<char>(a.i)); break;
        case Arg::TEXT:
            texts.push_back(widen<T>(a.s));
            f.addString(texts.back().cStr());
            break;
        // Wraps the value with its kind by hand, as the two cases below do by setting `kind` and
        // the matching member of `value`. The two must agree, since the formatter judges an
        // argument by its kind.
        case Arg::DOUBLE: f.addArg(FmtArg<T>(FMT_DOUBLE, a.d)); break;
        case Arg::FLOAT: {
            FmtArg<T> r(0);
            r.kind = FMT_FLOAT;
            r.value.f = static_cast<float>(a.d);
            f.addArg(r);
            break;
        }
        case Arg::POINTER: {
            FmtArg<T> r(0);
            r.kind = FMT_POINTER;
            r.value.p = a.p;
            f.addArg(r);
            break;
        }
        case Arg::COUNT: break;
        }
    }
}

// The formatter's output in width T, narrowed; "<fmt N>" for a FmtException.
template <class T> std::string formatWith(const char* format, const std::vector<Arg>& args) {
    // Declared before the formatter, so the widened text outlives it.
    TString<T> fmt = widen<T>(format);
    Formatter<T> f;
    f.setFormat(fmt.cStr());
    std::vector<TString<T>> texts;
    addArgs(f, args, texts);
    try {
        // `format` hands over a heap string that the caller must delete, hence the unique_ptr. The
        // argument true asks for a reset after success.
        std::unique_ptr<TString<T>> out(f.format(true));
        return narrow(*out);
    } catch (const FmtException& e) {
        EXPECT_STREQ(e.sourceFile, "kbl/base/Formatter");
        // Turning the code into text lets the expected column hold a failure: code 4 becomes "<fmt
        // 4>". An unexpected exception then shows up as a plain mismatch with the code in it.
        return "<fmt " + std::to_string(e.code) + ">";
    }
}

struct Case {
    const char* format;
    std::vector<Arg> args;
    const char* out;
};

// In these rows code 0 means that no argument exists at the wanted position, 1 that the argument
// has the wrong kind, and 4 that the conversion is not accepted. In the row "%{2}d %d" with 7 and
// 9, the indexed conversion prints argument 2 but still counts as one conversion, so the plain %d
// takes argument 2 as well and the result is "9 9", neither going back to 7 nor on to a third
// argument. A '*' draws from the same sequence: "%*.*d|%d" with 5, 3, 7, 8 uses 5 as width, 3 as
// precision, 7 as value, and leaves 8 for the last %d.
const Case kCases[] = {
    {"plain text", {}, "plain text"},
    {"100%%", {}, "100%"},
    {"%d%%", {I(5)}, "5%"},
    {"%{2}d %d", {I(7), I(9)}, "9 9"},          // the index leaves the counter alone
    {"%{1}s-%{1}s", {S("ab")}, "ab-ab"},
    {"%{}d", {I(3)}, "3"},                      // an empty index keeps the counter's
    {"%{2d", {I(1), I(2)}, "2"},                // no closing brace is no error
    {"%5d|", {I(42)}, "   42|"},
    {"%-5d|", {I(42)}, "42   |"},
    {"%05d", {I(-42)}, "-0042"},
    {"%+d", {I(0)}, "+0"},
    {"% d", {I(7)}, " 7"},
    {"%+ d", {I(7)}, "+7"},
    {"%.0d", {I(0)}, ""},
    {"%.3d", {I(-7)}, "-007"},
    {"%d", {I(INT_MIN)}, "-2147483648"},
    {"%u", {U(4294967295u)}, "4294967295"},
    {"% u|%+u", {U(7), U(8)}, "7|8"},           // signs belong to d and i
    {"%#o", {U(8)}, "010"},
    {"%#x", {U(255)}, "0xff"},
    {"%#X", {U(255)}, "0XFF"},
    {"%#x", {U(0)}, "0"},
    {"%#05x", {U(255)}, " 0xff"},               // '0' after '#' is a width digit
    {"%0#6x", {U(255)}, "0x00ff"},
    {"%p", {P(nullptr)}, "0x0"},
    {"%08p", {P(reinterpret_cast<const void*>(0x1234))}, "0x001234"},
    {"%.2s", {S("abcdef")}, "ab"},
    {"%05s", {S("ab")}, "000ab"},
    {"%-5s|", {S("ab")}, "ab   |"},
    {"%*d", {I(4), I(7)}, "   7"},
    {"%.*s", {I(1), S("xyz")}, "x"},
    {"%*.*d|%d", {I(5), I(3), I(7), I(8)}, "  007|8"},
    {"%c%c", {I('o'), C('k')}, "ok"},
    {"%03c", {I('z')}, "00z"},
    {"%5.2f", {D(3.14159)}, " 3.14"},
    {"%e", {F(0.5f)}, "5.000000e-01"},
    {"%G", {D(1e-10)}, "1E-10"},
    {"%-+8.1f|", {D(2.25)}, "+2.2    |"},
    {"ab%5", {I(1)}, "ab"},                     // the format ends inside a conversion
    {"%", {}, ""},
    {"%+-5d", {I(1)}, "<fmt 4>"},               // flags out of order
    {"%F", {D(1)}, "<fmt 4>"},
    {"%ld", {I(1)}, "<fmt 4>"},
    {"%d", {U(1)}, "<fmt 1>"},
    {"%s", {I(1)}, "<fmt 1>"},
    {"%f", {I(1)}, "<fmt 1>"},
    {"%*d", {U(4), I(1)}, "<fmt 1>"},
    {"%d", {}, "<fmt 0>"},
    {"%{0}d", {I(1)}, "<fmt 0>"},
    {"%{3}d", {I(1)}, "<fmt 0>"},
    {"%.*d", {I(1)}, "<fmt 0>"},
    {"%*d", {}, "<fmt 0>"},
    // A negative '*' width aligns left and a negative precision counts as
    // none, as in C.
    {"%*d|", {I(-4), I(7)}, "7   |"},
    {"%*s|", {I(-3), S("a")}, "a  |"},
    {"%0*d|", {I(-4), I(7)}, "7   |"},
    {"%.*d", {I(-1), I(0)}, "0"},
    {"%.*s", {I(-2), S("abc")}, "abc"},
    {"%*.1f|", {I(-6), D(1.25)}, "1.2   |"},
};

// An empty fixture that only carries the unit type; each TYPED_TEST below runs once for every type
// in `Widths`.
template <class T> class FormatterWidths : public ::testing::Test {};
typedef ::testing::Types<char, unsigned short, unsigned int> Widths;
TYPED_TEST_SUITE(FormatterWidths, Widths);

} // namespace

TYPED_TEST(FormatterWidths, TableOfCases) {
    for (const Case& c : kCases)
        EXPECT_EQ(formatWith<TypeParam>(c.format, c.args), c.out) << c.format;
}

TYPED_TEST(FormatterWidths, PercentNWritesNothingThroughItsArgument) {
    typedef TypeParam T;
    int target = 12345;
    // The %d after %n proves that %n uses up its argument: if it did not, %d would meet the count
    // target instead of the 3 and fail on the kind.
    TString<T> fmt = widen<T>("abcde%n|%d");
    Formatter<T> f(fmt.cStr());
    FmtArg<T> n(0);
    n.kind = FMT_COUNT_TARGET;
    n.value.p = &target;
    f.addArg(n);
    f.addInt(3);
    std::unique_ptr<TString<T>> out(f.format(true));
    EXPECT_EQ(narrow(*out), "abcde|3") << "the argument is taken, nothing is written";
    // C's printf would store 5 here, the number of characters written before %n.
    EXPECT_EQ(target, 12345) << "the int pointed to is untouched";

    Formatter<T> wrong(fmt.cStr());
    wrong.addInt(1);
    // The delete frees the result if `format` returns after all, so a failing check does not leak.
    EXPECT_THROW(delete wrong.format(true), FmtException) << "%n still takes only its own kind";
}

TYPED_TEST(FormatterWidths, CharacterArgumentsWidenByTheirKind) {
    typedef TypeParam T;
    // `raw` is the value stored in the argument, `unit` the character unit expected in the output,
    // as an unsigned number.
    struct Row { unsigned kind; int raw; unsigned long long unit; };
    typedef std::make_unsigned_t<T> UT;
    // The largest unit of this width: 0xFF, 0xFFFF or 0xFFFFFFFF. It serves as a mask for the
    // expected values.
    const unsigned long long all = static_cast<UT>(-1);
    // Signed kinds are extended with their sign and then cut to the unit, unsigned kinds are
    // filled with zeros. The char 0x82 gives 0x82, 0xFF82 or 0xFFFFFF82 in one, two or four bytes,
    // while the unsigned char stays 0x82 in all three. The int 0x12345678 keeps only its low part,
    // so 0x78 or 0x5678 in the narrow widths.
    const Row rows[] = {
        {FMT_CHAR, static_cast<signed char>(0x82), (sizeof(T) == 1) ? 0x82 : (all & 0xFFFFFF82ull)},
        {FMT_UCHAR, 0x82, 0x82},
        {FMT_SHORT, static_cast<short>(0x8001), (sizeof(T) == 1) ? 0x01 : sizeof(T) == 2 ? 0x8001 : 0xFFFF8001ull},
        {FMT_USHORT, 0x8001, (sizeof(T) == 1) ? 0x01 : 0x8001},
        {FMT_INT, 0x12345678, static_cast<T>(0x12345678)},
    };
    for (const Row& r : rows) {
        TString<T> fmt = widen<T>("%c");
        Formatter<T> f(fmt.cStr());
        FmtArg<T> a(0);
        a.kind = r.kind;
        // The value has to go into the member that belongs to the kind, because the formatter
        // reads it back from there.
        switch (r.kind) {
        case FMT_CHAR: a.value.c = static_cast<char>(r.raw); break;
        case FMT_UCHAR: a.value.uc = static_cast<unsigned char>(r.raw); break;
        case FMT_SHORT: a.value.s = static_cast<short>(r.raw); break;
        case FMT_USHORT: a.value.us = static_cast<unsigned short>(r.raw); break;
        default: a.value.i = r.raw; break;
        }
        f.addArg(a);
        std::unique_ptr<TString<T>> out(f.format(true));
        // An ASSERT, because the next line reads the first unit.
        ASSERT_EQ(out->length(), 1u);
        // The step through the unsigned type stops a char with its high bit set from being
        // sign-extended: 0x82 would otherwise become 0xFFFFFFFFFFFFFF82.
        EXPECT_EQ(static_cast<unsigned long long>(static_cast<UT>(out->data()[0])), r.unit & all) << "kind " << r.kind;
    }
    // addChar and addWChar make kinds 1 and 4.
    TString<T> fmt = widen<T>("%c%c");
    Formatter<T> f(fmt.cStr());
    EXPECT_EQ(f.addChar('\x82')->kind, 1u);
    EXPECT_EQ(f.addWChar(0x3042)->kind, 4u);
    std::unique_ptr<TString<T>> out(f.format(true));
    // Checked for two-byte units only: one byte cannot hold 0x3042, and in four bytes the first
    // unit would be extended further.
    if (sizeof(T) == 2) {
        EXPECT_EQ(out->data()[0], 0xFF82);
        EXPECT_EQ(out->data()[1], 0x3042);
    }
}

TYPED_TEST(FormatterWidths, StringObjectsAndTheirAddresses) {
    typedef TypeParam T;
    TString<T> whole = widen<T>("0123456789");
    // Starts at index 2 and covers three characters, "234".
    TSubString<T> view(whole, 2, 3);
    TString<T> fmt = widen<T>("[%s][%5s][%.1s]");
    Formatter<T> f(fmt.cStr());
    // %s also takes a pointer argument and then prints the string object it points to. The width 5
    // is a minimum and does not cut the ten characters of `whole`; the precision 1 does cut "234"
    // to "2".
    f.addPointer(&view);
    f.addPointer(&whole);
    f.addArg(FmtArg<T>(static_cast<const TSubString<T>*>(&view)));
    std::unique_ptr<TString<T>> out(f.format(true));
    EXPECT_EQ(narrow(*out), "[234][0123456789][2]");

    char buf[64];
    // Written with %llx and a fixed "0x" because the text that C's %p gives is left to the
    // implementation.
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&view)));
    TString<T> pf = widen<T>("%p");
    Formatter<T> p(pf.cStr());
    p.addPointer(&view);
    std::unique_ptr<TString<T>> addr(p.format(true));
    EXPECT_EQ(narrow(*addr), buf) << "the whole address, also above 32 bits";
}

TEST(Formatter, ResetFormatToAndTheStateAfterAFailure) {
    Formatter<char> f("%d-%s");
    f.addInt(12);
    f.addString("ab");
    String out("old text that is longer");
    // The returned 5 is the length of "12-ab"; the old text in `out` is replaced, not appended to.
    EXPECT_EQ(f.formatTo(out, true), 5u);
    EXPECT_TRUE(out.equals("12-ab"));
    // After the reset the formatter is empty and can be filled again.
    std::unique_ptr<String> empty(f.format(false));
    EXPECT_EQ(empty->length(), 0u);
    // The temporary String is gone at the end of this statement, yet two later `format` calls need
    // the text, so the formatter must hold its own copy.
    f.setFormat(SubString(String("<%d>")));
    f.addInt(1);
    std::unique_ptr<String> once(f.format(false));
    EXPECT_TRUE(once->equals("<1>"));
    std::unique_ptr<String> twice(f.format(true));
    EXPECT_TRUE(twice->equals("<1>")) << "without reset the format and arguments stay";

    Formatter<char> bad("ok %d");
    bad.addUInt(1);
    // The reset asked for with true does not happen when `format` throws, so the unsigned argument
    // is still there. Only the format has to be replaced for the next call to succeed.
    EXPECT_THROW(delete bad.format(true), FmtException);
    bad.setFormat("ok %u");
    std::unique_ptr<String> again(bad.format(true));
    EXPECT_TRUE(again->equals("ok 1")) << "the arguments stay after a failure";
}

TEST(Formatter, NumberHelpers) {
    String s;
    // The helpers append to what the string already holds, so one string collects all results.
    // They write bare digits without a prefix: 8 in base 8 is "10", 5 in base 2 is "101".
    appendDecimal(s, 0u);
    s.append(',');
    appendDecimal(s, 4294967295u);
    s.append(',');
    appendInBase(s, 8u, 8);
    s.append(',');
    appendInBase(s, 5u, 2);
    s.append(',');
    appendHex(s, 0xBEEFu, false);
    s.append(',');
    appendHex(s, 0xBEEFu, true);
    EXPECT_TRUE(s.equals("0,4294967295,10,101,beef,BEEF"));
    WString w;
    appendHex(w, 255u, true);
    EXPECT_EQ(narrow(w), "FF");
}

// The C conversions the formatter shares with printf give the C library's
// text, for flags written in the formatter's order.
TEST(Formatter, AgreesWithSnprintfOnTheCSubset) {
    // Every set keeps the order '-', '+', space, '0', '#', because the formatter rejects flags in
    // another order.
    const char* const flagSets[] = {"", "-", "+", " ", "0", "#", "-+", "+ ", "+0", " 0", "0#", "-#", "-+ 0#"};
    const char* const widths[] = {"", "1", "6", "12"};
    const char* const precisions[] = {"", ".", ".0", ".1", ".4", ".10"};
    const int ints[] = {0, 1, -1, 42, -42, 123456, INT_MAX, INT_MIN};
    const unsigned uints[] = {0u, 1u, 8u, 255u, 0xDEADBEEFu, UINT_MAX};
    const double doubles[] = {0.0, -0.0, 1.0, -2.5, 3.14159265358979, 1e-7, 6.02e23, 1e300, DBL_MAX};
    const char* const texts[] = {"", "a", "hello", "0123456789abc"};
    // Counts the comparisons made, so that the exclusions below cannot quietly empty the test.
    unsigned compared = 0;
    // Room for the longest case: DBL_MAX in %f has 309 digits before the point, and with a sign,
    // the point and ten decimals makes 321 characters.
    char expected[512];
    for (const char* flags : flagSets) {
        const std::string fl(flags);
        const bool alt = fl.find('#') != std::string::npos;
        const bool zero = fl.find('0') != std::string::npos;
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                std::string head = std::string("%") + flags + width + precision;
                // Going through a std::string leaves out the terminating zero, which a loop over
                // the literal itself would visit as a conversion.
                for (char conv : std::string("diouxXcsfeEgG")) {
                    std::string fmt = head + conv;
                    bool isInt = conv == 'd' || conv == 'i';
                    bool isUInt = conv == 'o' || conv == 'u' || conv == 'x' || conv == 'X';
                    // Left out: what C leaves undefined (# on d, i, u, c, s;
                    // 0 on c and s; a precision on c), and # on o with value 0
                    // and precision 0, where the formatter writes no digit.
                    if (alt && (isInt || conv == 'u' || conv == 'c' || conv == 's'))
                        continue;
                    if (zero && (conv == 'c' || conv == 's'))
                        continue;
                    if (conv == 'c' && *precision)
                        continue;
                    // The space flag belongs to signed conversions; MinGW's
                    // printf still puts a space before %u (the table of cases
                    // checks the formatter there).
                    if (conv == 'u' && fl.find(' ') != std::string::npos)
                        continue;
                    if (isInt) {
                        for (int v : ints) {
                            std::snprintf(expected, sizeof expected, fmt.c_str(), v);
                            EXPECT_EQ(formatWith<char>(fmt.c_str(), {I(v)}), expected) << fmt << " " << v;
                            ++compared;
                        }
                    } else if (isUInt) {
                        for (unsigned v : uints) {
                            // In C a lone '.' means precision 0, so both spellings are left out.
                            if (conv == 'o' && alt && v == 0 && (fl.empty() || std::string(precision) == "." ||
                                                                 std::string(precision) == ".0"))
                                continue;
                            std::snprintf(expected, sizeof expected, fmt.c_str(), v);
                            EXPECT_EQ(formatWith<char>(fmt.c_str(), {U(v)}), expected) << fmt << " " << v;
                            ++compared;
                        }
                    } else if (conv == 'c') {
                        // The values are ints because C passes a %c argument as int; the formatter
                        // takes an int there too.
                        for (int v : {'a', 'Z', '~'}) {
                            std::snprintf(expected, sizeof expected, fmt.c_str(), v);
                            EXPECT_EQ(formatWith<char>(fmt.c_str(), {I(v)}), expected) << fmt;
                            ++compared;
                        }
                    } else if (conv == 's') {
                        for (const char* t : texts) {
                            std::snprintf(expected, sizeof expected, fmt.c_str(), t);
                            EXPECT_EQ(formatWith<char>(fmt.c_str(), {S(t)}), expected) << fmt << " " << t;
                            ++compared;
                        }
                    } else {
                        for (double v : doubles) {
                            int n = std::snprintf(expected, sizeof expected, fmt.c_str(), v);
                            // A result of this size or more would mean that `expected` was cut,
                            // and the comparison would be against a shortened text.
                            ASSERT_LT(n, static_cast<int>(sizeof expected));
                            EXPECT_EQ(formatWith<char>(fmt.c_str(), {D(v)}), expected) << fmt << " " << v;
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    // The floating conversions alone give 13 flag sets × 4 widths × 6 precisions × 5 conversions ×
    // 9 values = 14040 comparisons.
    EXPECT_GT(compared, 10000u);
    // '*' widths and precisions, negative ones included.
    for (int w : {-8, -1, 0, 3, 9}) {
        for (int p : {-3, 0, 2, 5}) {
            std::snprintf(expected, sizeof expected, "%*.*d|%*.*s|%*.*f", w, p, -42, w, p, "text", w, p, 2.5);
            // Every conversion uses three arguments in the order width, precision, value, just as
            // snprintf takes them.
            EXPECT_EQ(formatWith<char>("%*.*d|%*.*s|%*.*f", {I(w), I(p), I(-42), I(w), I(p), S("text"), I(w), I(p), D(2.5)}),
                      expected)
                << w << " " << p;
        }
    }
}

TEST(Formatter, VeryWideFloatingFieldsAreNotCut) {
    std::string out = formatWith<char>("%300.2f|", {D(1.5)});
    // "1.50" is padded with 296 spaces to the width of 300, and the bar makes 301.
    ASSERT_EQ(out.size(), 301u);
    EXPECT_EQ(out.substr(296), "1.50|");
    std::string big = formatWith<char>("%f", {D(1e300)});
    // 1e300 has 301 digits before the point, and %f adds the point and six decimals.
    EXPECT_GT(big.size(), 300u);
    EXPECT_EQ(big.substr(0, 2), "10");
}
