/*
 * Divides a row in two passes: the first adds up the fixed extents and finds the last flexible
 * pane, the second walks the row handing out sizes and positions. Nothing is written to the spans
 * until a flexible pane is known to exist.
 */
#include "editor/ui/PaneSpans.h"

bool layoutPaneSpans(std::vector<PaneSpan>& spans, std::int32_t first, std::int32_t last) {
    if (spans.empty())
        return false;
    std::size_t fixedCount = 0;
    std::int64_t fixedSum = 0;
    std::size_t lastFlexible = spans.size();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].fixed) {
            ++fixedCount;
            fixedSum += spans[i].fixedSize;
        } else {
            lastFlexible = i;
        }
    }
    const std::int64_t flexibleCount = static_cast<std::int64_t>(spans.size() - fixedCount);
    if (flexibleCount == 0)
        return false;
    // 64-bit sums: a row of huge fixed panes must not wrap into a positive share.
    std::int64_t free = static_cast<std::int64_t>(last) - first + 1 - fixedSum;
    // For 0 to 99 with 20 fixed and three flexible panes, free is 80, share 26 and rest 2, which
    // gives 27, 27 and 26.
    const std::int64_t share = free / flexibleCount;
    std::int64_t rest = free % flexibleCount;
    std::int64_t pos = first;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        PaneSpan& span = spans[i];
        std::int64_t size;
        if (span.fixed) {
            size = span.fixedSize;
        } else {
            if (i == lastFlexible) {
                size = free;
            } else if (rest > 0) {
                size = share + 1;
                --rest;
            } else {
                size = share;
            }
            // Counting down here is what leaves the last flexible pane exactly the remainder.
            free -= size;
        }
        span.begin = static_cast<std::int32_t>(pos);
        span.end = static_cast<std::int32_t>(pos + size - 1);
        pos += size;
    }
    return true;
}
