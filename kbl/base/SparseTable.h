#ifndef KBL_BASE_SPARSETABLE_H
#define KBL_BASE_SPARSETABLE_H

namespace KBL {

// One record of a sparse table: a bitmap of which of 16 entries exist and
// the index of the first existing one in the next level's array.
struct SparseRecord {
    unsigned short bitmap;
    unsigned short base;
};

// A mapping from 16-bit codes to 16-bit values in three levels: `top` has a
// record per high byte whose bits name the existing 16-code blocks, `blocks`
// a record per existing block whose bits name the existing codes, `values`
// one value per existing code. 0xFFFF never stands as a value, so it means
// "no mapping".
struct SparseTable {
    const unsigned short* values;
    const SparseRecord* blocks;
    const SparseRecord* top;
};

enum { SPARSE_ABSENT = 0xFFFF };

unsigned short lookupSparseBlock(unsigned short index, unsigned code, const unsigned short* values,
                                 const SparseRecord* blocks);
unsigned short lookupSparseTable(unsigned code, const unsigned short* values, const SparseRecord* blocks,
                                 const SparseRecord* top);

inline unsigned short lookupSparseTable(unsigned code, const SparseTable& t)
{
    return lookupSparseTable(code, t.values, t.blocks, t.top);
}

// A direct copy of a sparse table for the block loops of the busy routes:
// one value per 16-bit code, 0xFFFF where there is none. With `Controls` the
// codes below 0x20 and 0x7F map to themselves, as the converters pass them.
template <const SparseTable& Table, bool Controls> const unsigned short* denseTableOf()
{
    struct Dense {
        unsigned short values[0x10000];
        Dense()
        {
            for (unsigned c = 0; c < 0x10000; ++c)
                values[c] = Controls && (c < 0x20 || c == 0x7F) ? static_cast<unsigned short>(c)
                                                                 : lookupSparseTable(c, Table);
        }
    };
    static const Dense dense;
    return dense.values;
}

} // namespace KBL

#endif
