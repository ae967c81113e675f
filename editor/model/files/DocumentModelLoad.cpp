// Loading a native document file and bringing older versions up to 3.0.

#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/files/SeamFileFlow.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/DOMException.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"
#include "kbl/base/Exception.h"
#include "kbl/base/NodeIterator.h"
#include "kbl/base/Modules.h"
#include "kbl/base/XMLParser.h"
#include "kbl/base/XMLReader.h"

#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

const char kId3[] = "vorel-3.0.dtd";
const char kId2[] = "vorel-2.0.dtd";
const char kId1[] = "vorel.dtd";
const char kBetaId[] = "vorel2.dtd";

bool equalsText(const KBL::TString<char>* s, const char* text) { return s && s->equals(text); }

const KBL::TString<char>* systemIdOf(const KBL::Document* dom) {
    KBL::DocumentType* type = dom ? dom->getDoctype() : nullptr;
    return type ? type->systemId : nullptr;
}

void setSystemId(KBL::Document* dom, const char* id) {
    if (KBL::DocumentType* type = dom->getDoctype()) {
        KBL::TString<char> text(id);
        type->setSystemId(&text);
    }
}

// Old files name their document type `vorel`; the tree's root is `doc`.
void renameOldDoctype(KBL::Document* dom) {
    KBL::DocumentType* type = dom->getDoctype();
    if (type && equalsText(type->getNodeName(), "vorel"))
        type->setNodeName(KBL::TString<char>("doc"));
}

int versionOfId(const KBL::TString<char>* id) {
    if (equalsText(id, kId3))
        return 3;
    if (equalsText(id, kId2))
        return 2;
    if (equalsText(id, kId1))
        return 1;
    return 0;
}

} // namespace

// What the loader's walk of the tree leaves to the pass over paragraphs.
struct DocumentModel::LoadWalk {
    // The elements whose paragraphs the extension pass visits; none when
    // the walk does all the work.
    const KBL::Node* containers[4] = {nullptr, nullptr, nullptr, nullptr};
    // Their paragraphs, met and passed over, in document order.
    std::vector<KBL::Element*> deferred;
    unsigned largestId = 0;

    void setContainers(const DocumentModel* m) {
        containers[0] = m->bodyElement();
        containers[1] = m->headerElement();
        containers[2] = m->footerElement();
        containers[3] = m->defStyleElement();
    }
    bool isContainer(const KBL::Node* n) const {
        return n && (n == containers[0] || n == containers[1] || n == containers[2] || n == containers[3]);
    }
};

int DocumentModel::load(const PathString& path, const DocFileSpec* /*spec*/) {
    KBL::initializeModules();
    std::unique_ptr<char[]> bytes;
    size_t length = 0;
    if (!readWholeFile(path, &bytes, &length))
        return LoadUnreadable;
    try {
        setDom(nullptr);
        KBL::TString<char> base;
        KBL::Document* doc = nullptr;
        try {
            // The file's bytes are parsed where they lie; the line ends
            // between elements would only be made to be removed again below.
            doc = KBL::XMLReader::parseDocumentBytes(bytes.get(), static_cast<unsigned>(length), &base,
                                                     nullptr, nullptr, nullptr, 100 | KBL::XML_DROP_NEWLINE_TEXTS);
        } catch (const KBL::IOException&) {
            return LoadUnreadable;
        }
        if (!doc)
            return LoadMalformed;
        setDom(doc);
        // A well-formed file of some other kind has no business here; every
        // step below relies on these parts.
        if (!rootElement() || !infoElement() || !bodyElement())
            return LoadMalformed;
        ensureProperties();
        // One walk of the whole tree, which is far larger than the cache:
        // the line ends go and the largest paragraph number is noted, so
        // that numbering needs no walk of its own. A current file goes
        // through no upgrade, so its paragraphs are left to the pass that
        // builds their extensions, which visits them anyway.
        LoadWalk walk;
        if (isCurrentComplete())
            walk.setContainers(this);
        dropNewlineTexts(dom_, rootElement(), &walk);
        // The beta marks are those of the file as it was written, before
        // the version test brings an old identifier up to date.
        if (!isNotOldBeta())
            return LoadOldBeta;
        int version = detectVersion();
        // A type declaration of the old name with an identifier of no known
        // version loads as it is; under the old name a version 2.0 save
        // would be refused as a beta when opened again.
        if (version == 0)
            renameOldDoctype(dom_);
        if (version == 1 && !upgradeFrom1())
            return LoadMalformed;
        if (version == 2 && !upgradeFrom2())
            return LoadMalformed;
        if (!headerElement() || !footerElement() || !undoInfoElement() || !undoBodyElement())
            return LoadMalformed;
        if (!layerGeometryFits())
            return LoadMalformed;
        loadLayerGeometry();
        readBodyAttributes();
        // Every paragraph of the body, the heads and the style definitions
        // gets its number here, and every one the style definitions add as
        // it is made: nothing is left for a numbering pass.
        buildLoadedParaExts(&walk);
        loadDefStyles();
        undo_history->attach();
        moveCaretsToTop();
        formatAllLayers();
        return LoadOk;
    } catch (const KBL::DOMException&) {
        return LoadDomError;
    }
}

int DocumentModel::detectVersion() {
    const KBL::TString<char>* id = systemIdOf(dom_);
    int byId = versionOfId(id);
    const KBL::TString<char>* ver = attrValue(rootElement(), ModelName::ver);
    int byVer = ver->equals("1.0") ? 1 : ver->equals("2.0") ? 2 : ver->equals("3.0") ? 3 : 0;
    if (byId == 1 && byVer == 2) {
        setSystemId(dom_, kId2);
        return 2;
    }
    if (byId == byVer)
        return byId;
    return 0;
}

bool DocumentModel::isNotOldBeta() const {
    const KBL::TString<char>* id = systemIdOf(dom_);
    if (equalsText(id, kBetaId))
        return false;
    KBL::DocumentType* type = dom_ ? dom_->getDoctype() : nullptr;
    if (equalsText(id, kId2) && type && equalsText(type->getNodeName(), "vorel"))
        return false;
    return !hasAttr(rootElement(), ModelName::v5beta);
}

bool DocumentModel::relabelAsVersion3() {
    setSystemId(dom_, kId3);
    renameOldDoctype(dom_);
    KBL::Element* root = rootElement();
    if (!root)
        return false;
    setAttr(root, ModelName::ver, "3.0");
    return true;
}

bool DocumentModel::upgradeFrom2() { return !equalsText(systemIdOf(dom_), kId2) || relabelAsVersion3(); }

bool DocumentModel::upgradeFrom1() {
    if (!equalsText(systemIdOf(dom_), kId1))
        return true;
    if (!relabelAsVersion3())
        return false;
    KBL::Element* root = rootElement();
    KBL::Element* info = infoElement();
    KBL::Element* body = bodyElement();
    if (!info || !body)
        return false;

    KBL::Element* header = dom_->createElement(*name(ModelName::header));
    KBL::Element* footer = dom_->createElement(*name(ModelName::footer));
    root->insertBefore(footer, body);
    root->insertBefore(header, footer);

    int shown[3] = {0, 0, 0};
    KBL::Element* containers[2] = {header, footer};
    for (int c = 0; c < 2; ++c) {
        KBL::Element* para = newParaElement();
        containers[c]->appendChild(para);
        setAttr(para, ModelName::page, "global");
        for (int layer = 0; layer < 3; ++layer) {
            KBL::Element* layerInfo = layerInfoElement(layer);
            KBL::Element* old = c == 0 ? headerChild(layerInfo) : footerChild(layerInfo);
            if (!old)
                return false;
            KBL::Element* e = dom_->createElement(*layerNameId(layer));
            para->appendChild(e);
            // A line without a page number position keeps none; the layout
            // then prints the number at the right.
            if (KBL::Attr* pagenum = attrNode(old, ModelName::pagenum))
                setAttr(e, ModelName::pagenum, pagenum->getNodeValue());
            if (KBL::Attr* show = attrNode(old, ModelName::show)) {
                setAttr(e, ModelName::show, show->getNodeValue());
                ++shown[layer];
            }
            KBL::TString<char>* text = old->getText();
            e->appendChild(dom_->createTextNode(text));
            delete text;
        }
    }

    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* layerInfo = layerInfoElement(layer);
        while (KBL::Element* old = headerChild(layerInfo))
            delete layerInfo->removeChild(old);
        while (KBL::Element* old = footerChild(layerInfo))
            delete layerInfo->removeChild(old);
        if (shown[layer] > 0 && hasAttr(layerInfo, ModelName::plines))
            setPlinesAttr(layerInfo, attrValue(layerInfo, ModelName::plines)->toInt() + shown[layer]);
    }

    if (KBL::Attr* startpage = attrNode(brailleInfoElement(), ModelName::startpage))
        setAttr(body, ModelName::startpage, startpage->getNodeValue());
    else
        setAttr(body, ModelName::startpage, "1");
    if (KBL::Attr* tab = attrNode(textInfoElement(), ModelName::tab))
        setAttr(body, ModelName::tab, tab->getNodeValue());
    else
        setAttr(body, ModelName::tab, "8");
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* layerInfo = layerInfoElement(layer);
        for (int n : {ModelName::startpage, ModelName::tab, ModelName::lbind, ModelName::lhind, ModelName::pind})
            removeAttr(layerInfo, n);
    }

    if (KBL::Element* undoBody = undoBodyElement())
        while (KBL::Node* child = undoBody->getFirstChild())
            delete undoBody->removeChild(child);
    if (KBL::Element* undoInfo = undoInfoElement())
        setAttr(undoInfo, ModelName::ptr, "0");

    for (KBL::Element* para = firstPara(); para; para = nextPara(para)) {
        if (KBL::Element* b = brailleLayerElement(para)) {
            for (int n : {ModelName::lbind, ModelName::lhind, ModelName::tab, ModelName::newpage})
                if (KBL::Attr* a = attrNode(b, n))
                    setAttr(para, n, a->getNodeValue());
            // The old first-line indent counted from the other lines' indent.
            if (KBL::Attr* pind = attrNode(b, ModelName::pind)) {
                unsigned sum = pind->getNodeValue().toUInt() + attrValue(b, ModelName::lhind)->toUInt();
                setIntAttr(para, ModelName::pind, static_cast<int>(sum));
            }
        }
        for (int layer = 0; layer < 3; ++layer)
            if (KBL::Element* e = layerElement(para, layer))
                for (int n : {ModelName::lbind, ModelName::lhind, ModelName::pind, ModelName::tab, ModelName::newpage})
                    removeAttr(e, n);
    }
    return true;
}

namespace {

// A decimal number of at most nine digits with an optional sign; anything
// else (empty, a letter, a number too long for an int) is no number.
bool readGeometry(const KBL::TString<char>& text, long* value) {
    const char* p = text.data();
    const char* end = p + text.length();
    bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (p == end || end - p > 9)
        return false;
    long v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return true;
}

} // namespace

// Every page the layout makes has room for a line and a cell; the settings
// give no layer more than kMaxPageSize of either, and a file that asks for
// more would have the layout allocate its lines for nothing.
bool DocumentModel::layerGeometryFits() const {
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* info = layerInfoElement(layer);
        for (int n : {ModelName::plines, ModelName::pcols}) {
            KBL::Attr* a = attrNode(info, n);
            long v = 0;
            if (a && (!readGeometry(a->getNodeValue(), &v) || v < 1 || v > kMaxPageSize))
                return false;
        }
    }
    return true;
}

bool DocumentModel::isCurrentComplete() const {
    const KBL::TString<char>* ver = attrValue(rootElement(), ModelName::ver);
    return isNotOldBeta() && versionOfId(systemIdOf(dom_)) == 3 && ver->equals("3.0") && headerElement() &&
           footerElement() && undoInfoElement() && undoBodyElement();
}

void DocumentModel::dropNewlineTexts(KBL::Node* parent, const KBL::Node* root, LoadWalk* walk) {
    unsigned* largestId = &walk->largestId;
    const bool underProperty = isNamed(parent, ModelName::property);
    const bool container = walk->isContainer(parent);
    KBL::Node* child = parent->getFirstChild();
    while (child) {
        KBL::Node* following = child->getNextSibling();
        const unsigned short type = child->getNodeType();
        if (type == KBL::Node::ELEMENT_NODE) {
            // Paragraphs count inside the root element (null once inside).
            const bool counts = !root || child == root;
            if (container && isNamed(child, ModelName::para)) {
                walk->deferred.push_back(static_cast<KBL::Element*>(child));
                child = following;
                continue;
            }
            if (counts && !underProperty && isNamed(child, ModelName::para)) {
                unsigned id = paraId(child);
                if (id > *largestId)
                    *largestId = id;
            }
            dropNewlineTexts(child, counts ? nullptr : root, walk);
        } else if (type == KBL::Node::TEXT_NODE) {
            const KBL::TString<char>& v = child->getNodeValue();
            if (v.length() == 0 || v.equals("\n") || v.equals("\r\n"))
                delete parent->removeChild(child);
        } else if (!root && child->getFirstChild()) {
            // Other nodes keep their texts but may hold paragraphs.
            KBL::NodeIterator it(child);
            while (KBL::Node* n = it.next()) {
                if (!isElementNamed(n, ModelName::para) || isNamed(n->getParentNode(), ModelName::property))
                    continue;
                unsigned id = paraId(n);
                if (id > *largestId)
                    *largestId = id;
            }
        }
        child = following;
    }
}

void DocumentModel::buildLoadedParaExts(LoadWalk* walk) {
    // What the walk left: each paragraph's line ends and its number (and
    // those of any paragraph inside it), as the walk would have done.
    auto finishWalk = [&](KBL::Element* p) {
        unsigned id = paraId(p);
        if (id > walk->largestId)
            walk->largestId = id;
        dropNewlineTexts(p, nullptr, walk);
        return id;
    };
    KBL::Element* containers[] = {bodyElement(), headerElement(), footerElement(), defStyleElement()};
    bool same = true;
    for (int c = 0; c < 4; ++c)
        same = same && containers[c] == walk->containers[c];
    if (walk->deferred.empty() || !same) {
        for (KBL::Element* p : walk->deferred)
            finishWalk(p);
        walk->deferred.clear();
        takeWalkedIds(walk->largestId);
        buildAllParaExts();
        return;
    }
    // Numbers are handed out only once every paragraph has been seen, as
    // the first one handed out must come after all of them.
    std::vector<KBL::Element*> unnumbered;
    for (int c = 0; c < 4; ++c) {
        for (KBL::Element* p = firstChildElement(containers[c], name(ModelName::para)); p; p = nextPara(p)) {
            const unsigned id = finishWalk(p);
            std::unique_ptr<CandidateIndexInfo> info(c < 3 ? normaliseLayers(p) : nullptr);
            ParaNodeExt* ext = attachParaExt(p);
            if (info)
                ext->takeCandidateInfo(std::move(info));
            ext->clearStyle();
            if (id)
                ext->paraId = id;
            else
                unnumbered.push_back(p);
        }
    }
    takeWalkedIds(walk->largestId);
    for (KBL::Element* p : unnumbered)
        ensureParaId(p);
}

void DocumentModel::takeWalkedIds(unsigned largestId) {
    // An upgrade that numbered a paragraph has counted them already, over
    // the same paragraphs.
    if (!ids_counted) {
        if (largestId > last_para_id)
            last_para_id = largestId;
        ids_counted = true;
    }
    // The next number would wrap to 0 and then meet those in use.
    if (last_para_id == std::numeric_limits<unsigned>::max())
        renumberParaIds();
}

void DocumentModel::buildAllParaExts() {
    KBL::Element* containers[] = {bodyElement(), headerElement(), footerElement(), defStyleElement()};
    for (int c = 0; c < 4; ++c)
        for (KBL::Element* p = firstChildElement(containers[c], name(ModelName::para)); p; p = nextPara(p))
            buildParaExt(p, c < 3);
}

void DocumentModel::loadDefStyles() {
    for (int type = 0; type < ParaStyle::kNamedTypes; ++type) {
        ParaStyle* style = paraStyle(type);
        if (readDefStyle(type, style))
            continue;
        style->setDefaults(type);
        writeDefStyle(*style);
    }
}
