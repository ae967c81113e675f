#ifndef KBL_BASE_CODEBLOCK_H
#define KBL_BASE_CODEBLOCK_H

#include <stddef.h>

#include <type_traits>

#include "kbl/base/ConverterCore.h"
#include "kbl/base/Exception.h"

namespace KBL {

// A growable run of code units of one width, on the C heap. The block
// runner converts whole texts with the converter cores, one route step at a
// time, from one block into the next: the fast path of text conversion,
// which gives the same units as reading the converter chain unit by unit.
class UnitBlock {
public:
    explicit UnitBlock(unsigned unitWidth = 1);
    ~UnitBlock();
    UnitBlock(const UnitBlock&) = delete;
    UnitBlock& operator=(const UnitBlock&) = delete;

    unsigned width() const { return unitWidth; }
    size_t size() const { return count; }
    void* data() const { return bytes; }
    template <class T> T* units() const { return static_cast<T*>(bytes); }

    // Empties the block and makes room for `units` units of `newWidth`.
    void reset(unsigned newWidth, size_t units);
    void assign(const void* src, size_t units, unsigned newWidth);
    // Reads the caller's units in place; they must outlive the block's use
    // and are neither written nor freed.
    void borrow(const void* src, size_t units, unsigned newWidth);
    void setSize(size_t units) { count = units; }
    // Makes room for at least `units` units; the content stays.
    void reserve(size_t units);
    size_t capacity() const { return capacityBytes / unitWidth; }
    void swap(UnitBlock& other);

private:
    void* bytes;
    bool borrowed; // `bytes` belongs to the caller
    size_t capacityBytes;
    size_t count;
    unsigned unitWidth;
};

// The source of a core running over memory: the end of the units raises
// the same end-of-input exception as a flow.
template <class T> class BlockSource {
public:
    BlockSource(const T* units, size_t n) : p(units), end(units + n) {}
    unsigned get()
    {
        if (p == end)
            throw IOException("kbl/base/CodeBlock", __LINE__, IO_END_OF_INPUT);
        return UnitTraits<T>::value(*p++);
    }
    bool atEnd() const { return p == end; }

private:
    const T* p;
    const T* end;
};

template <class T> class BlockSink {
public:
    explicit BlockSink(UnitBlock& b) : block(b), p(b.units<T>() + b.size()), limit(b.units<T>() + b.capacity()) {}
    void put(unsigned v)
    {
        if (p == limit)
            grow();
        *p++ = static_cast<T>(v);
    }
    size_t size() const { return static_cast<size_t>(p - block.units<T>()); }
    void truncate(size_t n) { p = block.units<T>() + n; }
    void finish() { block.setSize(size()); }

private:
    void grow()
    {
        size_t n = size();
        block.setSize(n);
        block.reserve(n * 2 + 64);
        p = block.units<T>() + n;
        limit = block.units<T>() + block.capacity();
    }

    UnitBlock& block;
    T* p;
    T* limit;
};

// A core of a busy route may bring its own whole-block loop, a static
// `runBlock(in, out)` that gives exactly what its steps give.
template <class Core, class = void> struct HasBlockLoop : std::false_type {};
template <class Core>
struct HasBlockLoop<Core, decltype(void(&Core::runBlock))> : std::true_type {};

// Runs one core over a whole block until its end. A character cut short by
// the end of the input leaves nothing behind, as in the unit-by-unit path.
template <class Core> void runGenericBlock(const UnitBlock& in, UnitBlock& out);

template <class Core> void runCoreBlock(const UnitBlock& in, UnitBlock& out)
{
    if constexpr (HasBlockLoop<Core>::value)
        Core::runBlock(in, out);
    else
        runGenericBlock<Core>(in, out);
}

// The steps of a core, one after the other, over the whole block.
template <class Core> void runGenericBlock(const UnitBlock& in, UnitBlock& out)
{
    typedef typename Core::In In;
    typedef typename Core::Out Out;
    Core core;
    bool atStart = true;
    BlockSource<In> src(in.units<In>(), in.size());
    out.reset(sizeof(Out), in.size() + in.size() / 2 + 16);
    BlockSink<Out> sink(out);
    for (;;) {
        if (!Core::writesAtEnd && src.atEnd())
            break;
        size_t mark = sink.size();
        try {
            core.step(src, sink, atStart);
        } catch (const IOException& e) {
            sink.truncate(mark);
            if (e.code != IO_END_OF_INPUT)
                throw;
            break;
        }
    }
    sink.finish();
}

typedef void (*BlockStep)(const UnitBlock& in, UnitBlock& out);

} // namespace KBL

#endif
