#include "editor/ui/SplitterGeometry.h"

bool SplitterGeometry::ratioOf(std::int32_t edge, std::int32_t extent, std::int32_t* out) {
    if (extent <= 0)
        return false;
    // 64 bits: an edge of a few thousand pixels times 32768 passes 2^31
    // on no screen today, but a stray placement could.
    *out = static_cast<std::int32_t>(static_cast<std::int64_t>(edge) * kOne / extent);
    return true;
}

std::int32_t SplitterGeometry::groupEnd(std::int32_t ratio, std::int32_t extent, std::int32_t barSize) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(ratio) * extent / kOne) + barSize;
}

std::int32_t SplitterGeometry::bandMaximum(std::int32_t end, std::int32_t thickness) {
    return end - thickness - 1;
}

std::int32_t SplitterGeometry::clampBand(std::int32_t pos, std::int32_t minPos, std::int32_t maxPos) {
    if (pos > maxPos)
        pos = maxPos;
    if (pos < minPos)
        pos = minPos;
    return pos;
}
