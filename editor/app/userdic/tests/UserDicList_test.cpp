#include "editor/app/userdic/UserDicList.h"

#include "editor/app/userdic/PartOfSpeech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace userdic;

namespace {

// Records told apart by a one-kanji word (亜 唖 娃 阿 ...: rising codes)
// and a reading of one letter.
UserDicRecord rec(unsigned wordIndex, char reading, int partOfSpeech = kNoun) {
    UserDicRecord r;
    r.word = std::string("\x88") + static_cast<char>(0x9F + wordIndex);
    r.reading = std::string("~") + reading;
    r.partOfSpeech = partOfSpeech;
    return r;
}

// The list as "word index + reading" per line, e.g. "2a".
std::vector<std::string> lines(const UserDicList& list) {
    std::vector<std::string> out;
    for (unsigned p = 0; p < list.count(); ++p) {
        const UserDicRecord& r = list.atPosition(p);
        out.push_back(std::to_string(static_cast<unsigned char>(r.word[1]) - 0x9F) + r.reading.substr(1));
        EXPECT_EQ(r.listPosition, static_cast<int>(p)) << "positions follow the list";
    }
    return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(UserDicList, LoadsInDescendingOrderKeepingEqualsInTableOrder) {
    UserDicList list;
    UserDicRecord firstEqual = rec(1, 'a', 3);
    UserDicRecord secondEqual = rec(1, 'a', 3);
    secondEqual.listPosition = 99; // no part of the comparison
    list.load({rec(0, 'b'), firstEqual, rec(2, 'a'), rec(0, 'c'), secondEqual});
    EXPECT_EQ(lines(list), (Lines{"2a", "1a", "1a", "0c", "0b"}));
    // The first of the equals in the table stands first.
    EXPECT_EQ(list.slotAt(1), 1u);
    EXPECT_EQ(list.slotAt(2), 4u);
}

TEST(UserDicList, AddChangeAndRemoveKeepTheOrder) {
    UserDicList list;
    list.load({rec(0, 'a'), rec(2, 'a'), rec(4, 'a')});
    EXPECT_EQ(list.add(rec(3, 'a')), 1);
    EXPECT_EQ(list.add(rec(0, 'a')), 4) << "after its equal";
    EXPECT_EQ(lines(list), (Lines{"4a", "3a", "2a", "0a", "0a"}));
    EXPECT_EQ(list.slotAt(1), 3u) << "added at the end of the table";

    // 2a becomes 5a and moves to the top; the lines between shift by one.
    EXPECT_EQ(list.change(2, rec(5, 'a')), 0u);
    EXPECT_EQ(lines(list), (Lines{"5a", "4a", "3a", "0a", "0a"}));
    // and back down to the end
    EXPECT_EQ(list.change(0, rec(0, 'Z')), 4u);
    EXPECT_EQ(lines(list), (Lines{"4a", "3a", "0a", "0a", "0Z"}));

    // Removing 4a: the table's last record takes its slot.
    unsigned lastSlotRecordPosition = 0;
    for (unsigned p = 0; p < list.count(); ++p)
        if (list.slotAt(p) == list.count() - 1)
            lastSlotRecordPosition = p;
    std::string movedWord = list.atPosition(lastSlotRecordPosition).word;
    unsigned freed = list.slotAt(0);
    list.remove(0);
    EXPECT_EQ(lines(list), (Lines{"3a", "0a", "0a", "0Z"}));
    EXPECT_EQ(list.atSlot(freed).word, movedWord);
    list.remove(3);
    list.remove(1);
    EXPECT_EQ(lines(list), (Lines{"3a", "0a"}));
}

TEST(UserDicList, FindsTheSameWordAndSearches) {
    UserDicList list;
    list.load({rec(1, 'a', 0), rec(1, 'b', 2), rec(2, 'a', 0), rec(1, 'c', 0)});
    // lines: 2a(0) 1c(0) 1b(2) 1a(0)
    EXPECT_EQ(list.findSameWord(rec(1, 'x', 0), -1), 1);
    EXPECT_EQ(list.findSameWord(rec(1, 'x', 0), 1), 3) << "another than the one excepted";
    EXPECT_EQ(list.findSameWord(rec(1, 'x', 5), -1), -1);

    std::string word1 = rec(1, 'a').word;
    EXPECT_EQ(list.search(word1, "", kAnyPartOfSpeech, 0), 1);
    EXPECT_EQ(list.search(word1, "", kAnyPartOfSpeech, 2), 2);
    EXPECT_EQ(list.search(word1, "", 0, 2), 3);
    EXPECT_EQ(list.search("", "~a", kAnyPartOfSpeech, 0), 0);
    EXPECT_EQ(list.search("", "~a", kAnyPartOfSpeech, 1), 3);
    EXPECT_EQ(list.search(word1 + word1, "", kAnyPartOfSpeech, 0), -1) << "a longer word is no prefix";
    EXPECT_EQ(list.search("", "~", 2, 0), 2) << "a reading prefix";
    EXPECT_EQ(list.search(word1, "~c", 2, 0), -1);
}

TEST(UserDicList, HoldsAtMost65535Records) {
    std::vector<UserDicRecord> many(UserDicList::kMaxRecords + 5, rec(0, 'a'));
    UserDicList list;
    list.load(many);
    EXPECT_EQ(list.count(), 65535u);
    EXPECT_TRUE(list.full());
    EXPECT_EQ(list.add(rec(1, 'a')), -1);
    EXPECT_EQ(list.count(), 65535u);
    list.remove(0);
    EXPECT_FALSE(list.full());
    EXPECT_EQ(list.add(rec(1, 'a')), 0);
}
