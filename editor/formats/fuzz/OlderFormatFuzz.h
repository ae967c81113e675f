#ifndef EDITOR_FORMATS_FUZZ_OLDERFORMATFUZZ_H
#define EDITOR_FORMATS_FUZZ_OLDERFORMATFUZZ_H

// Reads fuzzed bytes as a braille file of one older type, laid out into the
// converter's BES form and read back as .dyx. Any crash, over-read or
// undefined behaviour is a finding; a refused file is fine. A file that is
// read must copy back into its own type and be read again.

#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/BrailleLineReader.h"
#include "editor/formats/LegacyConverter.h"

#include <cstdint>
#include <string>
#include <vector>

inline CalendarDate fuzzDate() { return CalendarDate{2026, 1, 2}; }

inline void fuzzOlderFormat(int type, const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<BrailleInputLine> lines;
    readBrailleLines(type, bytes, 22, &lines);
    for (const BrailleInputLine& line : lines)
        if (line.text.size() > kMaxBrailleLineLength + 4)
            __builtin_trap();

    LegacyConverter converter(nullptr, fuzzDate);
    converter.setKanaCompanions(size % 2 == 0);
    std::string bes, eil;
    // A BRL file takes its geometry from the caller.
    int cells = 1 + static_cast<int>(size % 40);
    if (!converter.convertBytes(bytes, type, BesBrailleFile, 22, cells, size % 3 != 0, &bes, &eil))
        return;
    std::string dyx;
    converter.brailleBytesToDyx(bes, eil, static_cast<int>(size % 2), &dyx);
    std::string again, eil2;
    if (!converter.convertBytes(bes, BesBrailleFile, type, 22, cells, true, &again, &eil2))
        __builtin_trap();
    std::string back, eil3;
    if (!converter.convertBytes(again, type, BesBrailleFile, 22, cells, true, &back, &eil3))
        __builtin_trap();
}

#endif
