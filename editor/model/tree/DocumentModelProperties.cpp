// Document properties, style definitions, paragraph attributes, the running
// head settings of the dialogs and the fold lines of a layer.

#include "editor/model/tree/DocumentModel.h"

#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Attr.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/NodeIterator.h"

#include <cstring>
#include <initializer_list>

namespace {

// The position in this table is the property number used by all the property methods, so a name
// put in the middle renumbers those behind it. The text is also the type attribute by which
// findPropertyPara recognises a stored property.
const char* const kPropertyNames[DocumentModel::kPropertyCount] = {
    "dc:title", "dc:creator", "dc:subject", "dc:description", "dc:publisher", "dc:contributor", "dc:date",
    "dc:type", "dc:format", "dc:identifier", "dc:source", "dc:language", "dc:relation", "dc:coverage",
    "dc:rights", "dcq:created", "dcq:issued", "dcq:modified", "subtitle", "version", "status",
    "book-num-title", "total-book-num-title", "print-ver-date", "publisher-address", "tib-date",
    "tib-organization", "tib-org-address", "tib-translator", "tib-reviser", "user1", "user2", "user3"};

// Indexed by the kind number; pageNumKindName repeats the length of this table as its bound.
const char* const kPageNumKindNames[] = {"none", "right", "left", "right-down", "left-down", "right-moku",
                                         "left-moku"};

// Indexed by the fold page kind. setFold writes the name and getFold searches the table to get the
// number back.
const char* const kFoldPageNames[] = {"all", "even", "odd"};

// Slot i here and slot i of the pattern names describe the same fold line.
const int kFoldLineNames[3] = {ModelName::fold1, ModelName::fold2, ModelName::fold3};
const int kFoldPatternNames[3] = {ModelName::foldpat1, ModelName::foldpat2, ModelName::foldpat3};

// First bytes of two-byte characters. The bytes 0xA0 to 0xDF between the two ranges count as
// characters of their own.
bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace

// ---- document properties

const char* DocumentModel::propertyName(int number) {
    return number >= 0 && number < kPropertyCount ? kPropertyNames[number] : nullptr;
}

// Returns the first paragraph whose type matches, or null for a number out of range, a missing
// property element or a property not stored yet.
KBL::Element* DocumentModel::findPropertyPara(int number) const {
    const char* wanted = propertyName(number);
    KBL::Element* property = propertyElement();
    if (!wanted || !property)
        return nullptr;
    for (KBL::Element* p = firstChildElement(property, name(ModelName::para)); p; p = nextPara(p))
        if (attrValue(p, ModelName::type)->equals(wanted))
            return p;
    return nullptr;
}

// Finds or creates: whatever is missing of the property element, the paragraph and its text node
// is added on the way, so even a caller that only wants to look changes the tree. The result
// points to the text node's own string. It is null only for a number out of range or when there is
// no info element.
KBL::TString<char>* DocumentModel::propertyValue(int number) {
    const char* wanted = propertyName(number);
    KBL::Element* info = infoElement();
    if (!wanted || !info)
        return nullptr;
    KBL::Element* property = propertyElement();
    if (!property) {
        property = dom_->createElement(*name(ModelName::property));
        info->appendChild(property);
    }
    KBL::Element* para = findPropertyPara(number);
    if (!para) {
        // A plain element: properties are no paragraphs of the text.
        para = dom_->createElement(*name(ModelName::para));
        property->appendChild(para);
        // The type is the key of the next search; without it each call would add another
        // paragraph.
        setAttr(para, ModelName::type, wanted);
    }
    KBL::Node* text = firstTextChild(para);
    if (!text)
        text = para->appendChild(dom_->createTextNode(nullptr));
    return text->nodeValueString();
}

// Called only for its side effect of creating what is missing; the returned strings are dropped.
void DocumentModel::ensureProperties() {
    for (int i = 0; i < kPropertyCount; ++i)
        propertyValue(i);
}

// ---- style definitions and paragraph styles

KBL::Element* DocumentModel::findDefStylePara(int type) const {
    const char* wanted = ParaStyle::xmlName(type);
    KBL::Element* defs = defStyleElement();
    if (!wanted || !defs)
        return nullptr;
    for (KBL::Element* p = firstChildElement(defs, name(ModelName::para)); p; p = nextPara(p))
        if (attrValue(p, ModelName::style)->equals(wanted))
            return p;
    return nullptr;
}

// Returns false and leaves the style as it was when there is no definition, so callers can fill in
// defaults beforehand. With a definition the style is reset first, so an attribute the definition
// lacks yields the default and not an older value.
bool DocumentModel::readDefStyle(int type, ParaStyle* style) const {
    KBL::Element* def = findDefStylePara(type);
    if (!def)
        return false;
    style->setDefaults(type);
    readStyleAttributes(def, style);
    return true;
}

// Writes the indents and the intro even where they equal the defaults, unlike setParaStyle, which
// stores differences only. Does nothing for a type without a name or when there is no info
// element.
void DocumentModel::writeDefStyle(const ParaStyle& style) {
    const char* styleName = ParaStyle::xmlName(style.type);
    KBL::Element* info = infoElement();
    if (!styleName || !info)
        return;
    KBL::Element* defs = defStyleElement();
    if (!defs) {
        defs = dom_->createElement(*name(ModelName::defstyle));
        info->appendChild(defs);
    }
    KBL::Element* def = findDefStylePara(style.type);
    if (!def) {
        def = newParaElement();
        defs->appendChild(def);
        // findDefStylePara searches by this attribute, so a new definition needs it to be found
        // again.
        setAttr(def, ModelName::style, styleName);
    }
    ensureParaId(def);
    // For a rule the intro attribute holds the rule number instead of a text; readStyleAttributes
    // makes the same distinction.
    if (style.type == ParaStyle::Hr)
        setUnsignedAttr(def, ModelName::intro, static_cast<unsigned>(style.ruleNumber));
    else
        setAttr(def, ModelName::intro, style.intro);
    setUnsignedAttr(def, ModelName::pind, static_cast<unsigned>(style.pind));
    setUnsignedAttr(def, ModelName::lbind, static_cast<unsigned>(style.lbind));
    setUnsignedAttr(def, ModelName::lhind, static_cast<unsigned>(style.lhind));
    // For this type the number is the depth that makeIndex reads back.
    if (style.type == ParaStyle::Index)
        setUnsignedAttr(def, ModelName::startnum, static_cast<unsigned>(style.startnum));
}

// Lays the attributes that are present over the style and leaves the other fields alone. The type
// must be set before the call, since it decides whether the intro is read as a text or as a rule
// number.
void DocumentModel::readStyleAttributes(const KBL::Node* element, ParaStyle* style) const {
    if (KBL::Attr* a = attrNode(element, ModelName::intro)) {
        if (style->type == ParaStyle::Hr) {
            style->intro.clear();
            style->ruleNumber = static_cast<int>(a->getNodeValue().toUInt());
        } else {
            style->intro.assign(a->getNodeValue());
        }
    }
    if (KBL::Attr* a = attrNode(element, ModelName::pind))
        style->pind = static_cast<int>(a->getNodeValue().toUInt());
    if (KBL::Attr* a = attrNode(element, ModelName::lbind))
        style->lbind = static_cast<int>(a->getNodeValue().toUInt());
    if (KBL::Attr* a = attrNode(element, ModelName::lhind))
        style->lhind = static_cast<int>(a->getNodeValue().toUInt());
    if (KBL::Attr* a = attrNode(element, ModelName::startnum)) {
        // The presence of the attribute alone means a restart; a stored 0 counts too.
        style->restart = 1;
        style->startnum = static_cast<int>(a->getNodeValue().toUInt());
    }
}

namespace {

// Covers what setParaStyle may write. An attribute added there must be added here as well, or its
// old value would survive a change of style.
const int kStyleAttributeNames[] = {ModelName::style, ModelName::intro, ModelName::pind,
                                    ModelName::lbind, ModelName::lhind, ModelName::startnum};

} // namespace

void DocumentModel::removeStyleAttributes(KBL::Element* element) {
    for (int n : kStyleAttributeNames)
        removeAttr(element, n);
}

bool DocumentModel::hasStyleAttributes(const KBL::Element* element) const {
    const KBL::NamedNodeMap* map = element ? element->attributeMapIfAny() : nullptr;
    if (!map)
        return false;
    // One walk of the few attributes a paragraph has, instead of a search
    // of the map for each name: a new paragraph has none of them. Names
    // are the document's atoms, but a name is compared by its bytes too,
    // which only a name of a style attribute's length needs.
    bool found = false;
    // The walk cannot be left early from inside the callback, so once a name is found the
    // remaining calls return at once.
    map->forEach([&](KBL::Node* a) {
        const KBL::TString<char>* n = a->getNodeName();
        if (found || !n)
            return;
        // Comparing pointers settles the usual case of a shared atom without touching the bytes.
        for (int id : kStyleAttributeNames)
            if (n == name_ids[id]) {
                found = true;
                return;
            }
        // The qualified calls are bound at compile time, with no virtual dispatch.
        const unsigned length = n->KBL::TString<char>::length();
        for (int id : kStyleAttributeNames) {
            const KBL::TString<char>* s = name_ids[id];
            if (s && length == s->KBL::TString<char>::length() &&
                std::memcmp(n->KBL::TString<char>::data(), s->KBL::TString<char>::data(), length) == 0) {
                found = true;
                return;
            }
        }
    });
    return found;
}

// Counterpart of getParaStyle, which starts from the definition and lays the paragraph's
// attributes over it. With a default pind of 2, a style with 2 stores nothing and one with 3
// stores 3. Since equal values are not written, the old attributes have to go first, or a former 3
// would stay in force. A type without a name leaves the paragraph untouched.
void DocumentModel::setParaStyle(KBL::Element* para, const ParaStyle& style, const ParaStyle& typeDefault) {
    const char* styleName = ParaStyle::xmlName(style.type);
    if (!para || !styleName)
        return;
    // Only what differs from the style's definition is kept, so that a
    // later change of the definition reaches the paragraph.
    if (hasStyleAttributes(para))
        removeStyleAttributes(para);
    setAttr(para, ModelName::style, styleName);
    if (style.type == ParaStyle::Hr) {
        if (style.ruleNumber != typeDefault.ruleNumber)
            setUnsignedAttr(para, ModelName::intro, static_cast<unsigned>(style.ruleNumber));
        // Turning a paragraph into a rule discards its text in all three layers.
        clearParaLayers(para);
    } else if (style.intro.compare(typeDefault.intro) != 0) {
        setAttr(para, ModelName::intro, style.intro);
    }
    if (style.pind != typeDefault.pind)
        setUnsignedAttr(para, ModelName::pind, static_cast<unsigned>(style.pind));
    if (style.lbind != typeDefault.lbind)
        setUnsignedAttr(para, ModelName::lbind, static_cast<unsigned>(style.lbind));
    if (style.lhind != typeDefault.lhind)
        setUnsignedAttr(para, ModelName::lhind, static_cast<unsigned>(style.lhind));
    // Decided by the flag and not by comparison with the default, because the presence of the
    // attribute is what carries the restart.
    if (style.restart)
        setUnsignedAttr(para, ModelName::startnum, static_cast<unsigned>(style.startnum));
}

// Returns false, with the style unchanged, when the paragraph has no style attribute or there is
// no style for its name.
bool DocumentModel::getParaStyle(const KBL::Node* para, ParaStyle* style) const {
    KBL::Attr* a = attrNode(para, ModelName::style);
    if (!a)
        return false;
    int type = ParaStyle::typeOfXmlName(a->getNodeValue());
    ParaStyle* def = paraStyle(type);
    if (!def)
        return false;
    *style = *def;
    // Must follow the copy of the definition, which supplies the type and the values the paragraph
    // does not override.
    readStyleAttributes(para, style);
    return true;
}

// Reduces each layer to its first text node, emptied; a layer without one ends up with no
// children.
void DocumentModel::clearParaLayers(KBL::Element* para) {
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* e = layerElement(para, layer);
        if (!e)
            continue;
        KBL::Node* keep = firstTextChild(e);
        if (keep)
            keep->setNodeValue("");
        KBL::Node* child = e->getFirstChild();
        while (child) {
            // Fetched before the child is deleted, as the deleted node could no longer be asked
            // for its sibling.
            KBL::Node* next = child->getNextSibling();
            if (child != keep)
                delete e->removeChild(child);
            child = next;
        }
    }
}

// ---- paragraph attributes

void DocumentModel::setNewPage(KBL::Element* para, bool on) {
    // Only a change of state touches the attribute, so switching on what is already on keeps the
    // value it has.
    bool present = hasNewPage(para);
    if (on && !present)
        setAttr(para, ModelName::newpage, "yes");
    else if (!on && present)
        removeAttr(para, ModelName::newpage);
}

unsigned DocumentModel::refIdOf(const KBL::Node* para) const { return attrValue(para, ModelName::refid)->toUInt(); }

// The target keeps its identity. If it has id 12 and the source has 7, the copying may bring in
// the 7, and 12 is put back afterwards; a target without an id, seen as 0, loses the copied one,
// so that no two paragraphs share it. Layers are copied only where both paragraphs have them.
void DocumentModel::copyParaAttributes(KBL::Element* target, const KBL::Element* source) {
    if (!target || !source)
        return;
    unsigned ownId = paraId(target);
    copyAttributes(target, source);
    if (ownId != 0)
        setIdAttr(target, ownId);
    else
        removeAttr(target, ModelName::id);
    // A bookmark names one paragraph.
    removeAttr(target, ModelName::marker);
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* to = layerElement(target, layer);
        KBL::Element* from = layerElement(source, layer);
        if (!to || !from)
            continue;
        copyAttributes(to, from);
        // These two belong to the source's layer and are not passed on.
        removeAttr(to, ModelName::src);
        removeAttr(to, ModelName::newpage);
    }
}

// Looks for a notation character in the first text node below the layer element and, if there is
// one, sets language 7 on the element's parent, not on the layer itself. Returns whether such a
// character was found. Under rules 3, 4, 7 and 8 nothing is examined or changed.
bool DocumentModel::autoSetInfoLang(KBL::Element* layerElement, int currentRule) {
    if (currentRule == 3 || currentRule == 4 || currentRule == 7 || currentRule == 8)
        return false;
    KBL::NodeIterator it(layerElement);
    KBL::Node* text = nullptr;
    while (KBL::Node* n = it.next())
        if (n->getNodeType() == KBL::Node::TEXT_NODE) {
            text = n;
            break;
        }
    if (!text)
        return false;
    const KBL::TString<char>& value = text->getNodeValue();
    static const char kNotation[] = "{}[]@~*_|&-+=#<>;:";
    for (unsigned i = 0; i < value.length(); ++i) {
        unsigned char c = static_cast<unsigned char>(value.data()[i]);
        if (isLeadByte(c)) {
            // The second byte of a two-byte character may equal a notation character: in 0x81 0x7B
            // the 0x7B would pass for an opening brace. This step and the loop's own carry the
            // index past both bytes.
            ++i;
            continue;
        }
        // strchr also finds the terminating zero of the string, so a zero byte in the text has to
        // be ruled out first.
        if (c != 0 && std::strchr(kNotation, c)) {
            KBL::Node* parent = layerElement->getParentNode();
            if (parent && parent->getNodeType() == KBL::Node::ELEMENT_NODE)
                setLangAttr(static_cast<KBL::Element*>(parent), 7);
            return true;
        }
    }
    return false;
}

// Looks at the direct parent only; a deeper nesting inside a ruby element does not count.
bool DocumentModel::isInRuby(const KBL::BufferPointer& pos) const {
    KBL::Node* node = pos.node;
    return node && isElementNamed(node->getParentNode(), ModelName::ruby);
}

// ---- running head and foot settings

bool DocumentModel::applyLangAttr(bool changed, KBL::Element* e, int oldValue, int newValue) {
    // The apply methods share one pattern: an unchanged setting hands back the flag it was given,
    // a changed one returns true. A caller can pass the result from call to call and learn at the
    // end whether any setting differed.
    if (oldValue == newValue)
        return changed;
    // Language 0 is expressed by having no attribute.
    if (newValue == 0)
        removeLangAttr(e);
    else
        setLangAttr(e, newValue);
    return true;
}

// Off is stored as the absence of the attribute, so "yes" is the only value written.
bool DocumentModel::applyShowAttr(bool changed, KBL::Element* e, bool oldValue, bool newValue) {
    if (oldValue == newValue)
        return changed;
    if (newValue)
        setAttr(e, ModelName::show, "yes");
    else
        removeAttr(e, ModelName::show);
    return true;
}

bool DocumentModel::applySrcAttr(bool changed, KBL::Element* e, bool oldValue, bool newValue) {
    if (oldValue == newValue)
        return changed;
    if (newValue)
        setAttr(e, ModelName::src, "yes");
    else
        removeAttr(e, ModelName::src);
    return true;
}

bool DocumentModel::applyPagenumAttr(bool changed, KBL::Element* e, int oldValue, int newValue) {
    if (oldValue == newValue)
        return changed;
    // Kind 0 is written out as "none"; it does not remove the attribute.
    if (const char* kind = pageNumKindName(newValue))
        setAttr(e, ModelName::pagenum, kind);
    return true;
}

bool DocumentModel::applyOffsetAttr(bool changed, KBL::Element* e, int oldValue, int newValue) {
    if (oldValue == newValue)
        return changed;
    setOffsetAttr(e, newValue);
    return true;
}

bool DocumentModel::applyRepetitionAttr(bool changed, KBL::Element* e, int oldValue, int newValue) {
    if (oldValue == newValue)
        return changed;
    setRepetitionAttr(e, newValue);
    return true;
}

// Flag and number form one setting, and a difference in either counts. Going from on with 5 to on
// with 7 writes 7; going from on with 5 to off removes the attribute, and the new number is not
// used.
bool DocumentModel::applyStartPageAttr(bool changed, KBL::Element* e, bool oldFlag, int oldValue, bool newFlag,
                                       int newValue) {
    if (oldFlag == newFlag && oldValue == newValue)
        return changed;
    if (newFlag)
        setStartPageAttr(e, newValue);
    else
        removeAttr(e, ModelName::startpage);
    return true;
}

const char* DocumentModel::pageNumKindName(int kind) {
    return kind >= 0 && kind < 7 ? kPageNumKindNames[kind] : nullptr;
}

// With a paragraph given in after, the search goes on behind it and the container is not looked
// at; with null it starts at the container's first paragraph. Passing each result back in visits
// all matches.
KBL::Element* DocumentModel::findParaByType(const KBL::Node* container, const char* page,
                                            const KBL::Node* after) const {
    KBL::Element* p = after ? nextPara(after) : firstChildElement(container, name(ModelName::para));
    for (; p; p = nextPara(p))
        if (attrValue(p, ModelName::page)->equals(page))
            return p;
    return nullptr;
}

// The search resumes from the paragraph just handled, so shifting its offsets must leave it in its
// place among its siblings.
void DocumentModel::shiftUniqHFOffsets(bool isHeader) {
    KBL::Element* container = hfContainer(isHeader);
    for (KBL::Element* p = findParaByType(container, "uniq", nullptr); p; p = findParaByType(container, "uniq", p))
        shiftUniqOffsets(p);
}

// Gives the outer ends of the tagged paragraphs, both null when the tag does not occur; untagged
// ones may lie between them.
void DocumentModel::findTaggedRange(const char* tag, KBL::Element** first, KBL::Element** last) const {
    *first = *last = nullptr;
    for (KBL::Element* p = firstPara(); p; p = nextPara(p))
        if (attrValue(p, ModelName::tag)->equals(tag)) {
            if (!*first)
                *first = p;
            *last = p;
        }
}

// ---- layer geometry and fold lines

void DocumentModel::setLayerPageSize(int layer, int columns, int lines) {
    KBL::Element* e = layerInfoElement(layer);
    if (!e)
        return;
    // Both attributes are stored before the formatter, if the layer has one, loads the layer
    // information again; the other way round it would load the old size.
    setPlinesAttr(e, lines);
    setPcolsAttr(e, columns);
    if (LayerFormatter* f = formatter(layer))
        f->loadLayerInfo();
}

// A line number of 0 means no fold in that slot and removes its line and its pattern. With 10, 0,
// 0 only the first fold remains. The patterns may be null as a whole or slot by slot.
void DocumentModel::setFold(int layer, const int lines[3], const char* const patterns[3], int foldPageKind) {
    KBL::Element* e = layerInfoElement(layer);
    if (!e)
        return;
    setModified(true);
    for (int i = 0; i < 3; ++i) {
        if (lines[i] == 0) {
            removeAttr(e, kFoldLineNames[i]);
            removeAttr(e, kFoldPatternNames[i]);
            continue;
        }
        setIntAttr(e, kFoldLineNames[i], lines[i]);
        // The fallback depends on the layer: "3" for layer 2 and "-" for the others.
        const char* pattern = patterns && patterns[i] ? patterns[i] : (layer == 2 ? "3" : "-");
        setAttr(e, kFoldPatternNames[i], pattern);
    }
    // Kinds other than 1 and 2 fall back to 0, so a 5 is stored as "all" and the table is never
    // read beyond its end.
    setAttr(e, ModelName::foldpage, kFoldPageNames[foldPageKind == 1 || foldPageKind == 2 ? foldPageKind : 0]);
    // Comes last, so that the layer is formatted with the new folds in place.
    if (LayerFormatter* f = formatter(layer))
        f->formatAll();
}

// Each pattern returned is a new string that the caller has to delete, or null where none is
// stored. The old pointers in the array are overwritten without being freed. The fold page kind is
// set only when the attribute holds a known name, so the caller must give it a value beforehand.
void DocumentModel::getFold(int layer, int lines[3], KBL::TString<char>* patterns[3], int* foldPageKind) const {
    KBL::Element* e = layerInfoElement(layer);
    for (int i = 0; i < 3; ++i) {
        lines[i] = e ? attrValue(e, kFoldLineNames[i])->toInt() : 0;
        KBL::Attr* a = attrNode(e, kFoldPatternNames[i]);
        patterns[i] = a ? new KBL::TString<char>(a->getNodeValue()) : nullptr;
    }
    if (KBL::Attr* a = attrNode(e, ModelName::foldpage))
        for (int kind = 0; kind < 3; ++kind)
            if (a->getNodeValue().equals(kFoldPageNames[kind]))
                *foldPageKind = kind;
}
