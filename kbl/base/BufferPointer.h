#ifndef KBL_BASE_BUFFERPOINTER_H
#define KBL_BASE_BUFFERPOINTER_H

namespace KBL {

class Node;

// A position in the value text of a tree node: the node and a byte offset
// (0 is before the first byte). The fields are set directly by whoever makes
// or moves a position. A position registered in its node's bufferPointers
// list is moved along when text nodes merge, and detached (null node,
// offset 0) when its node is deleted; it never unregisters itself.
class BufferPointer {
public:
    explicit BufferPointer(Node* n = nullptr, unsigned off = 0) : node(n), offset(off) {}
    virtual ~BufferPointer();

    // The order of two positions in document order: negative, 0 or positive.
    // Within one node it is the difference of the offsets; otherwise 1 or -1
    // from the nodes' places in the tree, an ancestor before its
    // descendants. Positions in different trees give -1 both ways.
    static int compare(const BufferPointer& a, const BufferPointer& b);

    // The path from the root of the node's tree down to the node: `count`
    // entries, entry i the 1-based place of the i-th node within its
    // parent's children, entry 0 (the root) 0. A null node gives no entries.
    // The caller frees the array with delete[].
    static unsigned* nodePath(Node* node, unsigned* count);

    // The address of the byte at the position; valid until the text changes.
    char* pointer() const;

    Node* node;
    unsigned offset;
};

} // namespace KBL

#endif
