#ifndef KBL_BASE_NODE_H
#define KBL_BASE_NODE_H

#include "kbl/base/BlockPool.h"
#include "kbl/base/DOMException.h"
#include "kbl/base/LinkList.h"
#include "kbl/base/ListProxy.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/NDLinkList.h"
#include "kbl/base/TString.h"

namespace KBL {

class Attr;
class BufferPointer;
class Document;
class OFlow;
class XMLOutputter;
class Node;

// Data that the user of a tree hangs on a node. The node deletes it with
// itself; copies and clones of the node never carry it.
class NodeExtension {
public:
    NodeExtension() : extensionKind(0) {}
    virtual ~NodeExtension();

    // A number the user's class picks for itself, so that the user can tell
    // its own extensions from others without a cast through the run-time
    // type information; 0 for a class that picks none.
    unsigned kind() const { return extensionKind; }

protected:
    explicit NodeExtension(unsigned k) : extensionKind(k) {}

private:
    unsigned extensionKind;
};

// The public face of a node's child list: a live view that forwards to the
// owning intrusive list of the children inside the node. Changes made
// through it bypass the parent links; the tree is changed through the
// node's child operations.
class NodeList : public ListProxy<Node> {
public:
    explicit NodeList(List<Node>* target) : ListProxy<Node>(target) {}
};

class NNodeList : public NodeList {
public:
    explicit NNodeList(List<Node>* target) : NodeList(target) {}
};

// The positions registered on one node, in the order they were added. Most
// nodes never get one, so the list behind it is made on the first append:
// until then a node carries one null pointer and costs no allocation.
class NodePositions {
public:
    NodePositions() : list(nullptr) {}
    ~NodePositions() { delete list; }
    NodePositions(const NodePositions&) = delete;
    NodePositions& operator=(const NodePositions&) = delete;

    bool isEmpty() const { return !list || list->isEmpty(); }
    unsigned size() const { return list ? list->size() : 0; }
    void append(BufferPointer* p) {
        if (!list)
            list = new LinkList<BufferPointer>;
        list->append(p);
    }
    bool remove(BufferPointer* p) { return list && list->remove(p); }
    void clear() {
        if (list)
            list->clear();
    }
    bool contains(BufferPointer* p) const { return list && list->contains(p); }
    BufferPointer* first() const { return list ? list->first() : nullptr; }
    BufferPointer* last() const { return list ? list->last() : nullptr; }
    BufferPointer* removeFirst() { return list ? list->removeFirst() : nullptr; }

private:
    LinkList<BufferPointer>* list;
};

// The base of every node of a document tree.
//
// Ownership: a node owns its children, its attribute map (and with it the
// attribute nodes) and its extension; deleting a node deletes its whole
// subtree. It owns neither its document, its parent, its name atoms (they
// live in the document's atom tables) nor the positions registered on it.
// A node that is still a child of another must be taken out with
// removeChild before it is deleted.
class Node : public NDLinkListNode<Node> {
public:
    enum : unsigned short {
        ELEMENT_NODE = 1,
        ATTRIBUTE_NODE = 2,
        TEXT_NODE = 3,
        CDATA_SECTION_NODE = 4,
        ENTITY_NODE = 6,
        PROCESSING_INSTRUCTION_NODE = 7,
        COMMENT_NODE = 8,
        DOCUMENT_NODE = 9,
        DOCUMENT_TYPE_NODE = 10,
        DOCUMENT_FRAGMENT_NODE = 11,
        NOTATION_NODE = 12,
        XML_DECL_NODE = 1000,
        DTD_ELEMENT_NODE = 1001,
        DTD_ATTLIST_NODE = 1002,
        DTD_PENTITY_NODE = 1003
    };

    // Nodes made without a value (elements, attributes before their value
    // is set, documents) take no buffer for it until text goes in. Made
    // here, in the maker: every member is set once and nothing is called.
    Node(Document* owner, unsigned short type)
        : ownerDocument(owner), parentNode(nullptr), attributeMap(nullptr), extension(nullptr), nodeName(nullptr),
          nodeValue(TString<char>::Unallocated()), nodeType(type), explicitEndTag(0), specified(0), seldom(nullptr) {}
    // The same with the value a copy of the view (empty for null), for the
    // kinds that are made with their data. A null value takes no buffer
    // either: the empty texts of a new paragraph are many, and whoever fills
    // one in place gets the usual room from nodeValueString.
    Node(Document* owner, unsigned short type, const TSubString<char>* value) : Node(owner, type) {
        if (value)
            nodeValue.assign(*value);
    }
    // The copy behind the clone operations: document, type, name atoms and a
    // copy of the value; no links, children, attributes, positions or
    // extension.
    Node(const Node& src);
    Node& operator=(const Node&) = delete;
    ~Node() override;

    // Nodes of every kind come from the block pool: a tree is many small
    // objects made and deleted together. The size given back is that of the
    // most derived class, the destructor being virtual.
    static void* operator new(std::size_t bytes) { return BlockPool::take(bytes); }
    static void operator delete(void* block, std::size_t bytes) { BlockPool::give(block, bytes); }

    virtual unsigned short getNodeType() const;
    virtual Node* getParentNode() const;
    virtual const TString<char>* getNodeName() const;
    // The embedded value itself: callers read and change it in place.
    virtual TString<char>* nodeValueString();
    virtual void setNodeValue(const char* data, unsigned length);
    virtual void setNodeValue(const char* text);
    virtual void setNodeValue(const TSubString<char>& text);
    virtual void setNodeValue(const TString<char>& text);
    virtual const TString<char>* getPrefix() const;
    virtual void setPrefix(const char* prefix);
    virtual void setPrefix(const TString<char>& prefix);
    // A null view makes the prefix null.
    virtual void setPrefix(const TSubString<char>* prefix);
    virtual const TString<char>* getLocalName() const;
    virtual const TString<char>* getNamespaceURI() const;
    virtual NodeList* getChildNodes();
    virtual Node* getFirstChild() const;
    virtual Node* getLastChild() const;
    virtual Node* getPreviousSibling() const;
    virtual Node* getNextSibling() const;
    virtual NamedNodeMap* getAttributes() const;
    virtual Document* getOwnerDocument() const;

    // The child operations trust their caller: refChild and oldChild are
    // children of this node, newChild is in no list, and none is null except
    // where an exception is named.
    // Throws DOMException NOT_FOUND_ERR when refChild is null.
    virtual Node* insertBefore(Node* newChild, Node* refChild);
    virtual Node* insertAfter(Node* newChild, Node* refChild);
    // oldChild is not deleted: it belongs to the caller afterwards.
    virtual Node* replaceChild(Node* newChild, Node* oldChild);
    virtual Node* removeChild(Node* oldChild);
    // Defined here so that a maker of many nodes can call it without the
    // dispatch (as Node::appendChild: no class overrides it).
    virtual Node* appendChild(Node* newChild) {
        childList.append(newChild);
        newChild->parentNode = this;
        return newChild;
    }
    virtual bool hasChildNodes() const;
    // A new node of the same document in no tree; null for the kinds that are
    // never cloned.
    virtual Node* cloneNode(bool deep) const = 0;
    virtual void output(XMLOutputter& out) const;

    // The value read in place; the const face of nodeValueString.
    const TString<char>& getNodeValue() const { return nodeValue; }

    // Names are interned in the owner document. setNodeName clears the
    // namespace fields; setNodeNameNS sets all four.
    void setNodeName(const TSubString<char>& name);
    void setNodeNameNS(const TSubString<char>& namespaceURI, const TSubString<char>& qualifiedName);

    // The value as a decimal integer: optional sign, then digits up to the
    // first non-digit; 0 when there are none. Wraps in 32 bits.
    int getNodeValueInt() const;
    // Nearest proper ancestor whose name is that very atom.
    Node* findAncestor(const TString<char>* name) const;
    Node* getFirstElementChild() const;
    // The name is interned even when no child matches.
    Node* findChildElement(const char* name);
    // Copies the attributes into target's map (replacing those of the same
    // name) and appends deep clones of the children to target.
    void copyContentsTo(Node* target) const;

    // Merges each run of neighbouring text nodes into its first node, moving
    // the positions registered on the absorbed nodes along; recurses into
    // elements, documents and fragments.
    void normalize();
    // Deletes text children that hold nothing, "\n" or "\r\n"; recurses into
    // elements.
    void removeNewlineTexts();

    // Writes this node as XML into the flow. A failing flow surfaces as
    // DOMException OUTPUT_ERR.
    void writeTo(OFlow* flow) const;

protected:
    Document* ownerDocument;
    // The parent in the tree; of an attribute, the element holding it.
    Node* parentNode;
    Node* treeParent() const { return nodeType == ATTRIBUTE_NODE ? nullptr : parentNode; }

private:
    // The children are chained through their own links in this owning chain,
    // which lives inside the node, two pointers wide. Its public face
    // (getChildNodes) is a view of it that leaves the children alone when
    // the face is deleted.
    InnerNDOwningChain childList;

protected:
    // The attribute map, made when an attribute first goes in or the map
    // is first asked for: most nodes of a tree (texts, most elements) never
    // have one, and carry one pointer instead of a map.
    NamedNodeMap& attributes() const {
        if (!attributeMap)
            attributeMap = new NamedNodeMap(const_cast<Node*>(this));
        return *attributeMap;
    }
    // The map when the node has one, else null: for reading without making
    // one.
    const NamedNodeMap* attributesIfAny() const { return attributeMap; }

private:
    mutable NamedNodeMap* attributeMap;

public:
    // The attribute held under the name, or null; makes no map.
    Node* findAttribute(const TString<char>& name) const {
        return attributeMap ? attributeMap->getNamedItem(name) : nullptr;
    }
    Node* findAttribute(const char* name) const { return attributeMap ? attributeMap->getNamedItem(name) : nullptr; }

    // Positions into this node's value. Not owned: deleting the node only
    // detaches them (null node, offset 0).
    NodePositions bufferPointers;
    NodeExtension* extension;

protected:
    const TString<char>* nodeName;
    // The type and the two flags below take the room the value leaves
    // behind its last field, so that a node is two cache lines.
    [[no_unique_address]] TString<char> nodeValue;
    unsigned short nodeType;

public:
    // Set by the reader on an empty element written with a separate end tag.
    unsigned char explicitEndTag;
    // Of an attribute: 1 for those made by the factories, the setters and
    // the reader. Kept here, where it costs no room, for attributes only.
    unsigned char specified;

private:
    friend class Document;
    // Reads the name and the type of each node it searches or takes in.
    friend class NamedNodeMap;

    // What few nodes of a tree ever have: the names of a node named with a
    // namespace, and the public face of the children, made when first asked
    // for. A node carries one pointer, null until one of them is set,
    // instead of four.
    struct Seldom {
        const TString<char>* prefix = nullptr;
        const TString<char>* localName = nullptr;
        const TString<char>* namespaceURI = nullptr;
        NNodeList* childNodes = nullptr;

        static void* operator new(std::size_t bytes) { return BlockPool::take(bytes); }
        static void operator delete(void* block, std::size_t bytes) { BlockPool::give(block, bytes); }
    };
    Seldom* seldom;

    // The block, made when the first of its parts is set.
    Seldom& ownSeldom();
    void setPrefixAtom(const TString<char>* atom);

    void absorbFollowingTexts();
    // Makes this subtree, attributes included, a part of another document:
    // its owner and its name atoms become that document's.
    void rehome(Document* doc);
};

// Two cache lines with 64-bit pointers: a node's block, cut on a line
// boundary, then never spans a third.
static_assert(sizeof(void*) != 8 || sizeof(Node) == 128, "a node is two cache lines");

} // namespace KBL

#endif
