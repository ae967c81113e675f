#ifndef EDITOR_MODEL_TREE_BP_H
#define EDITOR_MODEL_TREE_BP_H

#include "kbl/base/BlockPool.h"
#include "kbl/base/BufferPointer.h"

#include <cstddef>
#include <new>

class LineUnit;

// A text position bound to the layout: the text node and offset, and the
// line unit of the layout that holds it. The unit is not owned and may be
// null for the positions a line makes for its own start and end.
class Bp : public KBL::BufferPointer {
public:
    Bp(KBL::Node* n, unsigned off, LineUnit* unit) : KBL::BufferPointer(n, off), lu(unit) {}
    ~Bp() override;
    // Every laid-out line makes one: small blocks.
    static void* operator new(std::size_t bytes) { return KBL::BlockPool::take(bytes); }
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
        try {
            return KBL::BlockPool::take(bytes);
        } catch (...) {
            return nullptr;
        }
    }
    static void operator delete(void* block, std::size_t bytes) { KBL::BlockPool::give(block, bytes); }

    LineUnit* lu;
};

#endif
