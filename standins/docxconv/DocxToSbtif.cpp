/*
 * Converts a DOCX file held in memory into structured text. The bytes pass through three stages:
 * the main document part is found in the ZIP container and unpacked, parsed into a node tree, and
 * the children of its body are written out one by one as paragraphs or tables. Failure at any
 * stage is reported as false, and the caller's result string is replaced only after the whole
 * conversion has succeeded.
 */
#include "standins/docxconv/DocxToSbtif.h"

#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/Exception.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/Modules.h"
#include "kbl/base/Node.h"
#include "kbl/base/XMLReader.h"

#include <zlib.h>

#include <cstring>
#include <memory>

namespace {

// Little-endian and without a bounds check: the caller must make sure that both bytes exist. The
// casts keep bytes above 0x7F from being sign-extended.
unsigned get16(const std::string& s, size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned>(static_cast<unsigned char>(s[at + 1])) << 8;
}

// The bytes 50 4B 03 04 give 0x04034b50.
unsigned long get32(const std::string& s, size_t at) {
    return get16(s, at) | static_cast<unsigned long>(get16(s, at + 2)) << 16;
}

bool inflateRaw(const std::string& in, size_t at, size_t size, size_t expected, std::string* out) {
    out->assign(expected, '\0');
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate data, as ZIP members carry no zlib header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + at));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(&(*out)[0]);
    z.avail_out = static_cast<uInt>(expected);
    // Input and output are both complete buffers, so a single call with Z_FINISH must reach the
    // end of the stream.
    int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // A stream that ends early is rejected too, or the tail of out would keep its zero filling.
    return rc == Z_STREAM_END && z.total_out == expected;
}

// Compares the name with its prefix as written; the namespace behind the prefix is not looked up.
bool named(const KBL::Node* n, const char* name) {
    return n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName()->equals(name);
}

// Every w:t below the node, in document order.
void collectText(const KBL::Node* node, std::string* out) {
    for (KBL::Node* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        if (named(c, "w:t")) {
            for (KBL::Node* t = c->getFirstChild(); t; t = t->getNextSibling())
                if (t->getNodeType() == KBL::Node::TEXT_NODE)
                    out->append(t->getNodeValue().data(), t->getNodeValue().length());
        } else if (c->getNodeType() == KBL::Node::ELEMENT_NODE && !named(c, "w:pPr")) {
            // Descends through wrappers such as runs and hyperlinks, but skips paragraph
            // properties, which hold formatting rather than content.
            collectText(c, out);
        }
    }
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

KBL::Node* child(const KBL::Node* n, const char* name) {
    // Accepts a null parent, so lookups can be chained without checking each step.
    for (KBL::Node* c = n ? n->getFirstChild() : nullptr; c; c = c->getNextSibling())
        if (named(c, name))
            return c;
    return nullptr;
}

// Heading1 to Heading4 give h1 to h4, a numbered paragraph li1; "" for none.
std::string typeOf(const KBL::Node* p) {
    KBL::Node* pPr = child(p, "w:pPr");
    // The style is tried before the numbering: a numbered Heading2 paragraph gives h2, while one
    // with an unlisted style still falls through to the w:numPr test.
    if (KBL::Node* style = child(pPr, "w:pStyle")) {
        const KBL::TString<char>* v = static_cast<KBL::Element*>(style)->getAttribute("w:val");
        for (int level = 1; level <= 4; ++level)
            if (v && v->equals(("Heading" + std::to_string(level)).c_str()))
                return "h" + std::to_string(level);
        if (v && v->equals("ListParagraph"))
            return "li1";
    }
    if (child(pPr, "w:numPr"))
        return "li1";
    return std::string();
}

void convertParagraph(const KBL::Node* p, std::string* out) {
    std::string text;
    collectText(p, &text);
    std::string type = typeOf(p);
    *out += type.empty() ? "<para>" : "<para type=\"" + type + "\">";
    *out += escaped(text) + "</para>\r\n";
}

void convertTable(const KBL::Node* tbl, std::string* out) {
    *out += "<table>\r\n";
    for (KBL::Node* tr = tbl->getFirstChild(); tr; tr = tr->getNextSibling()) {
        if (!named(tr, "w:tr"))
            continue;
        *out += "<tr>";
        for (KBL::Node* tc = tr->getFirstChild(); tc; tc = tc->getNextSibling()) {
            if (!named(tc, "w:tc"))
                continue;
            std::string text;
            // Gathers the whole cell into one string, so its paragraphs follow each other without
            // a separator.
            collectText(tc, &text);
            *out += "<td>" + escaped(text) + "</td>";
        }
        *out += "</tr>\r\n";
    }
    *out += "</table>\r\n";
}

} // namespace

// Works from the back of the archive: the end record leads to the central directory, whose
// matching entry leads to the local header and the data. Returns false if the member is absent,
// damaged or packed by an unsupported method; out may have been changed by then.
bool readZipMember(const std::string& zip, const std::string& name, std::string* out) {
    // The end record lies within the last 64 KiB and 22 bytes.
    if (zip.size() < 22)
        return false;
    size_t end = std::string::npos;
    size_t lowest = zip.size() > 22 + 65535 ? zip.size() - 22 - 65535 : 0;
    // Runs from size - 22 down to lowest inclusive, so the record nearest the end wins. In a
    // 100-byte archive the first position tried is 78.
    for (size_t i = zip.size() - 22 + 1; i-- > lowest;)
        if (get32(zip, i) == 0x06054b50UL) {
            end = i;
            break;
        }
    if (end == std::string::npos)
        return false;
    size_t count = get16(zip, end + 10);
    size_t at = get32(zip, end + 16);
    for (size_t k = 0; k < count; ++k) {
        if (at + 46 > zip.size() || get32(zip, at) != 0x02014b50UL)
            return false;
        unsigned method = get16(zip, at + 10);
        // Sizes are taken from the central directory, because an archive written as a stream may
        // leave them zero in the local header.
        size_t packed = get32(zip, at + 20);
        size_t size = get32(zip, at + 24);
        size_t nameLength = get16(zip, at + 28);
        size_t extra = get16(zip, at + 30);
        size_t comment = get16(zip, at + 32);
        size_t local = get32(zip, at + 42);
        if (at + 46 + nameLength > zip.size())
            return false;
        if (zip.compare(at + 46, nameLength, name) == 0 && nameLength == name.size()) {
            if (local + 30 > zip.size() || get32(zip, local) != 0x04034b50UL)
                return false;
            // The name and extra lengths are read again from the local header, since its extra
            // field may differ from the central one. With local at 0, a 17-byte name and no extra
            // field, the data starts at 47.
            size_t data = local + 30 + get16(zip, local + 26) + get16(zip, local + 28);
            // data is checked first so that the subtraction cannot wrap. The 64 MiB limit bounds
            // what inflateRaw allocates from a size the archive merely claims.
            if (data > zip.size() || packed > zip.size() - data || size > (64u << 20))
                return false;
            // Method 0 is stored data, whose two sizes must agree; method 8 is deflate.
            if (method == 0) {
                out->assign(zip, data, packed);
                return packed == size;
            }
            return method == 8 && inflateRaw(zip, data, packed, size, out);
        }
        at += 46 + nameLength + extra + comment;
    }
    return false;
}

bool docxToSbtif(const std::string& docx, std::string* sbtif) {
    std::string xml;
    if (!readZipMember(docx, "word/document.xml", &xml))
        return false;
    KBL::initializeModules();
    KBL::FixedMemIFlow in(xml.data(), static_cast<unsigned>(xml.size()));
    KBL::TString<char> base;
    std::unique_ptr<KBL::Document> doc;
    try {
        doc.reset(KBL::XMLReader::parseDocument(&in, &base, nullptr, nullptr, nullptr, 100));
    } catch (const KBL::IOException&) {
    }
    // An IOException during parsing also ends here, as doc is then still empty.
    if (!doc)
        return false;
    KBL::Node* body = child(doc->getFirstElementChild(), "w:body");
    if (!body)
        return false;
    std::string out = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<sbtif><info/><header/><body>\r\n";
    // Only direct children of the body are considered; anything else there, such as section
    // properties, is left out.
    for (KBL::Node* c = body->getFirstChild(); c; c = c->getNextSibling()) {
        if (named(c, "w:p"))
            convertParagraph(c, &out);
        else if (named(c, "w:tbl"))
            convertTable(c, &out);
    }
    out += "</body></sbtif>\r\n";
    sbtif->swap(out);
    return true;
}
