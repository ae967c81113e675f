/*
 * Parses a structured-text XML file, checks its shape and turns its parts into paragraphs and
 * properties of a document. read() loads the bytes and hands them to readBytes(), which keeps the
 * parsed tree and sets pointers to three of its elements. convertSbtifBody and importSbtifInfo
 * work from those pointers, so the reader must outlive both calls. Inline markup is flattened into
 * Shift-JIS text by two functions that call each other. resolveSbtifLinks runs last, because it
 * needs the identifiers the body conversion left on the paragraphs and then removes them.
 */
#include "editor/formats/SbtifReader.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/formats/ImportParagraphs.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/tree/ParaStyle.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/Exception.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/Modules.h"
#include "kbl/base/Node.h"
#include "kbl/base/XMLReader.h"

#include <cstring>

// The position is the property number: importSbtifInfo puts the text of entry i into property i,
// so "dc:title" fills 0 and "dcq:modified" fills 17. Reordering the list would move texts to other
// properties.
const char* const kSbtifInfoNames[18] = {
    "dc:title",     "dc:creator", "dc:subject",  "dc:description", "dc:publisher", "dc:contributor",
    "dc:date",      "dc:type",    "dc:format",   "dc:identifier",  "dc:source",    "dc:language",
    "dc:relation",  "dc:coverage", "dc:rights",  "dcq:created",    "dcq:issued",   "dcq:modified"};

namespace {

// Nesting deeper than this is not followed: the conversion recurses, and a
// hostile file must not exhaust the stack.
const int kMaxInlineDepth = 200;

// The node type is tested first, so callers may pass text nodes too, and a match can be cast to
// Element.
bool named(const KBL::Node* n, const char* name) {
    return n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName()->equals(name);
}

// Looks at direct children only and returns the first match; later elements of the same name are
// ignored.
KBL::Element* childNamed(const KBL::Node* parent, const char* name) {
    for (KBL::Node* c = parent->getFirstChild(); c; c = c->getNextSibling())
        if (named(c, name))
            return static_cast<KBL::Element*>(c);
    return nullptr;
}

std::string valueOf(const KBL::TString<char>& s) { return std::string(s.data(), s.length()); }

// The attribute's value, or null when the element has none.
const KBL::TString<char>* attribute(const KBL::Node* e, const char* name) {
    // The cast is unchecked, so the node must be an element.
    const KBL::Element* el = static_cast<const KBL::Element*>(e);
    // Asking for the node first tells an absent attribute from an empty one: intro="" gives an
    // empty string, while no intro gives null and lets the caller choose a default.
    if (!el->getAttributeNode(KBL::TString<char>(name)))
        return nullptr;
    return el->getAttribute(name);
}

// Text inside nested elements is left out.
std::string directText(const KBL::Node* e) {
    std::string out;
    for (KBL::Node* c = e->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            out += valueOf(c->getNodeValue());
    return out;
}

void convertInline(const KBL::Node* e, std::string* out, int depth);

// Text is copied, elements go through convertInline one level deeper, and other node types are
// skipped.
void convertChildren(const KBL::Node* e, std::string* out, int depth) {
    bool firstCell = true;
    for (KBL::Node* c = e->getFirstChild(); c; c = c->getNextSibling()) {
        unsigned short t = c->getNodeType();
        if (t == KBL::Node::TEXT_NODE) {
            *out += valueOf(c->getNodeValue());
        } else if (t == KBL::Node::ELEMENT_NODE) {
            // The tab goes before each cell but the first of this parent, even when a cell is
            // empty: cells "A", "" and "B" give A, two tabs, B.
            if (named(c, "th") || named(c, "td")) {
                if (!firstCell)
                    *out += '\t';
                firstCell = false;
            }
            convertInline(c, out, depth + 1);
        }
    }
}

// The brackets an emphasis of the type is put between; null for none.
void emphasisBrackets(const KBL::TString<char>* type, const char** open, const char** close) {
    *open = *close = nullptr;
    // Both brackets are null by now, so an `em` without a type, or with one not listed below,
    // passes its content on without brackets.
    if (!type)
        return;
    if (type->equals("italic") || type->equals("other") || type->equals("strike")) {
        *open = "\x81\x73"; // 《
        *close = "\x81\x74"; // 》
    } else if (type->equals("bold") || type->equals("color")) {
        *open = "\x81\x79"; // 【
        *close = "\x81\x7A"; // 】
    } else if (type->equals("under") || type->equals("font")) {
        *open = "\x81\x6B"; // 〔
        *close = "\x81\x6C"; // 〕
    }
}

// Appends the text of one element. An element not named here is dropped with all its content. The
// body conversion starts at depth 0 and each child element adds one, so an element at level 200 is
// still converted and one at level 201 is left out.
void convertInline(const KBL::Node* e, std::string* out, int depth) {
    if (depth > kMaxInlineDepth)
        return;
    if (named(e, "em")) {
        const char* open;
        const char* close;
        emphasisBrackets(attribute(e, "type"), &open, &close);
        if (open)
            *out += open;
        convertChildren(e, out, depth);
        if (close)
            *out += close;
    } else if (named(e, "a") || named(e, "th") || named(e, "td") || named(e, "annotation") || named(e, "footnote") ||
               named(e, "blockquote")) {
        convertChildren(e, out, depth);
    } else if (named(e, "ruby")) {
        // Only the `rt` children count, so the base text is replaced by its reading: a ruby with
        // the reading かんじ gives カンジ. The reading is collected apart so that the katakana change
        // touches nothing else in `out`.
        for (KBL::Node* c = e->getFirstChild(); c; c = c->getNextSibling())
            if (named(c, "rt")) {
                std::string reading;
                convertChildren(c, &reading, depth + 1);
                *out += hiraganaToKatakana(reading);
            }
    }
}

int styleTypeOf(const KBL::TString<char>* type) {
    return type ? ParaStyle::typeOfXmlName(*type) : static_cast<int>(ParaStyle::None);
}

// "1 ", "2 ", "3 ": the intro of a list item that names none.
const char* const kListIntros[3] = {"1 ", "2 ", "3 "};

// Anything but plain digits gives 0: "12" is 12, while "", "-1" and "12a" are 0. The limit is
// tested after each digit, so v is at most 999999999 before the test and cannot overflow;
// "100000000" gives 0.
int decimalOrZero(const KBL::TString<char>& s) {
    unsigned v = 0;
    if (s.length() == 0)
        return 0;
    for (unsigned i = 0; i < s.length(); ++i) {
        char c = s.data()[i];
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > 99999999u)
            return 0;
    }
    return static_cast<int>(v);
}

KBL::Element* makeParagraph(Document& doc, KBL::Element* before, const std::string& text, const ParaStyle& style,
                            const ParaStyle& typeStyle) {
    KBL::TString<char> t(text.data(), static_cast<unsigned>(text.size()));
    return addImportedParagraph(doc.editor(0), before, t, style, typeStyle);
}

} // namespace

SbtifReader::~SbtifReader() { drop(); }

// The three element pointers lead into the document's tree, so they are cleared together with it.
// Calling this with nothing loaded does nothing harmful, since deleting null is allowed.
void SbtifReader::drop() {
    delete document;
    document = nullptr;
    info = header = body = nullptr;
}

int SbtifReader::read(const PathString& path) {
    // Dropping first means that a failed read leaves no tree of an earlier file behind.
    drop();
    if (path.length() == 0)
        return NoPath;
    std::string bytes;
    FileSystem::File file;
    if (!file.openForReading(path))
        return CannotOpen;
    char block[1 << 14];
    unsigned got = 0;
    while (file.read(block, sizeof block, &got) && got)
        bytes.append(block, got);
    return readBytes(bytes);
}

int SbtifReader::readBytes(const std::string& bytes) {
    drop();
    KBL::initializeModules();
    KBL::FixedMemIFlow in(bytes.data(), static_cast<unsigned>(bytes.size()));
    KBL::TString<char> base;
    // A parser exception and a null result both end as NotXml.
    try {
        document = KBL::XMLReader::parseDocument(&in, &base, nullptr, nullptr, nullptr, 100);
    } catch (const KBL::IOException&) {
        document = nullptr;
    }
    if (!document)
        return NotXml;
    KBL::Node* root = document->getFirstElementChild();
    if (root && named(root, "sbtif")) {
        info = childNamed(root, "info");
        header = childNamed(root, "header");
        body = childNamed(root, "body");
    }
    // All three must be direct children of the root. `header` is required although the conversion
    // takes nothing from it.
    if (!info || !header || !body) {
        drop();
        return NotSbtif;
    }
    return Read;
}

std::string hiraganaToKatakana(const std::string& text) {
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        // Half-width katakana, A1 to DF, are single bytes and fall outside both ranges, so they
        // are copied unchanged.
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead) {
            out += static_cast<char>(c);
            continue;
        }
        if (i + 1 >= n)
            break;
        unsigned code = (static_cast<unsigned>(c) << 8) | p[i + 1];
        // ぁ (82 9F) to ん (82 F1) except the small ゎ (82 EC); katakana
        // runs from ァ (83 40) and skips 83 7F, which is no trail byte.
        if (code >= 0x829F && code <= 0x82F1 && code != 0x82EC) {
            // か is 82 A9, ten places after ぁ, and becomes 83 4A. む is 82 DE, 3F places on, which
            // lands on 83 7F and is moved up to 83 80; ん ends at 83 93.
            unsigned k = 0x8340 + (code - 0x829F);
            if (k >= 0x837F)
                ++k;
            code = k;
        }
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        // Steps over the trail byte, which could otherwise be taken for a lead byte or a single
        // character.
        ++i;
    }
    return out;
}

bool convertSbtifBody(Document& doc, const SbtifReader& reader, KBL::Element* before) {
    if (!reader.body)
        return false;
    DocumentModel& m = *doc.model();
    bool made = false;
    for (KBL::Node* c = reader.body->getFirstChild(); c; c = c->getNextSibling()) {
        if (named(c, "para")) {
            // A paragraph without a type gets the style of ParaStyle::None.
            int type = styleTypeOf(attribute(c, "type"));
            ParaStyle typeStyle = importStyleOfType(m, type);
            ParaStyle style = typeStyle;
            // The index into kListIntros relies on Li1 to Li3 being consecutive values. The
            // changes go into `style` only; `typeStyle` stays as the unchanged style of the type,
            // and both are passed on.
            if (type >= ParaStyle::Li1 && type <= ParaStyle::Li3) {
                const KBL::TString<char>* intro = attribute(c, "intro");
                if (intro)
                    style.intro.assign(*intro);
                else
                    style.intro.assign(kListIntros[type - ParaStyle::Li1]);
                // The numbering restarts whenever the attribute is present, even if its value is
                // no number; startnum="3a" restarts at 0.
                if (const KBL::TString<char>* start = attribute(c, "startnum")) {
                    style.startnum = decimalOrZero(*start);
                    style.restart = 1;
                }
            }
            std::string text;
            convertChildren(c, &text, 0);
            KBL::Element* para = makeParagraph(doc, before, text, style, typeStyle);
            if (!para)
                continue;
            made = true;
            // The file's own identifier is parked on the paragraph, because a link may point to a
            // paragraph that is made later.
            if (const KBL::TString<char>* id = attribute(c, "id"))
                para->setAttribute(KBL::TString<char>("sbtif_id"), id);
            if (type == ParaStyle::Index)
                if (const KBL::TString<char>* idref = attribute(c, "idref"))
                    para->setAttribute(KBL::TString<char>("sbtif_idref"), idref);
        } else if (named(c, "table")) {
            ParaStyle none = importStyleOfType(m, ParaStyle::None);
            // Only `tr` elements directly under the table count. Each becomes one paragraph
            // without a type, its cells separated by the tabs convertChildren puts in.
            for (KBL::Node* row = c->getFirstChild(); row; row = row->getNextSibling()) {
                if (!named(row, "tr"))
                    continue;
                std::string text;
                convertChildren(row, &text, 0);
                if (makeParagraph(doc, before, text, none, none))
                    made = true;
            }
        }
    }
    return made;
}

void importSbtifInfo(Document& doc, const SbtifReader& reader) {
    if (!reader.info)
        return;
    DocumentModel& m = *doc.model();
    for (int i = 0; i < 18; ++i) {
        KBL::Element* e = childNamed(reader.info, kSbtifInfoNames[i]);
        if (!e)
            continue;
        // An element that is present but empty clears the property, while a missing element leaves
        // it as it was.
        std::string text = directText(e);
        if (KBL::TString<char>* value = m.propertyValue(i))
            value->assign(text.data(), static_cast<unsigned>(text.size()));
    }
}

void resolveSbtifLinks(Document& doc) {
    DocumentModel& m = *doc.model();
    KBL::TString<char> idName("sbtif_id");
    KBL::TString<char> idrefName("sbtif_idref");
    KBL::Element* body = m.bodyElement();
    if (!body)
        return;
    // The links are resolved in a pass of their own. Removing identifiers in the same loop would
    // lose the target of an index paragraph that points back to an earlier one.
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        if (!m.attrValue(p, ModelName::style)->equals("index") || !p->getAttributeNode(idrefName))
            continue;
        KBL::TString<char> wanted(*p->getAttribute(idrefName));
        KBL::Element* target = m.findParaBySbtifId(wanted.cStr());
        // A link whose target is not found, or has no id, gets no refid.
        if (target && m.hasAttr(target, ModelName::id))
            m.setAttr(p, ModelName::refid, *m.attrValue(target, ModelName::id));
    }
    // This pass covers paragraphs of all styles, since `sbtif_id` can be on any of them.
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        if (p->getAttributeNode(idName))
            p->removeAttribute(idName);
        if (p->getAttributeNode(idrefName))
            p->removeAttribute(idrefName);
    }
}
