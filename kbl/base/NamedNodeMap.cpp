#include "kbl/base/NamedNodeMap.h"

#include "kbl/base/Attr.h"
#include "kbl/base/DOMException.h"
#include "kbl/base/Node.h"

namespace KBL {

NamedNodeMap::~NamedNodeMap() { deleteAll(); }

void NamedNodeMap::deleteAll() {
    // Most nodes hold no attributes: nothing to walk or clear.
    if (!root)
        return;
    TreeNode* n = leftmost(root);
    while (n) {
        // The next node is found before this one goes, so that its memory
        // loads while this one is taken apart.
        TreeNode* next = successor(n);
        if (next) {
            const char* p = reinterpret_cast<const char*>(next->element);
            for (unsigned offset = 0; offset < sizeof(KBL::Node); offset += 64)
                __builtin_prefetch(p + offset);
        }
        delete n->element;
        n = next;
    }
    clear();
}

const TString<char>* NamedNodeMap::keyOf(KBL::Node* node) const { return node->getNodeName(); }

int NamedNodeMap::compareKeys(const TString<char>* a, const TString<char>* b) const {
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

void NamedNodeMap::take(KBL::Node* node) {
    remove(node);
    disown(node);
}

void NamedNodeMap::put(KBL::Node* node) {
    add(node);
    adopt(node);
}

void NamedNodeMap::adopt(KBL::Node* node) {
    if (node->getNodeType() == KBL::Node::ATTRIBUTE_NODE)
        static_cast<Attr*>(node)->ownerElement = ownerNode;
}

void NamedNodeMap::disown(KBL::Node* node) {
    if (node->getNodeType() == KBL::Node::ATTRIBUTE_NODE)
        static_cast<Attr*>(node)->ownerElement = nullptr;
}

KBL::Node* NamedNodeMap::getNamedItem(const TString<char>& name) const {
    return find(&name);
}

KBL::Node* NamedNodeMap::getNamedItem(const char* name) const {
    TString<char> s(name);
    return getNamedItem(s);
}

KBL::Node* NamedNodeMap::setNamedItem(KBL::Node* node) {
    KBL::Node* old = find(keyOf(node));
    if (old == node)
        return nullptr; // already held: nothing is replaced
    if (old)
        take(old);
    put(node);
    return old;
}

bool NamedNodeMap::addNamedItem(KBL::Node* node) {
    if (!add(node))
        return false;
    adopt(node);
    return true;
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
    KBL::Node* sameName = find(keyOf(node));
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
    Iterator<KBL::Node>* it = iterator();
    KBL::Node* found = nullptr;
    while (KBL::Node* n = it->next()) {
        if (n->getNamespaceURI() == uri && n->getLocalName() == local) {
            found = n;
            break;
        }
    }
    delete it;
    return found;
}

KBL::Node* NamedNodeMap::takeNamedItem(const TString<char>& name) {
    TreeNode* n = findNode(&name);
    if (!n)
        return nullptr;
    KBL::Node* node = n->element;
    removeNode(n);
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
    Iterator<KBL::Node>* it = iterator();
    KBL::Node* found = nullptr;
    for (unsigned i = 0; KBL::Node* n = it->next(); ++i) {
        if (i == index) {
            found = n;
            break;
        }
    }
    delete it;
    if (!found)
        throw DOMException{DOMException::NOT_FOUND_ERR};
    return found;
}

} // namespace KBL
