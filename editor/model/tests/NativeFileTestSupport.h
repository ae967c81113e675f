/*
 * Gives tests short helpers that make a model and read a document tree as plain strings and
 * counts. The readers for strings, attributes and doctypes turn missing parts into marker texts
 * such as "(none)", so a failed comparison prints something readable instead of dereferencing
 * null. The child helpers accept a null parent, so lookups can be nested without checks in
 * between.
 */
#ifndef EDITOR_MODEL_TESTS_NATIVEFILETESTSUPPORT_H
#define EDITOR_MODEL_TESTS_NATIVEFILETESTSUPPORT_H

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/PathString.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/testsupport/TestData.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"

#include <memory>
#include <string>

inline std::unique_ptr<DocumentModel> newModel() {
    return std::unique_ptr<DocumentModel>(new DocumentModel(nullptr, true, 100));
}

inline std::string str(const KBL::TSubString<char>* s) { return s ? std::string(s->data(), s->length()) : "(none)"; }

// The attribute node is looked up first to tell an absent attribute, "(none)", from one that is
// present but empty, which gives an empty string.
inline std::string attr(const KBL::Node* e, const char* name) {
    if (!e || e->getNodeType() != KBL::Node::ELEMENT_NODE)
        return "(no element)";
    const KBL::Element* el = static_cast<const KBL::Element*>(e);
    return el->getAttributeNode(KBL::TString<char>(name)) ? str(el->getAttribute(name)) : "(none)";
}

inline std::string systemId(const KBL::Document* d) {
    return d && d->getDoctype() ? str(d->getDoctype()->systemId) : "(none)";
}

inline std::string doctypeName(const KBL::Document* d) {
    return d && d->getDoctype() ? str(d->getDoctype()->getNodeName()) : "(none)";
}

inline std::string nodeText(const KBL::Node* n) {
    KBL::TString<char> out;
    getNodeText(n, &out);
    return std::string(out.data(), out.length());
}

// The first child element of that name, by text.
inline KBL::Element* childElement(const KBL::Node* parent, const char* name) {
    // Looks at direct children only; a match deeper down is not found.
    for (KBL::Node* n = parent ? parent->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName()->equals(name))
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

// Counts direct children by name, so elements nested inside a match do not add to the result; a
// null parent counts as 0.
inline int countChildren(const KBL::Node* parent, const char* name) {
    int n = 0;
    for (KBL::Node* c = parent ? parent->getFirstChild() : nullptr; c; c = c->getNextSibling())
        if (c->getNodeType() == KBL::Node::ELEMENT_NODE && c->getNodeName()->equals(name))
            ++n;
    return n;
}

#endif
