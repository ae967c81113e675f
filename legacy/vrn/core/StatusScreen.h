#ifndef LEGACY_VRN_CORE_STATUSSCREEN_H
#define LEGACY_VRN_CORE_STATUSSCREEN_H

// The batch converter's character screen: 18 rows of 64 single-byte cells
// (Shift_JIS; a double-byte character takes two), each with its colour.
// The job thread writes it while the window thread paints it, so every
// access holds the screen's lock, and a write only notes which rows
// changed: the window thread draws them when told.

#include "legacy/brfiles/KanaTables.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace legacy {

class StatusScreen {
public:
    static constexpr int kRows = 18;
    static constexpr int kColumns = 64;
    static constexpr std::uint32_t kBlank = 0x505050;
    static constexpr std::uint32_t kText = 0x000000;
    static constexpr std::uint32_t kFigure = 0x008080;

    struct Run {
        int column; // from 1
        std::string text;
        std::uint32_t colour;
    };

    StatusScreen();

    // Called (on the writing thread, outside the lock) after a write with
    // the draw flag; the program posts it to its window thread.
    void setDrawRequest(std::function<void(int row)> request) { drawRequest = std::move(request); }

    void clear();
    // Writes text from column, row (both from 1); nothing for a position
    // off the screen or an empty text. The text is cut at column 64, never
    // inside a double-byte character; with clearToEnd the rest of the row
    // is blanked.
    void putText(int column, int row, const std::string& text, std::uint32_t colour, bool clearToEnd, bool drawNow);
    void clearRow(int row);

    // The row's bytes and its cells in runs of one colour, for painting.
    std::string rowText(int row) const;
    std::vector<Run> runs(int row) const;
    std::uint32_t colourAt(int column, int row) const;

private:
    struct Cell {
        char byte;
        std::uint32_t colour;
    };
    mutable std::mutex mutex;
    Cell cells[kRows][kColumns];
    std::function<void(int)> drawRequest;
};

} // namespace legacy

#endif
