#ifndef EDITOR_MODEL_TREE_PARANODEEXT_H
#define EDITOR_MODEL_TREE_PARANODEEXT_H

#include "kbl/base/BlockPool.h"
#include "kbl/base/NDLinkList.h"
#include "kbl/base/Node.h"
#include "kbl/base/TString.h"

#include <cstddef>
#include <memory>
#include <utility>

class CandidateIndexInfo;
class DocumentModel;
class LevelCounter;
class ParaStyle;

namespace KBL {
class Document;
class Element;
} // namespace KBL

// What the layout and the editor keep per paragraph, hung on the paragraph
// element: the effective style, the numbering state, the generated prefix
// of each layer and the candidate index record.
//
// Who deletes whom: the paragraph element owns its extension (the tree
// deletes it with the element). The extension owns its style, counter,
// prefix text nodes (free nodes of the model's tree, in no parent) and
// candidate record. It is also a link of the model's list of extensions,
// which does not own it; its destructor takes it out of that list in
// constant time.
class ParaNodeExt : public KBL::NodeExtension, public KBL::NDLinkListNode<ParaNodeExt> {
public:
    ParaNodeExt(DocumentModel* model, KBL::Element* para);
    ~ParaNodeExt() override;

    // What every paragraph's extension answers to NodeExtension::kind.
    static constexpr unsigned kKind = 0x50617261;

    // The extension of a paragraph element, or null. Asked for every
    // paragraph made or laid out, so it is known by its kind, not by a
    // cast through the run-time type information.
    static ParaNodeExt* of(const KBL::Node* para) {
        KBL::NodeExtension* e = para ? para->extension : nullptr;
        return e && e->kind() == kKind ? static_cast<ParaNodeExt*>(e) : nullptr;
    }

    // Made and deleted with each paragraph: small blocks from the pool, as
    // the nodes of the tree.
    static void* operator new(std::size_t bytes) { return KBL::BlockPool::take(bytes); }
    static void operator delete(void* block, std::size_t bytes) { KBL::BlockPool::give(block, bytes); }

    void setStyle(const ParaStyle& style);
    void setCounter(const LevelCounter& counter);
    // Frees the cached style and counter.
    void clearStyle();
    // The layer's prefix text node, made by the document when missing, with
    // the text; layers outside 0..2 give null.
    KBL::Node* setLayerTextNode(int layer, const KBL::TSubString<char>& text, KBL::Document* doc);
    // Replaces the candidate record by a copy of the given one (null: none).
    void setCandidateInfo(const CandidateIndexInfo* info);
    // The same, taking the record itself instead of a copy.
    void takeCandidateInfo(std::unique_ptr<CandidateIndexInfo> info);
    // The heading this table-of-contents paragraph was made from; cleared
    // when that heading's extension goes away.
    void setIndexSource(KBL::Element* heading);

    DocumentModel* model() const { return owner; }
    KBL::Element* para() const { return paragraph; }
    ParaStyle* style() const { return cachedStyle.get(); }
    LevelCounter* counter() const { return cachedCounter.get(); }
    KBL::Node* layerTextNode(int layer) const;
    CandidateIndexInfo* candidateInfo() const { return candidate.get(); }
    KBL::Element* indexSource() const { return source; }

    // The paragraph's number, kept equal to its id attribute by the model.
    unsigned paraId = 0;

private:
    friend class DocumentModel;

    // Beside the number, so that the three share one word of the block.
    // How many extensions name this paragraph as their index source, so that
    // only a heading with entries has to look for them when it goes.
    unsigned indexEntries = 0;
    bool listed = false; // in the model's list of extensions

    DocumentModel* owner; // null once the model has let go of it
    KBL::Element* paragraph;
    std::unique_ptr<ParaStyle> cachedStyle;
    KBL::Node* prefixNodes[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<LevelCounter> cachedCounter;
    KBL::Element* source = nullptr;
    std::unique_ptr<CandidateIndexInfo> candidate;
};

#endif
