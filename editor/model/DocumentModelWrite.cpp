// Writing the document in the three versions of the native format. Older
// versions are written from a converted copy, so the open document never
// changes by being saved.

#include "editor/model/DocumentModel.h"

#include "editor/model/ModelNames.h"
#include "editor/model/SeamFileFlow.h"
#include "editor/model/TreeHelpers.h"
#include "editor/model/Version1Converter.h"

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/DOMException.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"
#include "kbl/base/Exception.h"
#include "kbl/base/NodeIterator.h"

#include <memory>

namespace {

// Written beside the target and put in its place in one step.
bool writeTreeToFile(const KBL::Document* dom, const PathString& path) {
    // Without a tree the function fails before the target is touched, so a file already there
    // stays.
    if (!dom)
        return false;
    return replaceFileWith(path, [dom](SeamFileOFlow& out) {
        dom->writeTo(&out);
        return true;
    });
}

KBL::Element* childNamed(KBL::Node* node, const KBL::TString<char>* name) { return firstChildElement(node, name); }

} // namespace

// The open tree is written directly, without a copy, since this version needs no conversion.
bool DocumentModel::writeVrf3(const PathString& path) const { return writeTreeToFile(dom_, path); }

// Makes a deep copy that the caller owns. The result is null when there is no tree or when cloning
// raises a DOMException, so callers must test it.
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
    std::unique_ptr<KBL::Document> copy(cloneDom());
    if (!copy)
        return false;
    // The conversion is finished before any writing starts. If it throws, the half converted copy
    // is discarded and the file at the path is left alone.
    try {
        convertToVersion2(copy.get());
    } catch (const KBL::DOMException&) {
        return false;
    }
    return writeTreeToFile(copy.get(), path);
}

bool DocumentModel::writeVrf(const PathString& path) const {
    std::unique_ptr<KBL::Document> copy(cloneDom());
    if (!copy)
        return false;
    try {
        // Version 1 is reached by way of version 2, so the order matters: the second converter
        // gets a tree already freed of ruby, the newer paragraph attributes and the undo records.
        convertToVersion2(copy.get());
        convertToVersion1(copy.get());
    } catch (const KBL::DOMException&) {
        return false;
    }
    return writeTreeToFile(copy.get(), path);
}

// Changes the given tree in place and loses content for good, so it must be given a copy and not
// the open document.
void DocumentModel::convertToVersion2(KBL::Document* dom) {
    // The copy has its own atom table: its names are interned there.
    const KBL::TString<char>* bodyName = dom->internName(ModelName::texts[ModelName::body]);
    const KBL::TString<char>* paraName = dom->internName(ModelName::texts[ModelName::para]);
    const KBL::TString<char>* kName = dom->internName(ModelName::texts[ModelName::k]);
    const KBL::TString<char>* rubyName = dom->internName(ModelName::texts[ModelName::ruby]);

    if (KBL::DocumentType* type = dom->getDoctype()) {
        KBL::TString<char> id("vorel-2.0.dtd");
        type->setSystemId(&id);
    }
    KBL::Element* root = static_cast<KBL::Element*>(dom->getFirstElementChild());
    if (!root)
        return;
    root->setAttribute("ver", "2.0");

    static const int kCandidates[] = {ModelName::hk,  ModelName::hkidx, ModelName::zkidx, ModelName::bridx,
                                      ModelName::ce,  ModelName::zkce,  ModelName::brce};
    KBL::Element* body = childNamed(root, bodyName);
    for (KBL::Node* n = body ? body->getFirstChild() : nullptr; n; n = n->getNextSibling()) {
        // Names are compared by pointer, which works because both come from the atom table of this
        // same tree. A name interned in the open document would never match.
        if (n->getNodeType() != KBL::Node::ELEMENT_NODE || n->getNodeName() != paraName)
            continue;
        KBL::Element* para = static_cast<KBL::Element*>(n);
        for (int c : kCandidates) {
            KBL::TString<char> attr(ModelName::texts[c]);
            if (para->getAttributeNode(attr))
                para->removeAttribute(attr);
        }
        // Paragraphs without a k child are skipped only now, after their attributes have been
        // removed above.
        if (!childNamed(para, kName))
            continue;
        // Version 2.0 has no ruby: each one becomes its base text, merged
        // with the text around it.
        for (;;) {
            KBL::Node* ruby = nullptr;
            // Unwrapping changes the nodes the iterator walks over, so each round starts a new one
            // at the paragraph and takes the first ruby it finds. The loop ends when a round finds
            // none; a paragraph with two rubies takes three rounds.
            KBL::NodeIterator it(para);
            while (KBL::Node* m = it.next())
                if (m->getNodeType() == KBL::Node::ELEMENT_NODE && m->getNodeName() == rubyName) {
                    ruby = m;
                    break;
                }
            if (!ruby)
                break;
            unwrapRubyInTree(dom, static_cast<KBL::Element*>(ruby), nullptr);
        }
    }

    KBL::Element* undo = childNamed(root, dom->internName(ModelName::texts[ModelName::undo]));
    // The undo records are dropped but their container stays, empty. removeChild hands the
    // detached node to the caller, who has to delete it.
    if (KBL::Element* undoBody = childNamed(undo, dom->internName(ModelName::texts[ModelName::undobody])))
        while (KBL::Node* child = undoBody->getFirstChild())
            delete undoBody->removeChild(child);
}

// Expects a tree that convertToVersion2 has already been through, as writeVrf does it.
void DocumentModel::convertToVersion1(KBL::Document* dom) {
    Version1Converter converter(dom);
    converter.run();
}
