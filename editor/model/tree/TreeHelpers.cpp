/*
 * Finds, copies and measures pieces of the document tree: direct children by name or kind,
 * attributes, and the text under a node. The text functions share one walk over the text nodes in
 * document order, so the offsets of layerOffsetOf and bufferPointerAt and the length from
 * nodeTextLength count the same bytes. The removal of line breaks works on a single text node and
 * rewrites it only when there is a break to drop.
 */
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Attr.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/NodeIterator.h"

#include <cstring>

namespace {

// Compares the name pointers, not the characters: a name that is not the interned atom itself does
// not match, even if spelled alike.
bool isElementNamed(const KBL::Node* n, const KBL::TString<char>* name) {
    return n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName() == name;
}

// Calls f(textNode) for every text node under root in document order until
// f answers false.
template <class F> void forEachText(const KBL::Node* root, F f) {
    if (!root)
        return;
    KBL::NodeIterator it(const_cast<KBL::Node*>(root));
    while (KBL::Node* n = it.next())
        if (n->getNodeType() == KBL::Node::TEXT_NODE && !f(n))
            return;
}

} // namespace

KBL::Element* firstChildElement(const KBL::Node* node, const KBL::TString<char>* name) {
    if (!node || !name)
        return nullptr;
    for (KBL::Node* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (isElementNamed(c, name))
            return static_cast<KBL::Element*>(c);
    return nullptr;
}

KBL::Element* lastChildElement(const KBL::Node* node, const KBL::TString<char>* name) {
    if (!node || !name)
        return nullptr;
    for (KBL::Node* c = node->getLastChild(); c; c = c->getPreviousSibling())
        if (isElementNamed(c, name))
            return static_cast<KBL::Element*>(c);
    return nullptr;
}

KBL::Node* firstTextChild(const KBL::Node* node) {
    if (!node)
        return nullptr;
    for (KBL::Node* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            return c;
    return nullptr;
}

void removeAllAttributes(KBL::Element* element) {
    if (element)
        element->getAttributes()->deleteAll();
}

void copyAttributes(KBL::Element* target, const KBL::Element* source) {
    // Copying an element onto itself would replace the attributes of the very map being walked.
    if (!target || !source || target == source)
        return;
    KBL::NamedNodeMap* map = source->getAttributes();
    for (unsigned i = map->getLength(); i-- > 0;) {
        KBL::Attr* copy = static_cast<KBL::Attr*>(map->item(i)->cloneNode(true));
        // The attribute that setAttributeNode hands back, the one replaced, is deleted here.
        delete target->setAttributeNode(copy);
    }
}

namespace {

// The same ranges as in TextCleanup.cpp; both must agree on where a character ends.
bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Where the first line break outside a double-byte character stands; n
// when there is none. Nearly every text on loading has none, so the copy
// below is made only for the few that do.
unsigned firstLineBreak(const char* s, unsigned n) {
    // The walk only ever stops at one of these bytes, so a text without
    // any has no line break; the library's search tells that far faster.
    if (n == 0 || (!std::memchr(s, '\n', n) && !std::memchr(s, '\r', n)))
        return n;
    for (unsigned i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // At a lone final lead byte this steps past the end; the loop then stops and the answer is
        // n.
        if (isLeadByte(c))
            ++i;
        else if (c == 0x0D || c == 0x0A)
            return i;
    }
    return n;
}

} // namespace

bool removeLineBreaks(KBL::Node* text) {
    if (!text)
        return false;
    const KBL::TString<char>& value = text->getNodeValue();
    const char* s = value.data();
    unsigned n = value.length();
    unsigned first = firstLineBreak(s, n);
    if (first >= n)
        return false;
    // For a, b, CR, LF, c the first break is at 2: kept starts as "ab" and the loop adds only the
    // c.
    KBL::TString<char> kept(s, first);
    kept.reserve(n - first);
    for (unsigned i = first; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (isLeadByte(c)) {
            kept.append(s[i]);
            // A lead byte at the very end stays in the text; there is just no trail byte to fetch.
            if (i + 1 < n)
                kept.append(s[++i]);
        } else if (c != 0x0D && c != 0x0A) {
            kept.append(s[i]);
        }
    }
    text->setNodeValue(kept);
    return true;
}

unsigned layerOffsetOf(const KBL::Node* element, const KBL::BufferPointer& pos) {
    unsigned total = 0;
    forEachText(element, [&](KBL::Node* n) {
        unsigned len = n->getNodeValue().length();
        if (n == pos.node) {
            // With nodes of 3 and 4 bytes, offset 2 in the second gives 3 + 2 = 5.
            total += pos.offset < len ? pos.offset : len;
            return false;
        }
        total += len;
        return true;
    });
    return total;
}

KBL::BufferPointer* bufferPointerAt(const KBL::Node* element, unsigned offset) {
    unsigned start = 0;
    KBL::Node* last = nullptr;
    KBL::BufferPointer* result = nullptr;
    forEachText(element, [&](KBL::Node* n) {
        unsigned len = n->getNodeValue().length();
        last = n;
        // The first test keeps the unsigned subtraction from wrapping. With nodes of 3 and 4
        // bytes, offset 3 becomes the start of the second node, not the end of the first; an empty
        // node is never chosen here.
        if (offset >= start && offset - start < len) {
            result = new KBL::BufferPointer(n, offset - start);
            return false;
        }
        start += len;
        return true;
    });
    // With the same two nodes, offset 7 falls in no range and lands at the end of the last node; 8
    // gives null.
    if (!result && last && offset == start)
        result = new KBL::BufferPointer(last, last->getNodeValue().length());
    return result;
}

void getNodeText(const KBL::Node* node, KBL::TString<char>* out) {
    out->clear();
    if (node && node->getNodeType() == KBL::Node::TEXT_NODE) {
        out->append(node->getNodeValue());
        return;
    }
    forEachText(node, [&](KBL::Node* n) {
        out->append(n->getNodeValue());
        return true;
    });
}

unsigned nodeTextLength(const KBL::Node* node) {
    unsigned total = 0;
    forEachText(node, [&](KBL::Node* n) {
        total += n->getNodeValue().length();
        return true;
    });
    return total;
}
