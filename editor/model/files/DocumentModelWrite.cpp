// Writing the document in the three versions of the native format. Older
// versions are written from a converted copy, so the open document never
// changes by being saved.

#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/ModelNames.h"
#include "editor/model/files/SeamFileFlow.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/files/Version1Converter.h"

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/DOMException.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"
#include "kbl/base/Exception.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/NodeIterator.h"
#include "kbl/base/XMLDecl.h"
#include "kbl/base/XMLOutputter.h"

#include <memory>

namespace {

// Written beside the target and put in its place in one step.
bool writeTreeToFile(const KBL::Document* dom, const PathString& path) {
    if (!dom)
        return false;
    return replaceFileWith(path, [dom](SeamFileOFlow& out) {
        dom->writeTo(&out);
        return true;
    });
}

KBL::Element* childNamed(KBL::Node* node, const KBL::TString<char>* name) { return firstChildElement(node, name); }

const int kCandidateNames[] = {ModelName::hk, ModelName::hkidx, ModelName::zkidx, ModelName::bridx,
                               ModelName::ce, ModelName::zkce,  ModelName::brce};

// Names compared by their text, so that looking at the open document never
// adds to its name table.
bool isElementCalled(const KBL::Node* n, int name) {
    return n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName() &&
           n->getNodeName()->equals(ModelName::texts[name]);
}

const KBL::Element* firstChildCalled(const KBL::Node* node, int name) {
    for (KBL::Node* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling())
        if (isElementCalled(c, name))
            return static_cast<const KBL::Element*>(c);
    return nullptr;
}

// A paragraph of the body that the version 2.0 rules leave as it is: no
// candidate record and no kana-reading child under which rubies are undone.
bool keepsItsVersion3Form(const KBL::Node* para) {
    if (!isElementCalled(para, ModelName::para))
        return true;
    for (int c : kCandidateNames)
        if (static_cast<const KBL::Element*>(para)->getAttributeNode(KBL::TString<char>(ModelName::texts[c])))
            return false;
    return !firstChildCalled(para, ModelName::k);
}

// Writes a node of the open document where the written tree has it, as a
// clone of it would be written, without making the clone.
class WrittenAsIs : public KBL::Node {
public:
    WrittenAsIs(KBL::Document* owner, const KBL::Node* original)
        : KBL::Node(owner, original->getNodeType()), original(original) {}
    KBL::Node* cloneNode(bool deep) const override { return original->cloneNode(deep); }
    void output(KBL::XMLOutputter& out) const override { original->output(out); }

private:
    const KBL::Node* original;
};

// An element of the open document without its children, attributes
// copied as a clone copies them.
KBL::Element* shellOf(const KBL::Node* element) {
    KBL::Element* shell = static_cast<KBL::Element*>(element->cloneNode(false));
    const KBL::NamedNodeMap* from = element->getAttributes();
    for (unsigned i = 0, n = from->getLength(); i < n; ++i)
        delete shell->getAttributes()->setNamedItem(from->item(i)->cloneNode(false));
    return shell;
}

} // namespace

bool DocumentModel::writeVrf3(const PathString& path) const { return writeTreeToFile(dom_, path); }

KBL::Document* DocumentModel::cloneDom() const {
    if (!dom_)
        return nullptr;
    try {
        return static_cast<KBL::Document*>(dom_->cloneNode(true));
    } catch (const KBL::DOMException&) {
        return nullptr;
    }
}

bool DocumentModel::writeVrf2(const PathString& path) const {
    if (!dom_)
        return false;
    return replaceFileWith(path, [this](SeamFileOFlow& out) {
        writeVersion2(dom_, &out);
        return true;
    });
}

// The same bytes as converting a whole copy and writing it, but only the
// parts that the rules change are copied: the root, body and undo elements
// as shells, the paragraphs that change, and the document type. Everything
// else is written straight from the open document, which stays as it was.
void DocumentModel::writeVersion2(KBL::Document* dom, KBL::OFlow* flow) {
    // The copy a whole clone would start from: its declaration carries the
    // pseudo-attributes of the one in the tree.
    std::unique_ptr<KBL::Document> shell(static_cast<KBL::Document*>(dom->cloneNode(false)));
    for (KBL::Node* n = dom->getFirstChild(); n; n = n->getNextSibling()) {
        if (n->getNodeType() != KBL::Node::XML_DECL_NODE)
            continue;
        const KBL::NamedNodeMap* from = n->getAttributes();
        for (unsigned i = 0, count = from->getLength(); i < count; ++i)
            delete shell->getXMLDecl()->getAttributes()->setNamedItem(from->item(i)->cloneNode(false));
        break;
    }
    // Only a document type in the tree is the one the copy would change.
    KBL::DocumentType* type = dom->getDoctype();
    bool typeInTree = type && type->getParentNode() == dom;
    const KBL::Node* root = dom->getFirstElementChild();

    KBL::XMLOutputter out(flow, 0);
    try {
        shell->output(out);
        for (KBL::Node* n = dom->getFirstChild(); n; n = n->getNextSibling()) {
            std::unique_ptr<KBL::Node> written;
            if (n == root)
                written.reset(version2Root(dom, root));
            else
                written.reset(n->cloneNode(true));
            if (!written)
                continue;
            if (typeInTree && n->getNodeType() == KBL::Node::DOCUMENT_TYPE_NODE) {
                KBL::TString<char> id("vorel-2.0.dtd");
                static_cast<KBL::DocumentType*>(written.get())->setSystemId(&id);
                typeInTree = false;
            }
            written->output(out);
        }
    } catch (const KBL::IOException&) {
        throw KBL::DOMException{KBL::DOMException::OUTPUT_ERR};
    }
}

KBL::Element* DocumentModel::version2Root(KBL::Document* dom, const KBL::Node* root) {
    std::unique_ptr<KBL::Element> shell(shellOf(root));
    shell->setAttribute("ver", "2.0");
    const KBL::Node* body = firstChildCalled(root, ModelName::body);
    const KBL::Node* undo = firstChildCalled(root, ModelName::undo);
    const KBL::Node* undoBody = firstChildCalled(undo, ModelName::undobody);
    for (const KBL::Node* c = root->getFirstChild(); c; c = c->getNextSibling()) {
        if (c == body) {
            KBL::Element* b = shellOf(c);
            shell->appendChild(b);
            for (const KBL::Node* p = c->getFirstChild(); p; p = p->getNextSibling()) {
                if (keepsItsVersion3Form(p)) {
                    b->appendChild(new WrittenAsIs(dom, p));
                    continue;
                }
                KBL::Element* para = static_cast<KBL::Element*>(p->cloneNode(true));
                b->appendChild(para);
                paraToVersion2(dom, para);
            }
        } else if (c == undo) {
            KBL::Element* u = shellOf(c);
            shell->appendChild(u);
            for (const KBL::Node* e = c->getFirstChild(); e; e = e->getNextSibling())
                u->appendChild(e == undoBody ? static_cast<KBL::Node*>(shellOf(e)) : new WrittenAsIs(dom, e));
        } else {
            shell->appendChild(new WrittenAsIs(dom, c));
        }
    }
    return shell.release();
}

void DocumentModel::paraToVersion2(KBL::Document* dom, KBL::Element* para) {
    for (int c : kCandidateNames) {
        KBL::TString<char> attr(ModelName::texts[c]);
        if (para->getAttributeNode(attr))
            para->removeAttribute(attr);
    }
    if (!firstChildCalled(para, ModelName::k))
        return;
    // Version 2.0 has no ruby: each one becomes its base text, merged with
    // the text around it.
    for (;;) {
        KBL::Node* ruby = nullptr;
        KBL::NodeIterator it(para);
        while (KBL::Node* m = it.next())
            if (isElementCalled(m, ModelName::ruby)) {
                ruby = m;
                break;
            }
        if (!ruby)
            break;
        unwrapRubyInTree(dom, static_cast<KBL::Element*>(ruby), nullptr);
    }
}

bool DocumentModel::writeVrf(const PathString& path) const {
    std::unique_ptr<KBL::Document> copy(cloneDom());
    if (!copy)
        return false;
    try {
        convertToVersion2(copy.get());
        convertToVersion1(copy.get());
    } catch (const KBL::DOMException&) {
        return false;
    }
    return writeTreeToFile(copy.get(), path);
}

void DocumentModel::convertToVersion2(KBL::Document* dom) {
    // The copy has its own atom table: its names are interned there.
    const KBL::TString<char>* bodyName = dom->internName(ModelName::texts[ModelName::body]);
    const KBL::TString<char>* paraName = dom->internName(ModelName::texts[ModelName::para]);

    if (KBL::DocumentType* type = dom->getDoctype()) {
        KBL::TString<char> id("vorel-2.0.dtd");
        type->setSystemId(&id);
    }
    KBL::Element* root = static_cast<KBL::Element*>(dom->getFirstElementChild());
    if (!root)
        return;
    root->setAttribute("ver", "2.0");

    KBL::Element* body = childNamed(root, bodyName);
    for (KBL::Node* n = body ? body->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName() == paraName)
            paraToVersion2(dom, static_cast<KBL::Element*>(n));

    KBL::Element* undo = childNamed(root, dom->internName(ModelName::texts[ModelName::undo]));
    if (KBL::Element* undoBody = childNamed(undo, dom->internName(ModelName::texts[ModelName::undobody])))
        while (KBL::Node* child = undoBody->getFirstChild())
            delete undoBody->removeChild(child);
}

void DocumentModel::convertToVersion1(KBL::Document* dom) {
    Version1Converter converter(dom);
    converter.run();
}
