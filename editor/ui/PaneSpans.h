#ifndef EDITOR_UI_PANESPANS_H
#define EDITOR_UI_PANESPANS_H

#include <cstdint>
#include <vector>

// The arithmetic of a row of panes, apart from their windows: each pane
// either keeps a fixed extent along the row or takes a share of what is
// left. A pane that is not laid out is fixed at 0.
struct PaneSpan {
    bool fixed = false;
    std::int32_t fixedSize = 0;
    // Set by layoutPaneSpans: the inclusive span along the row; a pane of
    // extent 0 ends one before it begins.
    std::int32_t begin = 0;
    std::int32_t end = -1;
};

// Lays the spans out from `first` to `last` (inclusive). The flexible panes
// share the free space; the first ones take one more pixel each until the
// remainder is used up, and the last flexible pane takes whatever is left.
// Answers false, leaving every span alone, when there is no pane or no
// flexible pane (a row of fixed panes is not moved at all).
bool layoutPaneSpans(std::vector<PaneSpan>& spans, std::int32_t first, std::int32_t last);

#endif
