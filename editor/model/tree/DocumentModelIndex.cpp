// Tables of contents made from the headings.

#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <vector>

namespace {

// Has to agree with the name ParaStyle::xmlName gives for ParaStyle::Index, which setParaStyle
// writes; otherwise the searches here miss the entries makeIndex has made.
const char kIndexStyle[] = "index";

} // namespace

bool DocumentModel::hasIndexPara() const {
    for (KBL::Element* p = firstPara(); p; p = nextPara(p))
        if (attrValue(p, ModelName::style)->equals(kIndexStyle))
            return true;
    return false;
}

// Only the two ends are reported: paragraphs of other styles between them are not noticed, one
// entry gives first equal to last, and none leaves both null.
void DocumentModel::findIndexRange(KBL::Element** first, KBL::Element** last) const {
    *first = *last = nullptr;
    for (KBL::Element* p = firstPara(); p; p = nextPara(p))
        if (attrValue(p, ModelName::style)->equals(kIndexStyle)) {
            if (!*first)
                *first = p;
            *last = p;
        }
}

// Inserts one entry per listed heading behind the given node and returns the first. The result is
// null when that node has no parent, the depth is outside 1 to 4 or no heading qualifies.
KBL::Element* DocumentModel::makeIndex(KBL::Node* after) {
    KBL::Node* parent = after ? after->getParentNode() : nullptr;
    if (!parent)
        return nullptr;
    ParaStyle index(ParaStyle::Index);
    index.setDefaults(ParaStyle::Index);
    // Without a definition this changes nothing, so the depth then comes from the defaults set
    // just before.
    readDefStyle(ParaStyle::Index, &index);
    // The definition's start number is the depth of the table; the entries
    // themselves carry none.
    const int depth = index.startnum;
    // setParaStyle writes a start number whenever restart is set, and reading a definition that
    // has one sets it.
    index.restart = 0;
    index.startnum = 0;

    // Collected before anything is inserted, so that the walk does not run over a list that is
    // growing.
    std::vector<KBL::Element*> headings;
    if (depth >= 1 && depth <= 4)
        for (KBL::Element* p = firstPara(); p; p = nextPara(p)) {
            KBL::Attr* style = attrNode(p, ModelName::style);
            if (!style)
                continue;
            int type = ParaStyle::typeOfXmlName(style->getNodeValue());
            // The type is compared as a number: depth 3 lets no type above 2 through.
            if (type >= ParaStyle::H1 && type < depth)
                headings.push_back(p);
        }

    KBL::Element* first = nullptr;
    // Moves on with each entry; inserting every one behind the same node would reverse the order
    // of the headings.
    KBL::Node* previous = after;
    for (KBL::Element* heading : headings) {
        KBL::Element* entry = newEmptyPara();
        parent->insertAfter(entry, previous);
        previous = entry;
        if (!first)
            first = entry;
        // The same style serves as the default, so nothing differs and only the style name is
        // written.
        setParaStyle(entry, index, index);
        setRefIdAttr(entry, paraId(heading));
        for (int layer = 0; layer < 3; ++layer) {
            KBL::Element* from = layerElement(heading, layer);
            KBL::Element* to = layerElement(entry, layer);
            if (!from)
                continue;
            copyAttributes(to, from);
            KBL::TString<char> text;
            getNodeText(from, &text);
            firstTextChild(to)->setNodeValue(text);
        }
        if (ParaNodeExt* ext = ParaNodeExt::of(entry))
            ext->setIndexSource(heading);
    }
    return first;
}
