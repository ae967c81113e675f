#ifndef EDITOR_UI_SPLITTERGEOMETRY_H
#define EDITOR_UI_SPLITTERGEOMETRY_H

#include <cstdint>

// The arithmetic of a splitter apart from its windows: where a bar stands
// as a fraction of its splitter's extent (in 1/32768), and how far the
// rubber band of a drag may go.
class SplitterGeometry {
public:
    static constexpr std::int32_t kOne = 32768;

    // The ratio of an edge within an extent. A minimised window has an
    // extent of 0 (or less); there is no fraction to record then, and the
    // answer is false with `out` untouched.
    static bool ratioOf(std::int32_t edge, std::int32_t extent, std::int32_t* out);
    // Where a bar's group ends: the edge the ratio gives within the
    // extent (rounded toward zero) plus the bar's own thickness.
    static std::int32_t groupEnd(std::int32_t ratio, std::int32_t extent, std::int32_t barSize);
    // The band's upper limit for a row that ends at `end`: the band must
    // stay wholly inside, one pixel short of the end.
    static std::int32_t bandMaximum(std::int32_t end, std::int32_t thickness);
    // A position held within the limits (the minimum wins when they cross).
    static std::int32_t clampBand(std::int32_t pos, std::int32_t minPos, std::int32_t maxPos);
};

#endif
