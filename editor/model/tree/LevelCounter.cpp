/*
 * Holds one counter per level in a single array; set and increment store a level's number and then
 * zero the levels after it through clearBelow.
 */
#include "editor/model/tree/LevelCounter.h"

namespace {

bool validLevel(int level) { return level >= 0 && level < LevelCounter::kLevels; }

} // namespace

void LevelCounter::clear() {
    for (int& c : counters)
        c = 0;
}

void LevelCounter::clearBelow(int level) {
    for (int i = level + 1; i < kLevels; ++i)
        counters[i] = 0;
}

void LevelCounter::set(int level, int value) {
    if (!validLevel(level))
        return;
    counters[level] = value;
    clearBelow(level);
}

// From counters 2, 3, 1 at levels 0 to 2, increment(1) leaves 2, 4, 0.
void LevelCounter::increment(int level) {
    if (!validLevel(level))
        return;
    // Unsigned so that a start number near the top from a file wraps.
    counters[level] = static_cast<int>(static_cast<unsigned>(counters[level]) + 1u);
    clearBelow(level);
}

int LevelCounter::get(int level) const { return validLevel(level) ? counters[level] : 0; }
