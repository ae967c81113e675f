/*
 * Manages the data cached on a paragraph element: style, counter, prefix nodes, candidate record
 * and the link to an index heading. Setters reuse or replace what is there, and the destructor
 * reports to the model first, while its members are still intact.
 */
#include "editor/model/tree/ParaNodeExt.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/LevelCounter.h"
#include "editor/model/tree/ParaStyle.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

ParaNodeExt::ParaNodeExt(DocumentModel* model, KBL::Element* para)
    : KBL::NodeExtension(kKind), owner(model), paragraph(para) {}

ParaNodeExt::~ParaNodeExt() {
    // The model settles the index links: while it tears its tree down the
    // source may already be gone.
    if (owner)
        owner->removeParaExt(this);
    for (KBL::Node*& n : prefixNodes) {
        delete n;
        n = nullptr;
    }
}

// Writes into the existing object, so a pointer obtained from style() stays valid until
// clearStyle.
void ParaNodeExt::setStyle(const ParaStyle& style) {
    if (cachedStyle)
        cachedStyle->assign(style);
    else
        cachedStyle.reset(new ParaStyle(style));
}

void ParaNodeExt::setCounter(const LevelCounter& counter) {
    if (!cachedCounter)
        cachedCounter.reset(new LevelCounter());
    cachedCounter->assign(counter);
}

void ParaNodeExt::clearStyle() {
    cachedStyle.reset();
    cachedCounter.reset();
}

// An existing node is kept and only its text changes; doc matters only for the first call, and
// without it the result is null.
KBL::Node* ParaNodeExt::setLayerTextNode(int layer, const KBL::TSubString<char>& text, KBL::Document* doc) {
    if (layer < 0 || layer > 2)
        return nullptr;
    KBL::Node*& node = prefixNodes[layer];
    if (node)
        node->setNodeValue(text);
    else if (doc)
        node = doc->createTextNode(&text);
    return node;
}

KBL::Node* ParaNodeExt::layerTextNode(int layer) const {
    return (layer >= 0 && layer <= 2) ? prefixNodes[layer] : nullptr;
}

void ParaNodeExt::setCandidateInfo(const CandidateIndexInfo* info) {
    // The copy is made before reset frees the old record, so info may be the extension's own.
    candidate.reset(info ? new CandidateIndexInfo(*info) : nullptr);
}

void ParaNodeExt::takeCandidateInfo(std::unique_ptr<CandidateIndexInfo> info) { candidate = std::move(info); }

// Moves one count from the old heading to the new. Setting the same heading again takes its count
// from 2 to 1 and back to 2.
void ParaNodeExt::setIndexSource(KBL::Element* heading) {
    if (ParaNodeExt* old = of(source))
        if (old->indexEntries)
            --old->indexEntries;
    // Only a heading with an extension tells its entries when it goes; a
    // link to any other element could be left dangling.
    ParaNodeExt* now = of(heading);
    source = now ? heading : nullptr;
    if (now)
        ++now->indexEntries;
}
