#ifndef EDITOR_ENGINE_EDITING_EDITORINTERNALS_H
#define EDITOR_ENGINE_EDITING_EDITORINTERNALS_H

// What the editor's own files share: byte and tree helpers. Not for use
// outside the editor.

#include "editor/engine/editing/Editor.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/engine/layout/Ep.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/engine/translation/WordDivision.h"
#include "editor/model/tree/Bp.h"
#include "editor/model/layout/Line.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Attr.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace editor_internals {

inline bool isLead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

inline KBL::TSubString<char> view(const KBL::TString<char>& s) { return KBL::TSubString<char>(s); }

// The text nodes under an element in document order.
inline void textNodesUnder(KBL::Node* node, std::vector<KBL::Node*>* out) {
    for (KBL::Node* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            out->push_back(c);
        else if (c->getNodeType() == KBL::Node::ELEMENT_NODE)
            textNodesUnder(c, out);
    }
}

// The ruby element directly above a text node, or null.
inline KBL::Element* rubyOf(const DocumentModel& m, const KBL::Node* node) {
    KBL::Node* p = node ? node->getParentNode() : nullptr;
    return p && m.isElementNamed(p, ModelName::ruby) ? static_cast<KBL::Element*>(p) : nullptr;
}

// Dissolves a ruby into its base text: the children move in its place and
// the reading goes with the element.
inline void dissolveRuby(KBL::Element* ruby) {
    KBL::Node* parent = ruby->getParentNode();
    while (KBL::Node* c = ruby->getFirstChild()) {
        ruby->removeChild(c);
        parent->insertBefore(c, ruby);
    }
    parent->removeChild(ruby);
    delete ruby;
    parent->normalize();
}

} // namespace editor_internals

#endif
