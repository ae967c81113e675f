#ifndef TOOLS_USERDIC_TESTS_DICREADER_H
#define TOOLS_USERDIC_TESTS_DICREADER_H

// An independent reader of compiled dictionaries for the tests: it knows
// the file only from its description (a 69-byte header, 16,384-byte blocks
// of a head, an index whose first offset tells its length, and the entry
// data), none of the compiler's code.

#include <cstdint>
#include <string>
#include <vector>

namespace dicreader {

struct IndexEntry {
    unsigned key;
    unsigned offset; // from the block start
};

struct Group {
    unsigned key;
    std::string bytes; // the group's encoded entries
};

struct Block {
    unsigned firstKey = 0, lastKey = 0, lastUsed = 0;
    std::vector<IndexEntry> index;
    std::vector<Group> groups;  // one per index entry but a closing one
    bool closed = false;        // the index ends with a key-0 entry
    bool zeroPadded = true;     // every byte after the last used one is 0
};

struct Dic {
    bool valid = false;
    std::string error;
    std::string headerText; // the 67 bytes before the header's zero
    std::vector<Block> blocks;
};

inline unsigned u16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

inline Dic readDic(const std::string& bytes) {
    Dic d;
    const size_t header = 69, block = 16384;
    if (bytes.size() < header || bytes[67] != 0 || bytes[68] != 0x1A) {
        d.error = "bad file header";
        return d;
    }
    d.headerText = bytes.substr(0, 67);
    if ((bytes.size() - header) % block != 0) {
        d.error = "not a whole number of blocks";
        return d;
    }
    for (size_t at = header; at < bytes.size(); at += block) {
        std::string b = bytes.substr(at, block);
        Block k;
        k.firstKey = u16(b, 0);
        k.lastKey = u16(b, 2);
        k.lastUsed = u16(b, 4);
        unsigned dataStart = u16(b, 8);
        if (dataStart < 10 || (dataStart - 6) % 4 != 0 || dataStart > k.lastUsed + 1 || k.lastUsed >= block) {
            d.error = "bad block head or index";
            return d;
        }
        unsigned count = (dataStart - 6) / 4;
        for (unsigned i = 0; i < count; ++i)
            k.index.push_back(IndexEntry{u16(b, 6 + 4 * i), u16(b, 8 + 4 * i)});
        k.closed = k.index.back().key == 0;
        unsigned end = k.lastUsed + 1;
        for (unsigned i = 0; i < count; ++i) {
            unsigned from = k.index[i].offset;
            unsigned to = i + 1 < count ? k.index[i + 1].offset : end;
            if (from > to || to > end) {
                d.error = "index offsets out of order";
                return d;
            }
            if (k.index[i].key == 0) {
                if (i + 1 != count || from != end) {
                    d.error = "a closing entry that does not close";
                    return d;
                }
                continue;
            }
            k.groups.push_back(Group{k.index[i].key, b.substr(from, to - from)});
        }
        for (size_t i = end; i < block; ++i)
            if (b[i] != 0)
                k.zeroPadded = false;
        d.blocks.push_back(k);
    }
    d.valid = true;
    return d;
}

// The entries of a group of the usual shape: three zero-ended fields each.
struct Entry {
    std::string wordRest, reading, code;
};

inline std::vector<Entry> entriesOf(const std::string& group) {
    std::vector<Entry> out;
    size_t p = 0;
    auto field = [&](std::string& f) {
        size_t z = group.find('\0', p);
        if (z == std::string::npos)
            z = group.size();
        f = group.substr(p, z - p);
        p = z + 1;
    };
    while (p < group.size()) {
        Entry e;
        field(e.wordRest);
        field(e.reading);
        field(e.code);
        out.push_back(e);
    }
    return out;
}

} // namespace dicreader

#endif
