#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kbl/base/AtomTable.h"

using namespace KBL;

// The table remembers the atoms it found last by a hash of their text. Many
// names that share those places, looked up in changing orders and in both
// forms, must each come back as their own atom, with their own text.
TEST(AtomTable, ManyNamesEachKeepTheirOwnAtom)
{
    AtomTable table;
    std::map<std::string, const TString<char>*> seen;
    // Names of every length up to 5 over a few letters, with the empty
    // name, so that far more texts than remembered places meet.
    std::string names[] = {"", "a", "b", "ab", "ba", "abc", "cba", "para", "text", "kana", "id", "page"};
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 600; ++i) {
            const int k = round == 1 ? 599 - i : (i * 7 + round) % 600;
            const std::string text = names[k % 12] + std::to_string(k / 12);
            const TString<char>* atom = k % 2 ? table.intern(text.c_str())
                                              : table.intern(TString<char>(text.data(), text.size()));
            ASSERT_NE(nullptr, atom);
            ASSERT_EQ(text, std::string(atom->data(), atom->length()));
            auto found = seen.find(text);
            if (found == seen.end())
                seen[text] = atom;
            else {
                ASSERT_EQ(found->second, atom) << text;
            }
        }
    }
    EXPECT_EQ(600u, seen.size());
    EXPECT_EQ(600u, table.size());
    const TString<char>* empty = table.intern("");
    EXPECT_EQ(0u, empty->length());
    EXPECT_EQ(empty, table.intern(TString<char>("")));
    EXPECT_NE(empty, table.intern("0"));
}
