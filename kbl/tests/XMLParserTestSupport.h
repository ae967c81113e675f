#ifndef KBL_TESTS_XMLPARSERTESTSUPPORT_H
#define KBL_TESTS_XMLPARSERTESTSUPPORT_H

// Helpers shared by the XML parser's tests: running one parse over bytes in
// memory, and a compact dump of the tree it builds.

#include <gtest/gtest.h>

#include <string>

#include "kbl/base/Document.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/Node.h"
#include "kbl/base/XMLParser.h"

namespace KBL {
namespace test {

// The result of one parse: the document (owned here) or the line printed
// on the standard error stream.
struct ParseOutcome {
    Document* document = nullptr;
    std::string error;
    ParseOutcome() = default;
    ParseOutcome(const ParseOutcome&) = delete;
    ParseOutcome(ParseOutcome&& o) : document(o.document), error(std::move(o.error)) { o.document = nullptr; }
    ~ParseOutcome() { delete document; }
};

// The parser the way the reader runs it: the bytes as the bottom source.
inline ParseOutcome parseBytes(const std::string& bytes, unsigned options = 0x64, bool captureErrors = true)
{
    ParseOutcome out;
    XMLParser parser(nullptr, nullptr, nullptr, options);
    parser.getSources()->append(
        new XMLParserSrcUnit("test", bytes.data(), static_cast<unsigned>(bytes.size())));
    if (captureErrors)
        testing::internal::CaptureStderr();
    bool ok = parser.parse();
    if (captureErrors)
        out.error = testing::internal::GetCapturedStderr();
    if (ok)
        out.document = parser.getDocument();
    else
        delete parser.getDocument();
    return out;
}

inline std::string str(const TString<char>* s)
{
    return s == nullptr ? std::string("(null)") : std::string(s->data(), s->length());
}

inline std::string dumpNode(Node* n);

inline std::string dumpAttributes(Node* n)
{
    std::string out;
    NamedNodeMap* map = n->getAttributes();
    for (unsigned i = 0; i < map->getLength(); ++i) {
        Node* a = map->item(i);
        out += " " + str(a->getNodeName());
        if (a->getNamespaceURI() != nullptr)
            out += "{" + str(a->getNamespaceURI()) + "}";
        out += "=" + str(&a->getNodeValue());
    }
    return out;
}

inline std::string dumpChildren(Node* n)
{
    std::string out;
    for (Node* c = n->getFirstChild(); c != nullptr; c = c->getNextSibling())
        out += dumpNode(c);
    return out;
}

// Elements as <name{uri} attr=value>children</>, text as T(...), CDATA as
// C(...), comments as !(...), processing instructions as ?(target|data), the
// XML declaration as X[attributes], the document type as DT(name){children}.
inline std::string dumpNode(Node* n)
{
    std::string value = str(&n->getNodeValue());
    switch (n->getNodeType()) {
    case 1: {
        std::string out = "<" + str(n->getNodeName());
        if (n->getNamespaceURI() != nullptr)
            out += "{" + str(n->getNamespaceURI()) + "}";
        return out + dumpAttributes(n) + ">" + dumpChildren(n) + "</>";
    }
    case 3:
        return "T(" + value + ")";
    case 4:
        return "C(" + value + ")";
    case 7:
        return "?(" + str(n->getNodeName()) + "|" + value + ")";
    case 8:
        return "!(" + value + ")";
    case 9:
        return dumpChildren(n);
    case 10:
        return "DT(" + str(n->getNodeName()) + "){" + dumpChildren(n) + "}";
    case 1000:
        return "X[" + dumpAttributes(n) + "]";
    default:
        return "?" + std::to_string(n->getNodeType());
    }
}

} // namespace test
} // namespace KBL

#endif
