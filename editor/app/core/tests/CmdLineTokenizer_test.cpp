/*
 * Checks how a command line is cut into name and value pairs, with a table for the syntax and
 * separate tests for size limits. The tokenizer is built from a whole line and then drained with
 * next(), which returns false at the end. pairsOf turns that sequence into one string, so a table
 * row can state the complete result, order included.
 */
#include "editor/app/core/CmdLineTokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pairs written as "name=value" with "-" for an absent side, joined by "|".
std::u16string pairsOf(const std::u16string& line) {
    CmdLineTokenizer t(line);
    std::u16string out;
    const char16_t* name;
    const char16_t* value;
    while (t.next(&name, &value)) {
        if (!out.empty())
            out += u"|";
        // Each side is a null pointer when absent, so both are tested before use. The brackets
        // keep an empty word, printed "[]", apart from an absent side, printed "-".
        out += name ? std::u16string(u"[") + name + u"]" : u"-";
        out += u"=";
        out += value ? std::u16string(u"[") + value + u"]" : u"-";
    }
    return out;
}

struct Case {
    const char16_t* line;
    const char16_t* pairs;
    const char* note;
};

// The program name is read like any other word, so it leads the expected pairs of every line but
// the empty one.
const Case kCases[] = {
    {u"", u"", "an empty line gives only the end"},
    {u"vrn32", u"-=[vrn32]", "the program alone"},
    {u"vrn32 a.vrf3 b.txt", u"-=[vrn32]|-=[a.vrf3]|-=[b.txt]", "plain arguments"},
    {u"vrn32 -p", u"-=[vrn32]|[p]=-", "an option without a value"},
    {u"vrn32 /T=x.vrf3", u"-=[vrn32]|[T]=[x.vrf3]", "slash and equals sign"},
    {u"vrn32 -template:x.vrf3", u"-=[vrn32]|[template]=[x.vrf3]", "colon"},
    {u"vrn32 -t -n", u"-=[vrn32]|[t]=-|[n]=-", "an option without a value, then another"},
    {u"vrn32 -t= -n", u"-=[vrn32]|[t]=-|[n]=-", "after '=' a dash starts the next option"},
    {u"vrn32 -t=", u"-=[vrn32]", "'=' and nothing at the end drops the option"},
    {u"vrn32 -t= x", u"-=[vrn32]|[t]=[x]", "blanks after '=' are skipped"},
    {u"vrn32 \"my file.vrf3\"", u"-=[vrn32]|-=[my file.vrf3]", "quotes group blanks"},
    {u"vrn32 ab\"c d\"e", u"-=[vrn32]|-=[abc de]", "quotes inside a word are removed"},
    {u"vrn32 a=b:c", u"-=[vrn32]|-=[a=b:c]", "a plain argument keeps '=' and ':'"},
    {u"vrn32 -\"a=b\"=c", u"-=[vrn32]|[a=b]=[c]", "a quoted '=' in an option name"},
    {u"C:\\Program Files\\vrn32.exe x", u"-=[C:\\Program]|-=[Files\\vrn32.exe]|-=[x]",
     "an unquoted program path with blanks splits"},
    {u"\"C:\\Program Files\\vrn32.exe\" x", u"-=[C:\\Program Files\\vrn32.exe]|-=[x]", "a quoted one does not"},
    {u"vrn32\ta", u"-=[vrn32\ta]", "a tab is an ordinary character"},
    {u"vrn32   a  ", u"-=[vrn32]|-=[a]", "runs of blanks"},
    {u"vrn32 \"", u"-=[vrn32]|-=[]", "a lone quote at the end is an empty word"},
};

TEST(CmdLineTokenizer, SplitsAsTheTableSays) {
    for (const Case& c : kCases)
        EXPECT_EQ(pairsOf(c.line), std::u16string(c.pairs)) << c.note;
}

TEST(CmdLineTokenizer, AnOverLongLineIsKeptWhole) {
    // Far beyond the 2002 units a fixed buffer would hold.
    std::u16string longName(5000, u'x');
    std::u16string line = u"vrn32 " + longName + u" -p";
    CmdLineTokenizer t(line);
    const char16_t* name;
    const char16_t* value;
    // The first call takes the program name, the second the long word.
    ASSERT_TRUE(t.next(&name, &value));
    ASSERT_TRUE(t.next(&name, &value));
    EXPECT_EQ(std::u16string(value), longName);
    ASSERT_TRUE(t.next(&name, &value));
    EXPECT_EQ(std::u16string(name), u"p");
    EXPECT_FALSE(t.next(&name, &value));
    // Calling next() again after the end is allowed and keeps answering false.
    EXPECT_FALSE(t.next(&name, &value)) << "the end stays the end";
}

TEST(CmdLineTokenizer, ManyTokensAreAllRead) {
    std::u16string line = u"vrn32";
    for (int i = 0; i < 1000; ++i)
        line += u" f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    CmdLineTokenizer t(line);
    // The count is known before the first next(): the program name plus 1000 words. The loop below
    // must then deliver the same number.
    EXPECT_EQ(t.count(), 1001u);
    const char16_t* name;
    const char16_t* value;
    int n = 0;
    while (t.next(&name, &value))
        ++n;
    EXPECT_EQ(n, 1001);
}

} // namespace
