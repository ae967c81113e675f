/*
 * Finds the value of a 16-bit code in a compressed table in three steps. The high byte picks a
 * record in `top`, the next four bits a block, the last four a value. At each bitmap, the entry's
 * place is the record's base plus the number of set bits up to and including its own, less one.
 */
#include "kbl/base/SparseTable.h"

namespace KBL {

namespace {

// Bit counts of every byte value; a 16-bit count is the sum of two.
struct BitCounts {
    unsigned char n[256];
    constexpr BitCounts() : n()
    {
        // Each count builds on a smaller index already filled, starting from the zeroed array:
        // n[5] = 1 + n[2] = 2.
        for (int i = 0; i < 256; ++i)
            n[i] = static_cast<unsigned char>((i & 1) + n[i >> 1]);
    }
};
constexpr BitCounts bitCounts;

const unsigned short lowMasks[16] = {0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                     0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
const unsigned short singleBits[16] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
                                       0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};

// Number of set bits of `bitmap` among bits 0..n.
inline unsigned countUpTo(unsigned short bitmap, unsigned n)
{
    unsigned m = bitmap & lowMasks[n];
    return bitCounts.n[m & 0xFF] + bitCounts.n[m >> 8];
}

} // namespace

unsigned short lookupSparseBlock(unsigned short index, unsigned code, const unsigned short* values,
                                 const SparseRecord* blocks)
{
    const SparseRecord& b = blocks[index];
    unsigned k = code & 15;
    if (!(b.bitmap & singleBits[k]))
        return SPARSE_ABSENT;
    // With bitmap 0x0015 and k = 4, three bits are set up to bit 4, so the value is at base + 2.
    return values[b.base + countUpTo(b.bitmap, k) - 1];
}

unsigned short lookupSparseTable(unsigned code, const unsigned short* values, const SparseRecord* blocks,
                                 const SparseRecord* top)
{
    // Bits above the low 16 are ignored: 0x10041 is looked up as 0x0041.
    const SparseRecord& t = top[(code >> 8) & 0xFF];
    if (t.bitmap == 0)
        return SPARSE_ABSENT;
    unsigned n = (code >> 4) & 15;
    if (!(t.bitmap & singleBits[n]))
        return SPARSE_ABSENT;
    unsigned short i = static_cast<unsigned short>(t.base + countUpTo(t.bitmap, n) - 1);
    if (i == 0xFFFF)
        return SPARSE_ABSENT;
    return lookupSparseBlock(i, code, values, blocks);
}

} // namespace KBL
