/*
 * Writes a node tree as indented text by walking it depth first. dumpTree starts the walk at depth
 * 0, and dumpNode picks the form of a line by node type, appends to one shared string and calls
 * itself for the children. Names go out raw, while values and texts pass through the escaping, so
 * a line break inside a text cannot be taken for the end of a line.
 */
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/DocumentType.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/Node.h"

namespace {

// Bytes are judged one by one: a line feed, 0x0A, gives the digits 0 and A, hence \x0A, and a
// Shift_JIS trail byte 0x5C is written as \x5C like any backslash.
void appendEscaped(std::string* out, const KBL::TSubString<char>& text) {
    static const char digits[] = "0123456789ABCDEF";
    const char* p = text.data();
    for (unsigned i = 0; i < text.length(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            *out += "\\x";
            *out += digits[c >> 4];
            *out += digits[c & 15];
        } else {
            *out += static_cast<char>(c);
        }
    }
}

void appendName(std::string* out, const KBL::Node* n) {
    if (const KBL::TString<char>* name = n->getNodeName())
        out->append(name->data(), name->length());
}

void appendAttributes(std::string* out, const KBL::Node* n) {
    // Nothing is sorted here; the output follows the order in which the map hands out its
    // attributes.
    n->getAttributes()->forEach([&](KBL::Node* a) {
        *out += ' ';
        appendName(out, a);
        *out += "=\"";
        appendEscaped(out, a->getNodeValue());
        *out += '"';
    });
}

void appendQuoted(std::string* out, const char* label, const KBL::TString<char>* text) {
    // A missing identifier drops the label too, while an empty one still gives the label with
    // empty quotes.
    if (!text)
        return;
    *out += ' ';
    *out += label;
    *out += "=\"";
    appendEscaped(out, *text);
    *out += '"';
}

void dumpNode(std::string* out, const KBL::Node* n, int depth) {
    out->append(static_cast<size_t>(depth) * 2, ' ');
    switch (n->getNodeType()) {
    case KBL::Node::ELEMENT_NODE:
        appendName(out, n);
        appendAttributes(out, n);
        break;
    case KBL::Node::TEXT_NODE:
    case KBL::Node::CDATA_SECTION_NODE:
        *out += n->getNodeType() == KBL::Node::TEXT_NODE ? "\"" : "CDATA \"";
        appendEscaped(out, n->getNodeValue());
        *out += '"';
        break;
    case KBL::Node::COMMENT_NODE:
        *out += "<!--";
        appendEscaped(out, n->getNodeValue());
        *out += "-->";
        break;
    case KBL::Node::PROCESSING_INSTRUCTION_NODE:
        *out += "<?";
        appendName(out, n);
        *out += ' ';
        appendEscaped(out, n->getNodeValue());
        *out += '>';
        break;
    case KBL::Node::XML_DECL_NODE:
        *out += "?xml";
        appendAttributes(out, n);
        break;
    case KBL::Node::DOCUMENT_TYPE_NODE: {
        const KBL::External* t = static_cast<const KBL::External*>(n);
        *out += "!DOCTYPE ";
        appendName(out, n);
        appendQuoted(out, "public", t->publicId);
        appendQuoted(out, "system", t->systemId);
        *out += '\n';
        return; // the internal subset is not part of the form
    }
    case KBL::Node::DOCUMENT_NODE:
        // A document has no line of its own: the indent just written is taken back and the
        // children stay at the same depth.
        out->resize(out->size() - static_cast<size_t>(depth) * 2);
        for (const KBL::Node* c = n->getFirstChild(); c; c = c->getNextSibling())
            dumpNode(out, c, depth);
        return;
    // Other types show their number, so an unexpected node still changes the dump.
    default:
        *out += "node ";
        *out += std::to_string(n->getNodeType());
        break;
    }
    *out += '\n';
    for (const KBL::Node* c = n->getFirstChild(); c; c = c->getNextSibling())
        dumpNode(out, c, depth + 1);
}

} // namespace

std::string dumpTree(const KBL::Node* node) {
    std::string out;
    if (node)
        dumpNode(&out, node, 0);
    return out;
}

