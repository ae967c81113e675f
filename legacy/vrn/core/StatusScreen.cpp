/*
 * Keeps a grid of bytes and colours that one thread fills while another reads it. Positions count
 * from 1 and are checked before the lock is taken, then become indexes by subtracting 1. Readers
 * get copies made under the lock, so nothing they hold points into the grid.
 */
#include "legacy/vrn/core/StatusScreen.h"

namespace legacy {

StatusScreen::StatusScreen() { clear(); }

void StatusScreen::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& row : cells)
        for (auto& cell : row)
            cell = Cell{' ', kBlank};
}

void StatusScreen::clearRow(int row) {
    if (row < 1 || row > kRows)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& cell : cells[row - 1])
        cell = Cell{' ', kBlank};
}

void StatusScreen::putText(int column, int row, const std::string& text, std::uint32_t colour, bool clearToEnd,
                           bool drawNow) {
    // An empty text returns here as well, so clearToEnd cannot be used with it to blank a row.
    if (column < 1 || column > kColumns || row < 1 || row > kRows || text.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Cell* line = cells[row - 1];
        int col = column - 1;
        for (size_t i = 0; i < text.size() && col < kColumns; ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // A lead byte with nothing after it is stored as a single cell. In column 64, col is
            // 63 and col + 1 reaches 64, so a double-byte character is dropped there; clearToEnd
            // then blanks that cell.
            if (isLeadByte(c) && i + 1 < text.size()) {
                // Half a character would show as garbage in the last cell.
                if (col + 1 >= kColumns)
                    break;
                line[col++] = Cell{text[i], colour};
                line[col++] = Cell{text[++i], colour};
                continue;
            }
            line[col++] = Cell{text[i], colour};
        }
        if (clearToEnd)
            for (; col < kColumns; ++col)
                line[col] = Cell{' ', kBlank};
    }
    // Called after the lock is released, because the mutex is not recursive and a handler that
    // read the row directly would block.
    if (drawNow && drawRequest)
        drawRequest(row);
}

std::string StatusScreen::rowText(int row) const {
    std::string out;
    if (row < 1 || row > kRows)
        return out;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& cell : cells[row - 1])
        out += cell.byte;
    return out;
}

std::vector<StatusScreen::Run> StatusScreen::runs(int row) const {
    std::vector<Run> out;
    if (row < 1 || row > kRows)
        return out;
    std::lock_guard<std::mutex> lock(mutex);
    const Cell* line = cells[row - 1];
    // "AB" in kText on a blank row gives two runs: column 1 with "AB" and column 3 with 62 blanks.
    // The runs together cover all 64 columns.
    for (int col = 0; col < kColumns; ++col) {
        if (out.empty() || out.back().colour != line[col].colour)
            out.push_back(Run{col + 1, std::string(), line[col].colour});
        out.back().text += line[col].byte;
    }
    return out;
}

std::uint32_t StatusScreen::colourAt(int column, int row) const {
    if (column < 1 || column > kColumns || row < 1 || row > kRows)
        return kBlank;
    std::lock_guard<std::mutex> lock(mutex);
    return cells[row - 1][column - 1].colour;
}

} // namespace legacy
