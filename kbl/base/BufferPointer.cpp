/*
 * Orders text positions by turning each node into a path of child indexes from the root and
 * comparing the paths entry by entry.
 */
#include "kbl/base/BufferPointer.h"

#include "kbl/base/Node.h"

#include <memory>

namespace KBL {

BufferPointer::~BufferPointer() {}

unsigned* BufferPointer::nodePath(Node* node, unsigned* count) {
    unsigned depth = 0;
    for (Node* n = node; n; n = n->getParentNode())
        ++depth;
    unsigned* path = new unsigned[depth ? depth : 1];
    // The walk runs from the node up to the root, so the path fills from the back.
    unsigned i = depth;
    for (Node* n = node; n; n = n->getParentNode()) {
        Node* parent = n->getParentNode();
        path[--i] = parent ? parent->getChildNodes()->indexOf(n) : 0;
    }
    *count = depth;
    return path;
}

int BufferPointer::compare(const BufferPointer& a, const BufferPointer& b) {
    if (a.node == b.node)
        return static_cast<int>(a.offset - b.offset);
    unsigned na = 0, nb = 0;
    std::unique_ptr<unsigned[]> pa(nodePath(a.node, &na));
    std::unique_ptr<unsigned[]> pb(nodePath(b.node, &nb));
    unsigned shorter = na < nb ? na : nb;
    // Entry 0 is 0 for every root, so comparing starts at 1: {0,2,1} against {0,3} gives -1, as 2
    // < 3.
    for (unsigned i = 1; i < shorter; ++i)
        if (pa[i] != pb[i])
            return pa[i] > pb[i] ? 1 : -1;
    return na > nb ? 1 : -1;
}

char* BufferPointer::pointer() const { return node->nodeValueString()->data() + offset; }

} // namespace KBL
