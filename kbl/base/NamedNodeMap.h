#ifndef KBL_BASE_NAMEDNODEMAP_H
#define KBL_BASE_NAMEDNODEMAP_H

#include "kbl/base/BlockPool.h"
#include "kbl/base/Collection.h"
#include "kbl/base/TString.h"

namespace KBL {

class Attr;
class Document;
class Node;

// Nodes keyed by their name, at most one per name, in ascending name order
// (bytes compared as signed values, a prefix first). It holds the attributes
// of every node and the declarations of a document type, and owns what it
// holds: its destructor deletes every node still in it. Nodes taken out by
// the operations below belong to the caller.
//
// An element has a handful of attributes, so the nodes are kept as a sorted
// array, the first few inside the map itself: one block per element instead
// of a search tree with a block per attribute.
class NamedNodeMap {
public:
    explicit NamedNodeMap(KBL::Node* owner) : ownerNode(owner), count(0), capacity(kInline) {}
    NamedNodeMap(const NamedNodeMap&) = delete;
    NamedNodeMap& operator=(const NamedNodeMap&) = delete;
    ~NamedNodeMap();

    // Nodes make theirs when the first attribute goes in: pooled, as the
    // nodes themselves.
    static void* operator new(std::size_t bytes) { return BlockPool::take(bytes); }
    static void operator delete(void* block, std::size_t bytes) { BlockPool::give(block, bytes); }

    bool isEmpty() const { return count == 0; }
    unsigned size() const { return count; }
    // Walks the nodes in name order; the caller deletes the iterator.
    Iterator<KBL::Node>* iterator() const;

    KBL::Node* getOwnerNode() const { return ownerNode; }
    // Deletes every node held and empties the map.
    void deleteAll();
    // Deletes the nodes held that lie in memory past `mark` (all of them for
    // null), from the one furthest on down, when the map holds a few; a
    // larger map is left alone. What an element deleting its children asks
    // before each child: see Node::~Node.
    void deleteFromHighest(const void* mark);

    // Calls f on every node in name order, allocating nothing; f must not
    // change the map.
    template <class F> void forEach(F f) const {
        KBL::Node* const* items = slots();
        for (unsigned i = 0; i < count; ++i)
            f(items[i]);
    }
    unsigned getLength() const { return count; }

    KBL::Node* getNamedItem(const TString<char>& name) const;
    KBL::Node* getNamedItem(const char* name) const;
    // Inserts the node, taking out a node of the same name first; returns
    // that node (now the caller's), or null. An attribute going in gets the
    // owner node as its owner element; one coming out loses it.
    KBL::Node* setNamedItem(KBL::Node* node);
    // Inserts the node when no node of its name is held, in one search of
    // the map; false, and nothing changes, when one is.
    bool addNamedItem(KBL::Node* node);
    // The node held under the name; when there is none, the node make()
    // returns (a new node of that very name, in no map) goes in where the
    // search ended, so that looking and adding take one search of the map.
    // *added says which happened. make must leave the map alone.
    template <class Make> KBL::Node* findOrAdd(const TString<char>* name, Make make, bool* added) {
        unsigned at;
        if (KBL::Node* n = findSlot(name, &at)) {
            *added = false;
            return n;
        }
        KBL::Node* node = make();
        insertAt(at, node);
        adopt(node);
        *added = true;
        return node;
    }
    // The same for an attribute named by a name atom, made by doc when
    // missing.
    Attr* attributeOrNew(const TString<char>* atom, Document* doc, bool* added);
    // Takes out the node of that name, found in one search, and returns it
    // (now the caller's); null when none is held.
    KBL::Node* takeNamedItem(const TString<char>& name);
    // The same, the node to replace found by namespace name and local name.
    KBL::Node* setNamedItemNS(KBL::Node* node);
    // By atom identity, walking the map in order.
    KBL::Node* getNamedItemNS(const TString<char>* namespaceURI,
                              const TString<char>* localName) const;
    // Throws DOMException NOT_FOUND_ERR when no node has the name.
    KBL::Node* removeNamedItem(const TString<char>& name);
    // The node at the 0-based index in name order; throws DOMException
    // NOT_FOUND_ERR when the index is not below the size.
    KBL::Node* item(unsigned index) const;

private:
    // Room for the attributes most elements have without a second block.
    static const unsigned kInline = 3;
    // Up to this many, deleteFromHighest sorts by address as it goes.
    static const unsigned kFewInOrder = 8;

    static const TString<char>* keyOf(const KBL::Node* node);
    static int compareKeys(const TString<char>* a, const TString<char>* b);
    // The node under the key, with *at its index; or null, with *at the
    // index where a node of that key goes in.
    KBL::Node* findSlot(const TString<char>* key, unsigned* at) const;
    void insertAt(unsigned at, KBL::Node* node);
    void eraseAt(unsigned at);
    void take(KBL::Node* node);
    void put(KBL::Node* node);
    // What an attribute going in learns: the element that holds it.
    void adopt(KBL::Node* node);
    // And what one coming out forgets.
    void disown(KBL::Node* node);
    void releaseItems();

    // The nodes in name order: inside the map while they fit there, else
    // in a pooled block of capacity entries.
    KBL::Node** slots() const {
        return capacity == kInline ? const_cast<KBL::Node**>(storage.inlineItems) : storage.heapItems;
    }

    KBL::Node* ownerNode;
    unsigned count;
    unsigned capacity;
    union {
        KBL::Node* inlineItems[kInline];
        KBL::Node** heapItems;
    } storage;
};

} // namespace KBL

#endif
