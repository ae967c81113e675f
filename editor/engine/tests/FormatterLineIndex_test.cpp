/*
 * Exercises the index that maps elements to lines by applying the same changes to it and to a
 * plain map of ints, then comparing find and size on both. A short fixed script covers the single
 * cases, a second test covers put-off entries that meet a clear, and a long random run covers a
 * crowded table. Entries stored with setLater must read back exactly like those stored with set,
 * so the map model makes no difference between the two.
 */
#include "editor/engine/layout/FormatterLineIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

namespace {

// Stand-ins for elements and lines: the index only keeps and compares the
// addresses.
const KBL::Element* element(int i) { return reinterpret_cast<const KBL::Element*>(uintptr_t{0x10000} + 48u * static_cast<unsigned>(i)); }
// The two address ranges must not meet: key 599 ends up at 0x10000 + 48 * 599, far below 0x900000.
Line* line(int i) { return reinterpret_cast<Line*>(uintptr_t{0x900000} + 256u * static_cast<unsigned>(i)); }

TEST(FormatterLineIndex, SmallCases) {
    struct Step {
        char op; // s set, l set later, e erase-if, c clear
        int key; // -1: the null element
        int value;
        const char* note;
    };
    const Step steps[] = {
        {'s', 1, 10, "first entry"},     {'s', 1, 11, "replaced"},
        {'e', 1, 10, "another line: kept"}, {'s', -1, 5, "the null element has an entry too"},
        {'s', 2, 20, "second entry"},    {'e', 1, 11, "its own line: gone"},
        {'e', -1, 5, "null element gone"}, {'s', 3, 30, "third entry"},
        {'c', 0, 0, "all gone"},         {'s', 3, 31, "after a clear"},
        {'l', 4, 40, "put off"},         {'l', 4, 41, "put off again: the later wins"},
        {'l', 2, 20, "put off"},         {'c', 0, 0, "cleared before it was put in"},
        {'l', 1, 12, "put off"},         {'e', 1, 12, "taken out"},
    };
    FormatterLineIndex index;
    std::unordered_map<int, int> expected;
    for (const Step& s : steps) {
        if (s.op == 's' || s.op == 'l') {
            if (s.op == 's')
                index.set(s.key < 0 ? nullptr : element(s.key), line(s.value));
            else
                index.setLater(s.key < 0 ? nullptr : element(s.key), line(s.value));
            expected[s.key] = s.value;
        } else if (s.op == 'e') {
            index.eraseIf(s.key < 0 ? nullptr : element(s.key), line(s.value));
            auto it = expected.find(s.key);
            if (it != expected.end() && it->second == s.value)
                expected.erase(it);
        } else {
            index.clear();
            expected.clear();
        }
        // Key 0 is never set, so it must come back as null after each step, and key -1 stands for
        // the null element.
        for (int k = -1; k < 5; ++k) {
            auto it = expected.find(k);
            EXPECT_EQ(index.find(k < 0 ? nullptr : element(k)), it == expected.end() ? nullptr : line(it->second))
                << s.note << " key " << k;
        }
        EXPECT_EQ(index.size(), expected.size()) << s.note;
    }
}

TEST(FormatterLineIndex, EntriesPutOffAreDroppedByAClear) {
    FormatterLineIndex index;
    index.set(element(1), line(1));
    index.setLater(element(2), line(2));
    index.setLater(element(1), line(3));
    index.clear();
    EXPECT_EQ(index.find(element(1)), nullptr);
    EXPECT_EQ(index.find(element(2)), nullptr);
    EXPECT_EQ(index.size(), 0u);
    index.setLater(element(2), line(4));
    index.setLater(element(2), line(5));
    index.eraseIf(element(2), line(4));
    EXPECT_EQ(index.find(element(2)), line(5)) << "the later entry stands, the earlier one is not there to erase";
}

// Many keys crowd the table, so entries stand away from their home slots
// and taking one out has to move the others up; a map tells what each
// lookup must find after every step.
TEST(FormatterLineIndex, AgreesWithAMapThroughRandomChanges) {
    // The fixed seed makes the run repeatable, so the step number in a failure message leads back
    // to the same state.
    std::mt19937 rng(17);
    FormatterLineIndex index;
    std::unordered_map<int, int> expected;
    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(rng() % 600);
        const int op = static_cast<int>(rng() % 10);
        if (op < 5) {
            // Put off or not, an entry reads back the same.
            const int value = static_cast<int>(rng() % 1000);
            if (op < 2)
                index.setLater(element(key), line(value));
            else
                index.set(element(key), line(value));
            expected[key] = value;
        } else if (op < 9) {
            // Mostly the line it holds, sometimes another one.
            auto it = expected.find(key);
            // The random fallback can hit the held line by chance, so the map below compares
            // values instead of assuming a miss.
            const int value = it != expected.end() && rng() % 4 != 0 ? it->second : static_cast<int>(rng() % 1000);
            index.eraseIf(element(key), line(value));
            if (it != expected.end() && it->second == value)
                expected.erase(it);
        } else if (step % 5000 == 4999) {
            index.clear();
            expected.clear();
        }
        // Entries put off pile up between the checks.
        if (step % 97 == 0 || op >= 5) {
            for (int k = 0; k < 600; k += (op >= 5 ? 1 : 7)) {
                auto it = expected.find(k);
                ASSERT_EQ(index.find(element(k)), it == expected.end() ? nullptr : line(it->second))
                    << "step " << step << " key " << k;
            }
            ASSERT_EQ(index.size(), expected.size()) << "step " << step;
        }
    }
    EXPECT_GT(expected.size(), 100u) << "the table was crowded";
}

} // namespace
