#ifndef KBL_BASE_XMLPARSER_H
#define KBL_BASE_XMLPARSER_H

#include "kbl/base/LinkList.h"
#include "kbl/base/TString.h"
#include "kbl/base/XMLParserSrc.h"

namespace KBL {

class DOMImplementation;
class XMLReader;
template <class T> class TextWriter;
class Node;
class Document;
class Element;
class NamedNodeMap;
class DocumentType;
struct DtdECUnit;
class DtdAttlist;

// A syntax error inside the parser. It is thrown and caught only within a
// parse: `parse` prints it and answers false.
struct XMLParseError {
    const char* message;
    int code;
};

// Option bits of a parse.
enum XMLParseOption {
    XML_NO_NAMESPACES = 0x0002,
    XML_IGNORE_UNDECLARED_ENTITIES = 0x0004,
    XML_KEEP_REFERENCES = 0x0100,
    XML_MARK_REFERENCES = 0x0200,
    XML_EXPAND_PREDEFINED_MARKED = 0x0400,
    XML_ALLOW_LT_IN_ATTRIBUTES = 0x0800,
    XML_MARK_EMPTY_END_TAGS = 0x1000,
    XML_ALLOW_UNDECLARED_ATTLIST = 0x2000,
    // Text nodes that would hold nothing but one line end ("\n" or
    // "\r\n") or nothing at all are not made: the layout between the
    // elements of a file written one element a line.
    XML_DROP_NEWLINE_TEXTS = 0x4000
};

// One namespace binding in scope. The prefix (empty for a default
// declaration) and the URI are atoms of the document; `owner` is the element
// whose start tag declared the binding, null for the built-in ones.
struct NamespaceUnit {
    const TString<char>* prefix;
    const TString<char>* uri;
    Element* owner;
    // Set when this binding or one below it declares a default namespace.
    bool hasDefault;
};

// Limits that keep hostile input from exhausting the stack, the heap or the
// processor. Element and content-model nesting recurse; entity references
// stack up sources and each expansion re-reads its replacement text.
enum XMLParserLimit {
    XML_MAX_NESTING = 512,           // open elements, or groups of one content model
    XML_MAX_ENTITY_DEPTH = 40,       // entity texts being read inside one another
    XML_ENTITY_BUDGET_BASE = 1 << 20 // bytes of replacement text read, plus 8 per input byte
};

// Text collected while parsing: a run of content, an attribute value or an
// entity value, built from pieces (runs, references, replacement texts). It
// grows geometrically, so that a run of many pieces costs linear time.
class XMLTextBuffer {
public:
    XMLTextBuffer() : buffer(nullptr), size(0), capacity(0) {}
    ~XMLTextBuffer();
    void clear() { size = 0; }
    void append(const char* p, unsigned n);
    void append(char c) { append(&c, 1); }
    void append(const TSubString<char>& s) { append(s.data(), s.length()); }
    const char* data() const { return buffer; }
    unsigned length() const { return size; }

private:
    XMLTextBuffer(const XMLTextBuffer&) = delete;
    XMLTextBuffer& operator=(const XMLTextBuffer&) = delete;
    char* buffer;
    unsigned size;
    unsigned capacity;
};

// The state of one parse of Shift_JIS text into a new Document: made on the
// stack by the reader, `parse` run once, then destroyed. The parser owns its
// source stack and its namespace bindings; the document it builds goes to
// the caller (and is deleted by the caller when parse fails).
class XMLParser {
public:
    XMLParser(DOMImplementation* implementation, XMLReader* reader, TextWriter<char>* log,
              unsigned options);
    ~XMLParser();

    // Parses the whole document from the source stack. On a syntax error the
    // code and message go to the standard error stream and the answer is false.
    bool parse();

    XMLParserSrc* getSources() { return sources; }
    Document* getDocument() { return document; }

    // Scanning; every operation reads the source stack as one stream.
    bool lookingAt(const char* text, unsigned n);
    TString<char>* readUntil(const char* text, unsigned n);
    TString<char>* readUntilAny(const char* set, unsigned n);
    bool readSpan(const char* set, unsigned n, TString<char>* out);
    bool readClass(unsigned char mask, TString<char>* out);
    TString<char>* readName();
    TString<char>* readNmtoken();
    bool skipSpace(Node* parent);
    void requireSpace();

    // The document.
    void parseProlog();
    void parseQuotedDeclaration(const char* name, void (XMLParser::*readValue)(TString<char>*),
                                int singleQuoteCode, int doubleQuoteCode, int noQuoteCode);
    void parseVersionInfo();
    void readVersionNum(TString<char>* out);
    void parseEncodingDecl();
    void readEncName(TString<char>* out);
    void parseSDDecl();
    bool parseMisc();
    void parseComment(Node* parent);
    void parsePI(Node* parent);
    void parseElement(Node* parent);
    void parseAttribute(Element* element);
    TString<char>* parseAttValue();
    void parseReference(TString<char>* out);

    // The document type declaration.
    void parseDoctype();
    void parseElementDecl();
    DtdECUnit* parseContentParticle();
    void parseAttlistDecl();
    void parseAttType(DtdAttlist* definition);
    void parseAttValueList(DtdAttlist* definition, TString<char>* (XMLParser::*readValue)(), int noCloseCode);
    void parseDefaultDecl(DtdAttlist* definition);
    void parseEntityDecl();
    TString<char>* parseEntityValue();
    void parseNotationDecl();
    void parseNotationPublicId(Node* notation);
    void parseSystemId(Node* node);
    void parsePublicId(Node* node);
    TString<char>* readSystemLiteral(bool optional);
    TString<char>* readPubidLiteral();

    // Namespaces.
    void pushNamespace(const TString<char>* prefix, const TString<char>* uri, Element* owner);
    void popNamespaces(Element* owner);
    const TString<char>* lookupNamespace(const TString<char>* prefix);
    const TString<char>* defaultNamespace();
    void resolveAttributeNamespaces(Element* element);

    // Character classes of the 8-bit name characters.
    static const unsigned char nameClassTable[256];

private:
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    int peek();
    bool lookingAtChar(char c);
    bool skipIf(const char* text, unsigned n);
    void consume(unsigned n);
    [[noreturn]] void fail(int code);
    void readNameInto(TString<char>* out);
    // Appends the run of characters up to one of the (at most three) stop
    // characters; false at the end of input with nothing read.
    bool readRunUntil(const char* stops, unsigned n, XMLTextBuffer* out);
    void readQuotedAttValue(char quote, XMLTextBuffer* out);
    void parseReferenceInto(XMLTextBuffer* out);
    void parseCharReference(XMLTextBuffer* out);
    void appendCharacter(unsigned value, XMLTextBuffer* out);
    void readEntityValueInto(XMLTextBuffer* out);
    void pushEntityText(TString<char>* text);
    void parseContent(Element* element);
    // Whether a finished run of text becomes a node under the options.
    bool keepsText(const char* text, unsigned length) const;
    void parseContentParticleInto(DtdECUnit* group, unsigned depth);
    void fillContentParticle(DtdECUnit* unit, unsigned depth);
    void parseGroupBody(DtdECUnit* group, int closeError, unsigned depth);
    void readOccurrence(DtdECUnit* unit);
    void parseExternalNdata(Node* entity);
    void skipParameterReference();
    void setPublicId(Node* node, const TSubString<char>* value);
    void setSystemId(Node* node, const TSubString<char>* value);
    Element* startElement(const TString<char>& name);
    void finishStartTag(Element* element, bool emptyTag);
    // The value is that of attributeValue; it goes into the new node
    // without a copy in between.
    void setAttribute(Element* element, const TString<char>* atom, const TString<char>& name);
    // Whether the element has an attribute of the name (an atom of the
    // document).
    bool hasAttributeNamed(Element* element, const TString<char>* atom, const TString<char>& name) const;

    DOMImplementation* implementation;
    XMLReader* reader;
    TextWriter<char>* log;
    XMLParserSrc* sources;
    Document* document;
    NamedNodeMap* declarationAttributes;
    LinkList<NamespaceUnit> namespaces;
    DocumentType* documentType;
    unsigned options;
    bool noNamespaces;

    // Guards against hostile input (see XMLParserLimit).
    unsigned nesting;
    // Whether the start tag being read has an attribute name with a colon;
    // without one, and without a default namespace, its attributes need no
    // resolving.
    bool prefixedAttribute;
    // The element whose start tag is being read and the number of attributes
    // read into it so far: while they are few, a duplicate is found by
    // comparing atoms rather than by a walk of the map.
    Element* tagElement;
    unsigned tagAttributes;
    unsigned long long entityBudget;
    // Scratch strings reused across the parse, so that element names and
    // text runs cost no allocation of their own.
    TString<char> nameBuffer;
    TString<char> attributeName;
    TString<char> referenceName;
    TString<char> valueString;
    XMLTextBuffer textBuffer;
    XMLTextBuffer attributeValue;
};

} // namespace KBL

#endif
