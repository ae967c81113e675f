// Random trees written by the writer must read back: xmllint (libxml2)
// accepts each one, and its canonical form equals the form this test derives
// from the tree itself. A third of the trees hold Shift_JIS text, as the
// editor's documents do, trail bytes of 0x5C included. Native only: it runs
// the xmllint program and converts with the C library's iconv.

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/DtdElement.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/ProcessingInstruction.h"
#include "kbl/base/XMLDecl.h"
#include "kbl/tests/XMLTestFlow.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace KBL;

namespace {

String B(const std::string& s) { return String(s.data(), static_cast<unsigned>(s.size())); }
std::string str(const TSubString<char>& s) { return std::string(s.data(), s.length()); }

// Element and attribute names, UTF-8 Japanese among them; none starts with
// "xml", which would make it a namespace declaration or reserved name.
const char* const kElementNames[] = {"p", "layer", "run", "E", "x-y", "n.1", "_u",
                                     "\xe6\xae\xb5\xe8\x90\xbd" /* 段落 */};
const char* const kAttributeNames[] = {"a", "b", "id", "Z", "long-name", "k.2", "_v",
                                       "\xe5\xb1\x9e\xe6\x80\xa7" /* 属性 */,
                                       "\xe3\x81\x8b" /* か */};
const char* const kTargets[] = {"pi", "style", "go-on", "\xe5\x87\xa6" /* 処 */};

// Pieces of character data: markup characters, the sequences that end
// comments, CDATA sections and processing instructions, white space of all
// kinds, kana, kanji and braille ASCII.
const char* const kPieces[] = {
    "a", "Z", "0", " ", "  ", "\t", "\n", "\r\n", "\r", "<", ">", "&", "'", "\"", "&amp;",
    "]]>", "]]", "]", "--", "-", "?>", "?", "<!--", "<![CDATA[",
    "\xe3\x81\x82\xe3\x81\x84" /* あい */, "\xe6\x97\xa5\xe6\x9c\xac" /* 日本 */,
    "\xe3\x82\xab\xe3\x83\x8a" /* カナ */, "#ab;1", "@:^", "\xe2\xa0\x81" /* ⠁ */,
    // In Shift_JIS these end in the byte of the reverse solidus.
    "\xe3\x82\xbd\xe8\xa1\xa8\xe8\x83\xbd" /* ソ表能 */,
};
const char kBrailleCell[] = "\xe2\xa0\x81"; // not in Shift_JIS

// Converts between encodings with the C library; false when a character
// has no counterpart.
bool convert(const std::string& in, const char* to, const char* from, std::string* out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = &result[0];
    size_t dstLeft = result.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return false;
    result.resize(result.size() - dstLeft);
    *out = result;
    return true;
}

// The tree holds text in the document's encoding: UTF-8, or Shift_JIS as in
// the editor's own files.
struct Encoding {
    bool sjis;
    std::string encode(const std::string& utf8) const {
        std::string out = utf8;
        if (sjis && !convert(utf8, "SHIFT_JIS", "UTF-8", &out))
            ADD_FAILURE() << "no Shift_JIS form for " << utf8;
        return out;
    }
    std::string decode(const std::string& text) const {
        std::string out = text;
        if (sjis && !convert(text, "UTF-8", "SHIFT_JIS", &out))
            ADD_FAILURE() << "not Shift_JIS: " << text;
        return out;
    }
};

class Generator {
public:
    Generator(unsigned seed, Encoding e) : rng(seed), enc(e) {}

    unsigned below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); }
    template <class T, size_t N> T pick(T (&table)[N]) { return table[below(N)]; }

    std::string data(unsigned maxPieces) {
        std::string s;
        for (unsigned i = below(maxPieces + 1); i > 0; --i) {
            const char* piece = pick(kPieces);
            if (!(enc.sjis && std::strcmp(piece, kBrailleCell) == 0))
                s += piece;
        }
        return enc.encode(s);
    }

    Node* leaf(Document& doc) {
        std::string d = data(6);
        String v = B(d);
        switch (below(5)) {
        case 0:
            return new CDATASection(&doc, &v);
        case 1:
            return doc.createComment(&v);
        case 2: {
            String t = B(enc.encode(pick(kTargets)));
            return new ProcessingInstruction(&doc, &t, &v);
        }
        default:
            return doc.createTextNode(&v);
        }
    }

    Element* element(Document& doc, unsigned depth) {
        Element* e = doc.createElement(enc.encode(pick(kElementNames)).c_str());
        for (unsigned i = below(4); i > 0; --i)
            e->setAttribute(enc.encode(pick(kAttributeNames)).c_str(), data(4).c_str());
        if (depth == 0)
            return e;
        for (unsigned i = below(6); i > 0; --i) {
            if (below(3) == 0)
                e->appendChild(element(doc, depth - 1));
            else
                e->appendChild(leaf(doc));
        }
        return e;
    }

    // Comments and processing instructions around the root.
    Node* prologItem(Document& doc) {
        String v = B(data(4));
        if (below(2)) {
            String t = B(enc.encode(pick(kTargets)));
            return new ProcessingInstruction(&doc, &t, &v);
        }
        return doc.createComment(&v);
    }

    std::mt19937 rng;
    Encoding enc;
};

void declAttr(Document& doc, const char* name, const char* value) {
    Attr* a = doc.createAttribute(name);
    a->setValue(String(value));
    doc.getXMLDecl()->getAttributes()->setNamedItem(a);
}

// A document type whose internal subset holds every kind of declaration.
// Its attribute definitions are for an element type that the body never
// uses, so that no default attribute reaches the canonical form.
void addDocumentType(Document& doc, const char* rootName, const Encoding& enc) {
    DocumentType* dt = doc.getDoctype();
    dt->setNodeName(String(rootName));
    auto name = [](const char* s) { return String(s); };
    String n1 = name("decl-only");
    DtdElement* e = new DtdElement(&doc, &n1);
    e->contentModel.kind = DtdECUnit::SEQUENCE;
    DtdECUnit* a = new DtdECUnit(&doc, DtdECUnit::NAME);
    a->setName(name("a"));
    DtdECUnit* choice = new DtdECUnit(&doc, DtdECUnit::CHOICE | DtdECUnit::ZERO_OR_MORE);
    DtdECUnit* b = new DtdECUnit(&doc, DtdECUnit::NAME | DtdECUnit::OPTIONAL);
    b->setName(name("b"));
    DtdECUnit* c = new DtdECUnit(&doc, DtdECUnit::NAME);
    c->setName(name("c"));
    choice->addChild(b);
    choice->addChild(c);
    e->contentModel.addChild(a);
    e->contentModel.addChild(choice);
    dt->addElementDecl(e, true);
    String n2 = name("mixed");
    DtdElement* m = new DtdElement(&doc, &n2);
    m->contentModel.kind = DtdECUnit::MIXED;
    m->contentModel.addChild(new DtdECUnit(&doc, DtdECUnit::PCDATA));
    DtdECUnit* mn = new DtdECUnit(&doc, DtdECUnit::NAME);
    mn->setName(name("a"));
    m->contentModel.addChild(mn);
    dt->addElementDecl(m, true);
    struct Def { const char* name; int type; int kind; const char* value; };
    const Def defs[] = {
        {"k", DtdAttlist::CDATA, DtdAttlist::DEFAULT, "<&\"'>"},
        {"n", DtdAttlist::ENUMERATION, DtdAttlist::IMPLIED, nullptr},
        {"f", DtdAttlist::NMTOKEN, DtdAttlist::FIXED, "tok"},
        {"r", DtdAttlist::IDREF, DtdAttlist::REQUIRED, nullptr},
    };
    for (size_t i = 0; i < 4; ++i) {
        String an(defs[i].name);
        DtdAttlist* d = new DtdAttlist(&doc, &an);
        d->attributeType = defs[i].type;
        d->defaultKind = defs[i].kind;
        if (defs[i].value)
            d->setDefaultValue(String(defs[i].value));
        if (defs[i].type == DtdAttlist::ENUMERATION) {
            d->addValue(name("x"));
            d->addValue(name("y"));
        }
        d->firstOfDeclaration = i == 0;
        d->lastOfDeclaration = i == 3;
        e->appendChild(d);
        dt->addDeclaration(d);
    }
    String n3 = name("ent");
    Entity* ent = new Entity(&doc, &n3);
    ent->setLiteralValue(B(enc.encode("a<b>&'\" \xe3\x81\x82")));
    dt->addEntity(ent, true);
    String n4 = name("pe");
    DtdPEntity* pe = new DtdPEntity(&doc, &n4);
    pe->setNodeValue("<!ELEMENT q ANY>");
    dt->addParameterEntity(pe, true);
    String n5 = name("gif");
    Notation* note = new Notation(&doc, &n5);
    String pub("-//X//NOTATION GIF//EN");
    note->setPublicId(&pub);
    dt->addNotation(note, true);
    String ws(" ");
    dt->appendChild(doc.createTextNode(&ws));
    dt->addDeclaration(dt->getLastChild());
    String cm(" subset -- comment ");
    dt->appendChild(doc.createComment(&cm));
    dt->addDeclaration(dt->getLastChild());
    doc.appendChild(dt);
}

// --- The canonical form expected from the tree ---------------------------

// What a reader makes of line ends: CR LF and CR alone become LF.
std::string lineEnds(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string canonicalText(const std::string& raw) {
    std::string out;
    for (char c : lineEnds(raw)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Attribute values are read with tab and line feed as spaces.
std::string canonicalAttribute(const std::string& raw) {
    std::string out;
    for (char c : lineEnds(raw)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\t':
        case '\n': out += ' '; break;
        default: out += c;
        }
    }
    return out;
}

// A comment cannot hold "--" or end in "-": the writer puts a space after
// such a dash.
std::string expectedComment(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        out += raw[i];
        if (raw[i] == '-' && (i + 1 == raw.size() || raw[i + 1] == '-'))
            out += ' ';
    }
    return lineEnds(out);
}

// "?>" in PI data gets a space after "?"; a reader drops the white space
// that separates the data from the target.
std::string expectedPIData(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        out += raw[i];
        if (raw[i] == '?' && i + 1 < raw.size() && raw[i + 1] == '>')
            out += ' ';
    }
    out = lineEnds(out);
    size_t start = out.find_first_not_of(" \t\n");
    return start == std::string::npos ? std::string() : out.substr(start);
}

std::string canonical(Node* n, const Encoding& enc) {
    const std::string value = enc.decode(str(n->getNodeValue()));
    switch (n->getNodeType()) {
    case Node::TEXT_NODE:
    case Node::CDATA_SECTION_NODE:
        return canonicalText(value);
    case Node::COMMENT_NODE:
        return "<!--" + expectedComment(value) + "-->";
    case Node::PROCESSING_INSTRUCTION_NODE: {
        std::string data = expectedPIData(value);
        return "<?" + enc.decode(str(*n->getNodeName())) + (data.empty() ? "" : " " + data) +
               "?>";
    }
    case Node::ELEMENT_NODE: {
        std::string name = enc.decode(str(*n->getNodeName()));
        std::vector<std::pair<std::string, std::string>> attrs;
        NamedNodeMap* map = n->getAttributes();
        for (unsigned i = 0; i < map->getLength(); ++i)
            attrs.emplace_back(enc.decode(str(*map->item(i)->getNodeName())),
                               enc.decode(str(map->item(i)->getNodeValue())));
        // Canonical order compares names as unsigned bytes.
        std::sort(attrs.begin(), attrs.end());
        std::string out = "<" + name;
        for (auto& a : attrs)
            out += " " + a.first + "=\"" + canonicalAttribute(a.second) + "\"";
        out += ">";
        for (Node* c = n->getFirstChild(); c; c = c->getNextSibling())
            out += canonical(c, enc);
        return out + "</" + name + ">";
    }
    default:
        return "";
    }
}

std::string canonicalDocument(Document& doc, const Encoding& enc) {
    std::string out;
    bool afterRoot = false;
    for (Node* n = doc.getFirstChild(); n; n = n->getNextSibling()) {
        unsigned short t = n->getNodeType();
        if (t == Node::XML_DECL_NODE || t == Node::DOCUMENT_TYPE_NODE)
            continue;
        if (t == Node::ELEMENT_NODE) {
            out += canonical(n, enc);
            afterRoot = true;
        } else if (afterRoot) {
            out += "\n" + canonical(n, enc);
        } else {
            out += canonical(n, enc) + "\n";
        }
    }
    return out;
}

// --- Running xmllint -----------------------------------------------------

struct Outcome {
    int status;
    std::string out;
};

Outcome run(const std::string& command) {
    Outcome r{-1, std::string()};
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/kbl-xmlwriter-XXXXXX";
        const char* d = mkdtemp(tmpl);
        path = d ? d : "";
    }
    ~TempDir() {
        if (!path.empty())
            run("rm -rf '" + path + "'");
    }
    std::string path;
};

} // namespace

TEST(XMLOutputterReadBack, RandomTreesAreWellFormedAndCanonicallyEqual) {
    ASSERT_EQ(run("xmllint --version >/dev/null 2>&1").status, 0)
        << "xmllint (libxml2-utils) is needed for this test";
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const unsigned kTrees = 120;
    unsigned failures = 0;
    for (unsigned seed = 1; seed <= kTrees && failures < 5; ++seed) {
        // Every third tree is in Shift_JIS, as the editor's documents are.
        const Encoding enc{seed % 3 == 0};
        Generator gen(seed, enc);
        Document doc;
        declAttr(doc, "version", "1.0");
        if (enc.sjis)
            declAttr(doc, "encoding", "Shift_JIS");
        else if (gen.below(2))
            declAttr(doc, "encoding", "UTF-8");
        if (gen.below(4) == 0)
            declAttr(doc, "standalone", "yes");
        Element* root = gen.element(doc, 1 + gen.below(4));
        if (gen.below(4) == 0)
            addDocumentType(doc, str(*root->getNodeName()).c_str(), enc);
        for (unsigned i = gen.below(3); i > 0; --i)
            doc.appendChild(gen.prologItem(doc));
        doc.appendChild(root);
        for (unsigned i = gen.below(3); i > 0; --i)
            doc.appendChild(gen.prologItem(doc));

        CollectingOFlow flow;
        doc.writeTo(&flow);
        std::string file = dir.path + "/t" + std::to_string(seed) + ".xml";
        std::ofstream(file, std::ios::binary) << flow.text;

        Outcome check = run("xmllint --noout '" + file + "' 2>&1");
        Outcome c14n = run("xmllint --c14n '" + file + "' 2>&1");
        std::string expected = canonicalDocument(doc, enc);
        if (check.status != 0 || c14n.status != 0 || c14n.out != expected) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << "\nwritten:  " << flow.text
                          << "\nxmllint:  " << check.out << "\nc14n:     " << c14n.out
                          << "\nexpected: " << expected;
        }
    }
}
