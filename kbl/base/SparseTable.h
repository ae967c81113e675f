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

} // namespace KBL

#endif
