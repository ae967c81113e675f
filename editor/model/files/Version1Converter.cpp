/*
 * Rewrites a version 2.0 document tree in place into the version 1.0 shape. run first finds the
 * root, info, body and the three layer information elements, and the private methods then work on
 * these shared fields. The order of its steps matters: moveRunningLines puts the header and footer
 * elements into the layer information, and lowerPlines then counts them there. The lookup and
 * attribute helpers accept a null element, so a document lacking an optional part passes through
 * without a check at each call. Nodes taken out of the tree are deleted on the spot.
 */
#include "editor/model/files/Version1Converter.h"

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// Both tables and layerInfos share one index, so kinfo goes with k, hinfo with h and binfo with b.
const char* const kLayerInfoNames[3] = {"kinfo", "hinfo", "binfo"};
const char* const kLayerNames[3] = {"k", "h", "b"};

bool named(const KBL::Node* n, const char* name) {
    return n && n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName()->equals(name);
}

KBL::Element* firstNamed(const KBL::Node* parent, const char* name) {
    for (KBL::Node* n = parent ? parent->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (named(n, name))
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

KBL::Element* nextNamed(const KBL::Node* after, const char* name) {
    for (KBL::Node* n = after->getNextSibling(); n; n = n->getNextSibling())
        if (named(n, name))
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

// A missing element, a missing attribute and an empty one all read as the empty string, so callers
// test only for that.
std::string value(const KBL::Element* e, const char* name) {
    if (!e)
        return std::string();
    const KBL::TString<char>* v = e->getAttribute(name);
    return v ? std::string(v->data(), v->length()) : std::string();
}

void set(KBL::Element* e, const char* name, const std::string& v) {
    if (e)
        e->setAttribute(name, v.c_str());
}

void remove(KBL::Element* e, const char* name) {
    if (e && e->getAttributeNode(KBL::TString<char>(name)))
        e->removeAttribute(KBL::TString<char>(name));
}

// removeChild only unlinks the node; deleting it is left to the caller.
void removeChildNamed(KBL::Node* parent, const char* name) {
    if (KBL::Element* e = firstNamed(parent, name))
        delete parent->removeChild(e);
}

unsigned toUnsigned(const std::string& s) {
    return KBL::TString<char>(s.c_str()).toUInt();
}

std::string decimal(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}

// Version 1.0 knows the page number only on the left or the right.
std::string oldPageNum(const std::string& v) {
    // An absent page number becomes "right"; a value not listed here passes through unchanged.
    if (v.empty() || v == "right-down" || v == "right-moku")
        return "right";
    if (v == "left-down" || v == "left-moku")
        return "left";
    return v;
}

} // namespace

void Version1Converter::run() {
    root = static_cast<KBL::Element*>(dom->getFirstElementChild());
    if (!root)
        return;
    info = firstNamed(root, "info");
    body = firstNamed(root, "body");
    // The version 1.0 loader finds its running lines on all three layer
    // information elements; a later document may lack one.
    for (int layer = 2; layer >= 0; --layer) {
        // Going from the last layer to the first means the following element already exists when a
        // missing one is placed: a new hinfo goes before binfo, and a new binfo goes at the end of
        // info.
        layerInfos[layer] = firstNamed(info, kLayerInfoNames[layer]);
        if (!layerInfos[layer] && info) {
            layerInfos[layer] = dom->createElement(kLayerInfoNames[layer]);
            KBL::Node* next = layer < 2 ? layerInfos[layer + 1] : nullptr;
            if (next)
                info->insertBefore(layerInfos[layer], next);
            else
                info->appendChild(layerInfos[layer]);
        }
    }

    // Version 1.0 is told by its identifier, so a document without a type
    // declaration gets the old one.
    if (KBL::DocumentType* type = dom->getDoctype()) {
        // A type without a parent is not yet in the tree, so it is named and put ahead of the
        // root. The identifier below is set either way.
        if (!type->getParentNode()) {
            type->setNodeName(KBL::TString<char>("vorel"));
            dom->insertBefore(type, root);
        }
        KBL::TString<char> id("vorel.dtd");
        type->setSystemId(&id);
    }
    set(root, "ver", "1.0");
    remove(root, "v5beta");
    removeChildNamed(info, "property");
    removeChildNamed(info, "defstyle");

    // Both values are read before they leave body, since each layer gets its own copy; 1 and 8
    // stand in when they are absent.
    std::string startpage = value(body, "startpage");
    std::string tab = value(body, "tab");
    for (KBL::Element* e : layerInfos) {
        set(e, "startpage", startpage.empty() ? "1" : startpage);
        set(e, "tab", tab.empty() ? "8" : tab);
    }
    remove(body, "startpage");
    remove(body, "tab");

    moveRunningLines("header");
    moveRunningLines("footer");
    lowerPlines();
    for (KBL::Element* e : layerInfos)
        for (const char* n : {"lbind", "lhind", "pind"})
            set(e, n, "0");

    // The undo history is emptied, and its pointer goes back to 0 so that it does not point at a
    // removed step.
    KBL::Element* undo = firstNamed(root, "undo");
    set(firstNamed(undo, "undoinfo"), "ptr", "0");
    if (KBL::Element* undoBody = firstNamed(undo, "undobody"))
        while (KBL::Node* child = undoBody->getFirstChild())
            delete undoBody->removeChild(child);

    moveParagraphAttributes();

    // The fold attributes are taken from binfo alone; the other two layers keep theirs.
    for (const char* n : {"fold1", "fold2", "fold3", "foldpat1", "foldpat2", "foldpat3", "foldpage"})
        remove(layerInfos[2], n);
}

// Only the global running line survives, as a child of each layer's
// information element. The version 1.0 loader requires the element, so a
// document without a global line gets an empty one.
void Version1Converter::moveRunningLines(const char* container) {
    KBL::Element* lines = firstNamed(root, container);
    KBL::Element* global = nullptr;
    // The first paragraph whose page is "global" wins; the others go away with the container.
    for (KBL::Element* p = firstNamed(lines, "para"); p; p = nextNamed(p, "para"))
        if (value(p, "page") == "global") {
            global = p;
            break;
        }
    for (int layer = 0; layer < 3; ++layer) {
        if (!layerInfos[layer])
            continue;
        KBL::Element* line = dom->createElement(container);
        layerInfos[layer]->appendChild(line);
        if (!global)
            continue;
        // When the global line lacks this layer's element, source is null: the page number becomes
        // "right", show stays unset and the text is empty.
        KBL::Element* source = firstNamed(global, kLayerNames[layer]);
        set(line, "pagenum", oldPageNum(value(source, "pagenum")));
        std::string show = value(source, "show");
        if (!show.empty())
            set(line, "show", show);
        // Both branches give a heap string, because it is deleted below whichever way it came.
        KBL::TString<char>* text = source ? source->getText() : new KBL::TString<char>();
        line->appendChild(dom->createTextNode(text));
        delete text;
    }
    // This waits until all layers are done, since global and source point into this subtree.
    if (lines)
        delete root->removeChild(lines);
}

// Version 1.0 counts only the body lines of a page.
void Version1Converter::lowerPlines() {
    for (KBL::Element* e : layerInfos) {
        if (!e)
            continue;
        int plines = KBL::TString<char>(value(e, "plines").c_str()).toInt();
        int lowered = plines;
        // With plines 22, a shown header and a shown footer lower it to 20. Lines whose show is
        // not "yes" take nothing off.
        for (const char* n : {"header", "footer"})
            for (KBL::Element* line = firstNamed(e, n); line; line = nextNamed(line, n))
                if (value(line, "show") == "yes")
                    --lowered;
        if (lowered != plines)
            set(e, "plines", decimal(lowered));
    }
}

void Version1Converter::moveParagraphAttributes() {
    for (KBL::Element* p = firstNamed(body, "para"); p; p = nextNamed(p, "para"))
        remove(p, "id");
    for (KBL::Element* p = firstNamed(body, "para"); p; p = nextNamed(p, "para")) {
        std::string pind = value(p, "pind");
        std::string lhind = value(p, "lhind");
        for (const char* layerName : kLayerNames) {
            KBL::Element* e = firstNamed(p, layerName);
            if (!e)
                continue;
            // The old first-line indent counts from the other lines' indent.
            if (!pind.empty()) {
                // An indent of 4 over a rest of 2 becomes 2. A first line further left, say 2
                // against 4, becomes 0, as the unsigned difference would wrap round.
                unsigned first = toUnsigned(pind), rest = toUnsigned(lhind);
                set(e, "pind", decimal(first > rest ? static_cast<int>(first - rest) : 0));
            }
            // Empty values are not copied, so what the layer element already has stays.
            for (const char* n : {"lhind", "lbind", "tab", "newpage"}) {
                std::string v = value(p, n);
                if (!v.empty())
                    set(e, n, v);
            }
        }
        // The paragraph's attributes go only after every layer has read them. style, intro, tag
        // and refid are dropped without a copy.
        for (const char* n : {"pind", "lhind", "lbind", "tab", "newpage", "style", "intro", "tag", "refid"})
            remove(p, n);
    }
}
