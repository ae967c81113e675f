#include "kbl/base/Node.h"

#include "kbl/base/Attr.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/Document.h"
#include "kbl/base/Exception.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/XMLOutputter.h"

#include <memory>

namespace KBL {

namespace {
const unsigned kNewStringUnits = 10;

Node* asNode(InnerNDChain::Node* link) { return static_cast<Node*>(link); }

// The list behind the face of a node's children: the node's own chain,
// reached through a pointer. Deleting it leaves the chain alone.
class ChildView : public NDChainList<Node, InnerNDOwningChain, ChildView> {
public:
    explicit ChildView(InnerNDOwningChain* chain) : target(chain) {}
    InnerNDOwningChain& links() const { return *target; }

private:
    InnerNDOwningChain* target;
};

// Starts loading the parts of a node past its first cache line: a tree is
// torn down by following links into memory that is rarely still cached,
// and a load begun while the node before is being taken apart is no wait.
inline void prefetchNode(const Node* n) {
    const char* p = reinterpret_cast<const char*>(n);
    for (unsigned offset = 64; offset < sizeof(Node); offset += 64)
        __builtin_prefetch(p + offset);
}
} // namespace

NodeExtension::~NodeExtension() {}

Node::Node(const Node& src)
    : NDLinkListNode<Node>(), ownerDocument(src.ownerDocument), parentNode(nullptr), attributeMap(nullptr),
      extension(nullptr), nodeName(src.nodeName), nodeValue(TString<char>::Unallocated()), nodeType(src.nodeType),
      explicitEndTag(0), specified(0), seldom(nullptr) {
    nodeValue.assign(src.nodeValue);
    // The names are copied; the face of the children is the source's own.
    // Last, so that nothing that throws comes after the block is made.
    if (const Seldom* names = src.seldom) {
        if (names->prefix || names->localName || names->namespaceURI) {
            Seldom& own = ownSeldom();
            own.prefix = names->prefix;
            own.localName = names->localName;
            own.namespaceURI = names->namespaceURI;
        }
    }
}

Node::~Node() {
    // Positions outlive the node; they are only told that it is gone.
    while (BufferPointer* p = bufferPointers.removeFirst()) {
        p->node = nullptr;
        p->offset = 0;
    }
    // One at a time so that a deep tree is torn down from the top while each
    // child still sees a consistent list. From the last child back: every
    // node then goes back to the pool after all that was made after it, so
    // the pool hands the blocks out again in the order a tree is built, and
    // the next tree is laid out in memory as it is read and walked.
    // Attributes come from the same blocks as nodes, and one set after the
    // children were made (a paragraph's style, a layer's mark) lies past
    // them: each goes before the first child below it. Freed in any other
    // order, such blocks come back to the next tree a few places off, which
    // repeated over many trees scatters every tree through memory.
    NamedNodeMap* const map = attributeMap;
    while (Node* child = asNode(childList.tail)) {
        childList.unlink(child);
        if (map)
            map->deleteFromHighest(child);
        // The child before was reached by the unlinking; its remaining lines
        // and the child before it load while this child's subtree goes.
        if (Node* preceding = asNode(childList.tail)) {
            prefetchNode(preceding);
            if (Node* before = preceding->previousLink())
                __builtin_prefetch(before);
        }
        delete child;
    }
    if (map)
        map->deleteFromHighest(nullptr);
    delete map;
    delete extension;
    if (seldom) {
        // The face deletes its view of the children, not the children.
        delete seldom->childNodes;
        delete seldom;
    }
}

unsigned short Node::getNodeType() const { return nodeType; }
Node* Node::getParentNode() const { return parentNode; }
const TString<char>* Node::getNodeName() const { return nodeName; }
TString<char>* Node::nodeValueString() {
    // Whoever changes the value in place starts from the ten units a new
    // string has, as if the node had taken them when it was made; reserve
    // counts the room behind the text and a unit for a terminator.
    if (nodeValue.getCapacity() == 0)
        nodeValue.reserve(kNewStringUnits - 1);
    return &nodeValue;
}

void Node::setNodeValue(const char* data, unsigned length) { nodeValue.assign(data, length); }
void Node::setNodeValue(const char* text) { nodeValue.assign(text); }
void Node::setNodeValue(const TSubString<char>& text) { nodeValue.assign(text); }
void Node::setNodeValue(const TString<char>& text) { nodeValue.assign(text); }

Node::Seldom& Node::ownSeldom() {
    if (!seldom)
        seldom = new Seldom;
    return *seldom;
}

void Node::setPrefixAtom(const TString<char>* atom) {
    // A null prefix on a node without namespace names changes nothing.
    if (atom || seldom)
        ownSeldom().prefix = atom;
}

const TString<char>* Node::getPrefix() const { return seldom ? seldom->prefix : nullptr; }
void Node::setPrefix(const char* p) { setPrefixAtom(ownerDocument->internPrefix(p)); }
void Node::setPrefix(const TString<char>& p) { setPrefixAtom(ownerDocument->internPrefix(p)); }
void Node::setPrefix(const TSubString<char>* p) {
    setPrefixAtom(p ? ownerDocument->internPrefix(*p) : nullptr);
}

const TString<char>* Node::getLocalName() const { return seldom ? seldom->localName : nullptr; }
const TString<char>* Node::getNamespaceURI() const {
    return seldom ? seldom->namespaceURI : nullptr;
}
NodeList* Node::getChildNodes() {
    Seldom& s = ownSeldom();
    if (!s.childNodes)
        s.childNodes = new NNodeList(new ChildView(&childList));
    return s.childNodes;
}
Node* Node::getFirstChild() const { return asNode(childList.head); }
Node* Node::getLastChild() const { return asNode(childList.tail); }
Node* Node::getPreviousSibling() const { return previousLink(); }
Node* Node::getNextSibling() const { return nextLink(); }
NamedNodeMap* Node::getAttributes() const { return &attributes(); }
Document* Node::getOwnerDocument() const { return ownerDocument; }

Node* Node::insertBefore(Node* newChild, Node* refChild) {
    if (!refChild)
        throw DOMException{DOMException::NOT_FOUND_ERR};
    childList.linkBefore(refChild, newChild);
    newChild->parentNode = this;
    return newChild;
}

Node* Node::insertAfter(Node* newChild, Node* refChild) {
    if (!refChild)
        throw DOMException{DOMException::NOT_FOUND_ERR};
    childList.linkAfter(refChild, newChild);
    newChild->parentNode = this;
    return newChild;
}

Node* Node::replaceChild(Node* newChild, Node* oldChild) {
    childList.replace(oldChild, newChild);
    newChild->parentNode = this;
    oldChild->parentNode = nullptr;
    return newChild;
}

Node* Node::removeChild(Node* oldChild) {
    childList.unlink(oldChild);
    oldChild->parentNode = nullptr;
    return oldChild;
}

bool Node::hasChildNodes() const { return childList.head != nullptr; }

void Node::output(XMLOutputter&) const {}

void Node::setNodeName(const TSubString<char>& name) {
    nodeName = ownerDocument->internName(name);
    if (Seldom* ns = seldom)
        ns->prefix = ns->localName = ns->namespaceURI = nullptr;
}

void Node::setNodeNameNS(const TSubString<char>& uri, const TSubString<char>& qualifiedName) {
    nodeName = ownerDocument->internName(qualifiedName);
    Seldom& ns = ownSeldom();
    ns.namespaceURI = ownerDocument->internNamespaceURI(uri);
    ns.prefix = ownerDocument->prefixOf(qualifiedName);
    ns.localName = ownerDocument->localNameOf(qualifiedName);
}

int Node::getNodeValueInt() const {
    const char* p = nodeValue.data();
    const char* end = p + nodeValue.length();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic so that an overlong number wraps instead of
    // overflowing a signed value.
    unsigned value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<unsigned>(*p - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

Node* Node::findAncestor(const TString<char>* name) const {
    // An attribute's parent word names its element, which is no ancestor.
    for (Node* n = treeParent(); n; n = n->treeParent())
        if (n->nodeName == name)
            return n;
    return nullptr;
}

Node* Node::getFirstElementChild() const {
    for (Node* n = getFirstChild(); n; n = n->getNextSibling())
        if (n->nodeType == ELEMENT_NODE)
            return n;
    return nullptr;
}

Node* Node::findChildElement(const char* name) {
    const TString<char>* atom = ownerDocument->internName(name);
    for (Node* n = getFirstChild(); n; n = n->getNextSibling())
        if (n->nodeType == ELEMENT_NODE && n->nodeName == atom)
            return n;
    return nullptr;
}

void Node::copyContentsTo(Node* target) const {
    if (const NamedNodeMap* map = attributesIfAny()) {
        unsigned count = map->getLength();
        for (unsigned i = 0; i < count; ++i) {
            const Node* src = map->item(i);
            Attr* copy = static_cast<Attr*>(src->cloneNode(false));
            // The attribute of the same name that the copy displaces is owned
            // by nothing else; it goes here rather than leaking.
            delete target->attributes().setNamedItem(copy);
        }
    }
    for (Node* child = getFirstChild(); child; child = child->getNextSibling()) {
        // Declarations and the XML declaration are never cloned: their clone
        // is null and they are left out of the copy.
        Node* clone = child->cloneNode(true);
        if (!clone)
            continue;
        target->childList.append(clone);
        clone->parentNode = target;
    }
}

void Node::normalize() {
    for (Node* child = getFirstChild(); child; child = child->getNextSibling()) {
        switch (child->nodeType) {
        case ELEMENT_NODE:
        case DOCUMENT_NODE:
        case DOCUMENT_FRAGMENT_NODE:
            child->normalize();
            break;
        case TEXT_NODE:
            child->absorbFollowingTexts();
            break;
        default:
            break;
        }
    }
}

void Node::absorbFollowingTexts() {
    while (Node* next = getNextSibling()) {
        if (next->nodeType != TEXT_NODE)
            break;
        unsigned shift = nodeValue.length();
        nodeValue.append(next->nodeValue);
        // Each position keeps pointing at the same character.
        while (BufferPointer* p = next->bufferPointers.removeFirst()) {
            p->node = this;
            p->offset += shift;
            bufferPointers.append(p);
        }
        parentNode->childList.unlink(next);
        next->parentNode = nullptr;
        delete next;
    }
}

void Node::rehome(Document* doc) {
    ownerDocument = doc;
    if (nodeName)
        nodeName = doc->internName(*nodeName);
    if (Seldom* ns = seldom) {
        if (ns->prefix)
            ns->prefix = doc->internPrefix(*ns->prefix);
        if (ns->localName)
            ns->localName = doc->internName(*ns->localName);
        if (ns->namespaceURI)
            ns->namespaceURI = doc->internNamespaceURI(*ns->namespaceURI);
    }
    // The map stays in order: the new atoms have the same text as the old.
    if (const NamedNodeMap* map = attributesIfAny())
        map->forEach([doc](Node* a) { a->rehome(doc); });
    for (Node* child = getFirstChild(); child; child = child->getNextSibling())
        child->rehome(doc);
}

void Node::removeNewlineTexts() {
    Node* child = getFirstChild();
    while (child) {
        Node* following = child->getNextSibling();
        if (child->nodeType == ELEMENT_NODE) {
            child->removeNewlineTexts();
        } else if (child->nodeType == TEXT_NODE) {
            const TString<char>& v = child->nodeValue;
            if (v.length() == 0 || v.equals("\n") || v.equals("\r\n"))
                delete removeChild(child);
        }
        child = following;
    }
}

} // namespace KBL
