#include "editor/ui/PaneSpans.h"

#include <gtest/gtest.h>

namespace {

struct Pane { bool fixed; int size; int begin; int end; };
struct Case {
    const char* note;
    int first, last;
    std::vector<Pane> panes; // expected begin and end after the layout
    bool moved;
};

const Case kCases[] = {
    {"fixed 20 then three flexible in 300 pixels", 0, 299,
     {{true, 20, 0, 19}, {false, 0, 20, 113}, {false, 0, 114, 206}, {false, 0, 207, 299}}, true},
    {"not laid out: fixed at 0, empty span", 10, 109,
     {{false, 0, 10, 59}, {true, 0, 60, 59}, {false, 0, 60, 109}}, true},
    {"remainder goes to the first flexible panes", 0, 9,
     {{false, 0, 0, 3}, {false, 0, 4, 6}, {false, 0, 7, 9}}, true},
    {"fixed pane between flexible ones, offset row", 5, 104,
     {{false, 0, 5, 44}, {true, 20, 45, 64}, {false, 0, 65, 104}}, true},
    {"fixed panes larger than the row: flexible pane gets negative space", 0, 9,
     {{true, 15, 0, 14}, {false, 0, 15, 9}}, true},
    {"every pane fixed: nothing moves", 0, 99,
     {{true, 10, 0, -1}, {true, 20, 0, -1}}, false},
};

TEST(PaneSpans, LaysOutRowsAsTheTableSays) {
    for (const Case& c : kCases) {
        std::vector<PaneSpan> spans;
        for (const Pane& p : c.panes) {
            PaneSpan s;
            s.fixed = p.fixed;
            s.fixedSize = p.size;
            spans.push_back(s);
        }
        EXPECT_EQ(c.moved, layoutPaneSpans(spans, c.first, c.last)) << c.note;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(c.panes[i].begin, spans[i].begin) << c.note << " pane " << i;
            EXPECT_EQ(c.panes[i].end, spans[i].end) << c.note << " pane " << i;
        }
    }
}

TEST(PaneSpans, EmptyRowAnswersFalse) {
    std::vector<PaneSpan> spans;
    EXPECT_FALSE(layoutPaneSpans(spans, 0, 100));
}

} // namespace
