#include "kbl/base/NamedNodeMap.h"

#include <cstdint>
#include <cstring>

#include "kbl/base/Attr.h"
#include "kbl/base/DOMException.h"
#include "kbl/base/Node.h"

namespace KBL {

namespace {

// Walks a map in name order by index. Like the map's other walks it must
// not outlive a change of the map.
class NamedNodeMapIterator : public Iterator<Node> {
public:
    explicit NamedNodeMapIterator(const NamedNodeMap* m) : map(m), pos(m->getLength() ? 0 : -1) {}

    Node* current() override { return isValid() ? map->item(static_cast<unsigned>(pos)) : nullptr; }
    Node* next() override {
        if (!isValid())
            return nullptr;
        Node* n = map->item(static_cast<unsigned>(pos));
        pos = pos + 1 < static_cast<long>(map->getLength()) ? pos + 1 : -1;
        return n;
    }
    Node* prev() override {
        if (!isValid())
            return nullptr;
        Node* n = map->item(static_cast<unsigned>(pos));
        --pos;
        return n;
    }
    Node* first() override {
        pos = map->getLength() ? 0 : -1;
        return current();
    }
    Node* last() override {
        pos = static_cast<long>(map->getLength()) - 1;
        return current();
    }
    bool isValid() override { return pos >= 0 && pos < static_cast<long>(map->getLength()); }
    unsigned index() override { return isValid() ? static_cast<unsigned>(pos) + 1 : 0; }

private:
    const NamedNodeMap* map;
    long pos; // -1 when not on a node
};

} // namespace

NamedNodeMap::~NamedNodeMap() {
    deleteAll();
    // A map emptied by removals may still hold a grown array.
    releaseItems();
}

void NamedNodeMap::releaseItems() {
    if (capacity != kInline)
        BlockPool::give(storage.heapItems, capacity * sizeof(KBL::Node*));
    capacity = kInline;
}

void NamedNodeMap::deleteAll() {
    // Most nodes hold no attributes: nothing to walk or clear.
    if (count == 0)
        return;
    const unsigned n = count;
    KBL::Node** items = slots();
    for (unsigned i = 0; i < n; ++i) {
        // The next node loads while this one is taken apart.
        if (i + 1 < n) {
            const char* p = reinterpret_cast<const char*>(items[i + 1]);
            for (unsigned offset = 0; offset < sizeof(KBL::Node); offset += 64)
                __builtin_prefetch(p + offset);
        }
        delete items[i];
    }
    count = 0;
    releaseItems();
}

void NamedNodeMap::deleteFromHighest(const void* mark) {
    if (count == 0 || count > kFewInOrder)
        return;
    const std::uintptr_t floor = reinterpret_cast<std::uintptr_t>(mark);
    for (;;) {
        KBL::Node** items = slots();
        unsigned highest = count;
        std::uintptr_t at = floor;
        for (unsigned i = 0; i < count; ++i) {
            const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(items[i]);
            if (here > at) {
                at = here;
                highest = i;
            }
        }
        if (highest == count)
            return;
        KBL::Node* node = items[highest];
        eraseAt(highest);
        delete node;
    }
}

Iterator<KBL::Node>* NamedNodeMap::iterator() const { return new NamedNodeMapIterator(this); }

const TString<char>* NamedNodeMap::keyOf(const KBL::Node* node) { return node->nodeName; }

int NamedNodeMap::compareKeys(const TString<char>* a, const TString<char>* b) {
    // Names are atoms: the same atom is the same name.
    if (a == b)
        return 0;
    // As TSubString::compare (bytes as signed values, a prefix first), with
    // the texts read straight from the strings: every step of every search
    // of a map comes here.
    const char* p = a->TString<char>::data();
    const char* q = b->TString<char>::data();
    const unsigned na = a->TString<char>::length();
    const unsigned nb = b->TString<char>::length();
    const unsigned n = na < nb ? na : nb;
    for (unsigned i = 0; i < n; ++i) {
        const signed char x = static_cast<signed char>(p[i]);
        const signed char y = static_cast<signed char>(q[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    if (na == nb)
        return 0;
    return na > nb ? 1 : -1;
}

KBL::Node* NamedNodeMap::findSlot(const TString<char>* key, unsigned* at) const {
    KBL::Node* const* items = slots();
    // A few names: in order, stopping at the first one past the key, which
    // beats halving on so few and finds an atom at once.
    if (count <= 8) {
        for (unsigned i = 0; i < count; ++i) {
            const int c = compareKeys(keyOf(items[i]), key);
            if (c == 0) {
                *at = i;
                return items[i];
            }
            if (c > 0) {
                *at = i;
                return nullptr;
            }
        }
        *at = count;
        return nullptr;
    }
    unsigned lo = 0;
    unsigned hi = count;
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        const int c = compareKeys(keyOf(items[mid]), key);
        if (c == 0) {
            *at = mid;
            return items[mid];
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    *at = lo;
    return nullptr;
}

void NamedNodeMap::insertAt(unsigned at, KBL::Node* node) {
    if (count == capacity) {
        const unsigned grown = capacity * 2;
        KBL::Node** block = static_cast<KBL::Node**>(BlockPool::take(grown * sizeof(KBL::Node*)));
        std::memcpy(block, slots(), count * sizeof(KBL::Node*));
        releaseItems();
        storage.heapItems = block;
        capacity = grown;
    }
    KBL::Node** items = slots();
    // A move of a few pointers, mostly none: a name usually goes last.
    for (unsigned i = count; i > at; --i)
        items[i] = items[i - 1];
    items[at] = node;
    ++count;
}

void NamedNodeMap::eraseAt(unsigned at) {
    KBL::Node** items = slots();
    --count;
    for (unsigned i = at; i < count; ++i)
        items[i] = items[i + 1];
}

void NamedNodeMap::take(KBL::Node* node) {
    // Whatever is held under the node's name goes; the node itself forgets
    // its owner.
    unsigned at;
    if (findSlot(keyOf(node), &at))
        eraseAt(at);
    disown(node);
}

void NamedNodeMap::put(KBL::Node* node) {
    unsigned at;
    if (findSlot(keyOf(node), &at))
        return;
    insertAt(at, node);
    adopt(node);
}

void NamedNodeMap::adopt(KBL::Node* node) {
    if (node->nodeType == KBL::Node::ATTRIBUTE_NODE)
        static_cast<Attr*>(node)->setOwnerElement(ownerNode);
}

void NamedNodeMap::disown(KBL::Node* node) {
    if (node->nodeType == KBL::Node::ATTRIBUTE_NODE)
        static_cast<Attr*>(node)->setOwnerElement(nullptr);
}

KBL::Node* NamedNodeMap::getNamedItem(const TString<char>& name) const {
    unsigned at;
    return findSlot(&name, &at);
}

KBL::Node* NamedNodeMap::getNamedItem(const char* name) const {
    TString<char> s(name);
    return getNamedItem(s);
}

KBL::Node* NamedNodeMap::setNamedItem(KBL::Node* node) {
    unsigned at;
    KBL::Node* old = findSlot(keyOf(node), &at);
    if (old == node)
        return nullptr; // already held: nothing is replaced
    if (old) {
        // Same name, same place.
        slots()[at] = node;
        disown(old);
        adopt(node);
        return old;
    }
    insertAt(at, node);
    adopt(node);
    return nullptr;
}

bool NamedNodeMap::addNamedItem(KBL::Node* node) {
    if (!node)
        return false;
    unsigned at;
    if (findSlot(keyOf(node), &at))
        return false;
    insertAt(at, node);
    adopt(node);
    return true;
}

Attr* NamedNodeMap::attributeOrNew(const TString<char>* atom, Document* doc, bool* added) {
    // A new element's first attribute needs no search.
    unsigned at = 0;
    if (count != 0) {
        if (KBL::Node* n = findSlot(atom, &at)) {
            *added = false;
            return static_cast<Attr*>(n);
        }
    }
    // As Document::createAttributeNamed makes it, without the call.
    Attr* a = new Attr(doc, atom);
    if (at == count && count < capacity)
        slots()[count++] = a;
    else
        insertAt(at, a);
    a->setOwnerElement(ownerNode);
    *added = true;
    return a;
}

KBL::Node* NamedNodeMap::setNamedItemNS(KBL::Node* node) {
    KBL::Node* old = getNamedItemNS(node->getNamespaceURI(), node->getLocalName());
    if (old == node)
        return nullptr;
    if (old)
        take(old);
    // A node of the same qualified name but another namespace would still
    // block the insertion; it gives way too, and is handed back when no
    // namespace match was found.
    KBL::Node* sameName = getNamedItem(*keyOf(node));
    if (sameName && sameName != node) {
        take(sameName);
        if (!old)
            old = sameName;
        else
            delete sameName;
    }
    put(node);
    return old;
}

KBL::Node* NamedNodeMap::getNamedItemNS(const TString<char>* uri,
                                        const TString<char>* local) const {
    KBL::Node* const* items = slots();
    for (unsigned i = 0; i < count; ++i) {
        KBL::Node* n = items[i];
        if (n->getNamespaceURI() == uri && n->getLocalName() == local)
            return n;
    }
    return nullptr;
}

KBL::Node* NamedNodeMap::takeNamedItem(const TString<char>& name) {
    unsigned at;
    KBL::Node* node = findSlot(&name, &at);
    if (!node)
        return nullptr;
    eraseAt(at);
    disown(node);
    return node;
}

KBL::Node* NamedNodeMap::removeNamedItem(const TString<char>& name) {
    KBL::Node* node = takeNamedItem(name);
    if (!node)
        throw DOMException{DOMException::NOT_FOUND_ERR};
    return node;
}

KBL::Node* NamedNodeMap::item(unsigned index) const {
    if (index >= count)
        throw DOMException{DOMException::NOT_FOUND_ERR};
    return slots()[index];
}

} // namespace KBL
