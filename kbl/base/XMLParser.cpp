#include "kbl/base/XMLParser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/ProcessingInstruction.h"
#include "kbl/base/UnicodeToShiftJIS.h"
#include "kbl/base/XMLDecl.h"

namespace KBL {

namespace {

// Messages of the syntax errors, by code. Several codes share a text; the
// code tells the sites apart.
struct ErrorText {
    int code;
    const char* message;
};

const ErrorText kErrorTexts[] = {
    {101, "can't get NameTop."},
    {102, "can't get Nmtoken."},
    {103, "CharRef syntax error"},
    {104, "CharRef syntax error"},
    {105, "can't find the CharRef end semicolon."},
    {106, "can't find the EntityRef end semicolon."},
    {107, "can't put '<' in the AttValue."},
    {108, "can't put '<' in the AttValue."},
    {109, "can't find attvalue starting ' or \""},
    {110, "can't find PEReference end ';'."},
    {111, "can't find attvalue starting ' or \""},
    {112, "can't find the top element."},
    {113, "can't find 'version' between '<?xml' and '?>'."},
    {114, "can't find '?>'."},
    {115, "can't find \"'\"."},
    {116, "can't find '\"'."},
    {117, "version number specification syntax error."},
    {118, "unexpected end of input."},
    {119, "can't find version number string."},
    {120, "can't find '='."},
    {121, "can't find space."},
    {122, "can't find \"'\"."},
    {123, "can't find '\"'."},
    {124, "encoding specification syntax error."},
    {125, "unexpected end of input."},
    {126, "can't find encoding string."},
    {127, "standalone should be 'yes' or 'no'."},
    {128, "can't find \"'\"."},
    {129, "standalone should be 'yes' or 'no'."},
    {130, "can't find '\"'."},
    {131, "standalone specification syntax error."},
    {132, "can't find comment end."},
    {133, "can't find the end of PI."},
    {134, "can't find ]"},
    {135, "can't find '>' of the DOCTYPE end."},
    {136, "can't find system literal colose \""},
    {137, "can't find system literal colose '"},
    {138, "can't find system literal"},
    {139, "can't find pubid literal after \"."},
    {140, "can't find publid literal close \""},
    {141, "can't find pubid literal after '."},
    {142, "can't find publid literal colose '"},
    {143, "can't find pubid literal"},
    {144, "ELEMENT definition syntax error. can't find close brace ')'."},
    {145, "ELEMENT definition syntax error. can't find close brace ')*'."},
    {146, "ELEMENT definition syntax error."},
    {147, "can't find close brace."},
    {148, "can't find element definition close '>'."},
    {149, "can't find close brace."},
    {150, "Corresponding ELEMENT isn't defined."},
    {151, "can't find '(' in the notation definition"},
    {152, "can't find ')' in the NotationType definition"},
    {153, "can't find ')' in the Enumeration definition"},
    {154, "can't find a close '>' of entity definition."},
    {155, "notation definition syntax error."},
    {156, "can't find a close '>' of entity definition."},
    {157, "attribute is duplicated."},
    {158, "can't find end tag close '>'."},
    {159, "can't find CDSect end ']]>'."},
    // Limits and ends of input that hostile or truncated documents reach.
    {160, "entity references are nested too deeply."},
    {161, "entity refers to itself."},
    {162, "entity expansion exceeds its limit."},
    {163, "elements are nested too deeply."},
    {164, "content model groups are nested too deeply."},
    {165, "can't find the AttValue end quote."},
    {166, "can't find the EntityValue end quote."},
    {167, "can't find Entity definition."},
    {168, "can't find Parameter Entity definition."},
    {169, "undefined namespace prefix is used."},
    {170, "undefined namespace prefix is used."},
    {171, "invalid end of source."},
    {172, "CharRef value is not a character."},
    {173, "undefined namespace prefix is used."},
};

const char* errorMessage(int code)
{
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code)
            return e.message;
    return "syntax error.";
}

// Shift_JIS lead bytes: a double-byte character starts with one of them.
inline bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

const char kDecimalDigits[] = "0123456789";
const char kHexDigits[] = "0123456789abcdefABCDEF";
const char kVersionChars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.:-";
const char kEncodingChars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-";

inline bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline bool isAsciiLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The five entities every document knows.
struct PredefinedEntity {
    const char* name;
    unsigned length;
    char character;
};

const PredefinedEntity kPredefinedEntities[] = {
    {"lt", 2, '<'}, {"gt", 2, '>'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"quot", 4, '"'},
};

const PredefinedEntity* findPredefined(const TString<char>& name)
{
    const char* text = name.data();
    const unsigned length = name.length();
    for (const PredefinedEntity& p : kPredefinedEntities)
        if (p.length == length && std::memcmp(text, p.name, length) == 0)
            return &p;
    return nullptr;
}

// Keeps the nesting count right however the recursion is left.
struct NestingGuard {
    unsigned& count;
    explicit NestingGuard(unsigned& c) : count(c) { ++count; }
    ~NestingGuard() { --count; }
};

const unsigned char MASK_NAME_START = 0xC3;
const unsigned char MASK_NAME_CHAR = 0xBF;

} // namespace

#define C01 0x01
const unsigned char XMLParser::nameClassTable[256] = {
    // 0x00 - 0x2F: '-' and '.' are name characters
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x20, 0,
    // 0x30 - 0x3F: digits and ':'
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x80, 0, 0, 0, 0, 0,
    // 0x40 - 0x5F: A-Z and '_'
    0, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01,
    C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, 0, 0, 0, 0, 0x60,
    // 0x60 - 0x7F: a-z
    0, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01,
    C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, 0, 0, 0, 0, 0,
    // 0x80 - 0xBF: only 0xB7
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xC0 - 0xFF: letters except 0xD7 and 0xF7
    C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01,
    C01, C01, C01, C01, C01, C01, C01, 0, C01, C01, C01, C01, C01, C01, C01, C01,
    C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01, C01,
    C01, C01, C01, C01, C01, C01, C01, 0, C01, C01, C01, C01, C01, C01, C01, C01,
};
#undef C01

XMLParser::XMLParser(DOMImplementation* impl, XMLReader* rd, TextWriter<char>* lg,
                     unsigned opts)
    : implementation(impl), reader(rd), log(lg), sources(new XMLParserSrc),
      document(new Document), declarationAttributes(nullptr), documentType(nullptr),
      options(opts), noNamespaces((opts & XML_NO_NAMESPACES) != 0), nesting(0),
      prefixedAttribute(false), tagElement(nullptr), tagAttributes(0),
      entityBudget(0)
{
    declarationAttributes = document->getXMLDecl()->getAttributes();
    documentType = document->getDoctype();
    pushNamespace(document->internPrefix("xml"),
                  document->internNamespaceURI("http://www.w3.org/XML/1998/namespace"), nullptr);
    pushNamespace(document->internPrefix("xmlns"),
                  document->internNamespaceURI("http://www.w3.org/2000/xmlns/"), nullptr);
}

XMLParser::~XMLParser()
{
    delete sources;
    while (NamespaceUnit* unit = namespaces.removeFirst())
        delete unit;
}

XMLTextBuffer::~XMLTextBuffer()
{
    std::free(buffer);
}

void XMLTextBuffer::append(const char* p, unsigned n)
{
    if (n == 0)
        return;
    if (n > capacity - size) {
        unsigned grown = capacity < 64 ? 64 : capacity;
        while (grown - size < n)
            grown *= 2;
        buffer = static_cast<char*>(std::realloc(buffer, grown));
        if (buffer == nullptr)
            std::abort();
        capacity = grown;
    }
    std::memcpy(buffer + size, p, n);
    size += n;
}

// ---------------------------------------------------------------- scanning
//
// The top unit of the source stack is never left exhausted: consuming pops
// a unit read to its end, and an empty replacement text is never pushed. So
// the current character is the top unit's `cur`, and a scan that stays in
// the top unit can work on its bytes directly.

int XMLParser::peek()
{
    XMLParserSrcUnit* top = sources->top();
    return top != nullptr && top->cur < top->end ? static_cast<unsigned char>(*top->cur) : -1;
}

void XMLParser::consume(unsigned n)
{
    // Within the top unit, short of its end, nothing is popped.
    XMLParserSrcUnit* top = sources->top();
    if (top != nullptr && n < top->remaining()) {
        top->cur += n;
        return;
    }
    sources->skip(n);
}

void XMLParser::fail(int code)
{
    XMLParseError error;
    error.message = errorMessage(code);
    error.code = code;
    throw error;
}

bool XMLParser::lookingAt(const char* text, unsigned n)
{
    XMLParserSrcUnit* top = sources->top();
    if (top != nullptr && top->remaining() >= n)
        return std::memcmp(top->cur, text, n) == 0;
    // The text may run on into the sources below.
    SrcPosition pos = sources->position();
    for (unsigned i = 0; i < n; ++i) {
        sources->advance(&pos);
        if (pos.unit == nullptr || *pos.pointer != text[i])
            return false;
        ++pos.pointer;
    }
    return true;
}

bool XMLParser::lookingAtChar(char c)
{
    return peek() == static_cast<unsigned char>(c);
}

bool XMLParser::skipIf(const char* text, unsigned n)
{
    if (!lookingAt(text, n))
        return false;
    consume(n);
    return true;
}

TString<char>* XMLParser::readUntil(const char* text, unsigned n)
{
    // Collected in a geometric buffer: a long comment or section full of
    // near-terminators arrives in many pieces.
    XMLTextBuffer collected;
    XMLParserSrcUnit* top;
    while (!lookingAt(text, n) && (top = sources->top()) != nullptr) {
        // Take the run up to the next place where the terminator may start.
        const char* from = top->cur;
        const void* hit = n > 0 ? std::memchr(from + 1, text[0], top->end - from - 1) : nullptr;
        const char* to = hit != nullptr ? static_cast<const char*>(hit) : top->end;
        collected.append(from, static_cast<unsigned>(to - from));
        consume(static_cast<unsigned>(to - from));
    }
    return new TString<char>(collected.data(), collected.length());
}

namespace {

// The first byte `a` in [p, end), else end.
inline const char* findByte(const char* p, const char* end, char a)
{
    const void* hit = std::memchr(p, a, static_cast<size_t>(end - p));
    return hit != nullptr ? static_cast<const char*>(hit) : end;
}

// The first of [p, end) that is one of the three bytes, else end. A run of
// content stops at one of two bytes and may be long: each is searched for
// by the library's block search, the second only before the first. The
// values of attributes, with three stops, are short and read byte by byte.
const char* findStop(const char* p, const char* end, char a, char b, char c)
{
    if (c == a || c == b) {
        const char* first = findByte(p, end, a);
        return b == a ? first : findByte(p, first, b);
    }
    while (p < end && *p != a && *p != b && *p != c)
        ++p;
    return p;
}

} // namespace

bool XMLParser::readRunUntil(const char* stops, unsigned n, XMLTextBuffer* out)
{
    if (n <= 3) {
        // A run that stops inside the top unit is taken there directly.
        if (XMLParserSrcUnit* top = sources->top()) {
            const char a = stops[0];
            const char b = n > 1 ? stops[1] : a;
            const char c = n > 2 ? stops[2] : a;
            const char* from = top->cur;
            const char* end = top->end;
            const char* p = findStop(from, end, a, b, c);
            if (p < end) {
                if (p == from)
                    return false;
                out->append(from, static_cast<unsigned>(p - from));
                top->cur = p;
                return true;
            }
        }
    }
    SrcPosition pos = sources->position();
    if (pos.unit == nullptr)
        return false;
    const char a = stops[0];
    const char b = n > 1 ? stops[1] : a;
    const char c = n > 2 ? stops[2] : a;
    bool any = false;
    for (;;) {
        const char* from = pos.pointer;
        const char* end = pos.unit->end;
        const char* p = from;
        if (n <= 3) {
            p = findStop(p, end, a, b, c);
        } else {
            while (p < end && std::memchr(stops, *p, n) == nullptr)
                ++p;
        }
        if (p > from) {
            out->append(from, static_cast<unsigned>(p - from));
            any = true;
        }
        pos.pointer = p;
        if (p < end)
            break;
        sources->advance(&pos);
        if (pos.unit == nullptr)
            break;
    }
    if (any)
        sources->commit(&pos);
    return any;
}

TString<char>* XMLParser::readUntilAny(const char* set, unsigned n)
{
    XMLTextBuffer run;
    if (!readRunUntil(set, n, &run))
        return nullptr;
    return new TString<char>(run.data(), run.length());
}

bool XMLParser::readSpan(const char* set, unsigned n, TString<char>* out)
{
    // Whole runs per source unit, so that a long span costs linear time.
    bool any = false;
    XMLParserSrcUnit* top;
    while ((top = sources->top()) != nullptr) {
        const char* from = top->cur;
        const char* p = from;
        while (p < top->end && std::memchr(set, *p, n) != nullptr)
            ++p;
        if (p == from)
            break;
        out->append(from, static_cast<unsigned>(p - from));
        any = true;
        const bool wholeUnit = p == top->end;
        consume(static_cast<unsigned>(p - from));
        if (!wholeUnit)
            break;
    }
    return any;
}

namespace {

// The end of the run of name characters of the class from `p`.
const unsigned char* scanClass(const unsigned char* p, const unsigned char* end, unsigned char mask)
{
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            if (!(XMLParser::nameClassTable[c] & mask))
                break;
            ++p;
            continue;
        }
        // A double-byte character counts only as a whole: both bytes
        // must be name characters, else the name stops before it.
        if (isLeadByte(c) && p + 1 < end) {
            if ((XMLParser::nameClassTable[c] & mask) && (XMLParser::nameClassTable[p[1]] & mask)) {
                p += 2;
                continue;
            }
            break;
        }
        if (!(XMLParser::nameClassTable[c] & mask))
            break;
        ++p;
    }
    return p;
}

} // namespace

bool XMLParser::readClass(unsigned char mask, TString<char>* out)
{
    // Nearly every name ends inside the top unit: then it is read and
    // consumed there, without walking the stack.
    if (XMLParserSrcUnit* top = sources->top()) {
        const unsigned char* from = reinterpret_cast<const unsigned char*>(top->cur);
        const unsigned char* end = reinterpret_cast<const unsigned char*>(top->end);
        const unsigned char* p = scanClass(from, end, mask);
        if (p < end) {
            if (p == from)
                return false;
            out->append(reinterpret_cast<const char*>(from), static_cast<unsigned>(p - from));
            top->cur = reinterpret_cast<const char*>(p);
            return true;
        }
    }
    SrcPosition pos = sources->position();
    bool any = false;
    while (pos.unit != nullptr) {
        const unsigned char* from = reinterpret_cast<const unsigned char*>(pos.pointer);
        const unsigned char* end = reinterpret_cast<const unsigned char*>(pos.unit->end);
        const unsigned char* p = scanClass(from, end, mask);
        if (p > from) {
            out->append(reinterpret_cast<const char*>(from), static_cast<unsigned>(p - from));
            any = true;
        }
        pos.pointer = reinterpret_cast<const char*>(p);
        if (p < end)
            break;
        sources->advance(&pos);
    }
    if (any)
        sources->commit(&pos);
    return any;
}

void XMLParser::readNameInto(TString<char>* out)
{
    // A name that ends inside the top unit is scanned there in one go.
    if (XMLParserSrcUnit* top = sources->top()) {
        const unsigned char* from = reinterpret_cast<const unsigned char*>(top->cur);
        const unsigned char* end = reinterpret_cast<const unsigned char*>(top->end);
        const unsigned char* rest = scanClass(from, end, MASK_NAME_START);
        if (rest > from && rest < end) {
            const unsigned char* p = scanClass(rest, end, MASK_NAME_CHAR);
            if (p < end) {
                out->assign(reinterpret_cast<const char*>(from), static_cast<unsigned>(p - from));
                top->cur = reinterpret_cast<const char*>(p);
                return;
            }
        }
    }
    out->clear();
    if (!readClass(MASK_NAME_START, out))
        fail(101);
    readClass(MASK_NAME_CHAR, out);
}

TString<char>* XMLParser::readName()
{
    std::unique_ptr<TString<char>> out(new TString<char>);
    readNameInto(out.get());
    return out.release();
}

TString<char>* XMLParser::readNmtoken()
{
    std::unique_ptr<TString<char>> out(new TString<char>);
    if (!readClass(MASK_NAME_CHAR, out.get()))
        fail(102);
    return out.release();
}

bool XMLParser::skipSpace(Node* parent)
{
    if (parent == nullptr) {
        // The common case: spaces inside a tag, taken without copying.
        bool any = false;
        XMLParserSrcUnit* top;
        while ((top = sources->top()) != nullptr && isSpace(*top->cur)) {
            const char* p = top->cur;
            while (p < top->end && isSpace(*p))
                ++p;
            consume(static_cast<unsigned>(p - top->cur));
            any = true;
        }
        return any;
    }
    valueString.clear();
    int c;
    while ((c = peek()) >= 0 && isSpace(c)) {
        XMLParserSrcUnit* top = sources->top();
        const char* p = top->cur;
        while (p < top->end && isSpace(*p))
            ++p;
        valueString.append(top->cur, static_cast<unsigned>(p - top->cur));
        consume(static_cast<unsigned>(p - top->cur));
    }
    if (valueString.length() == 0)
        return false;
    if (keepsText(valueString.data(), valueString.length()))
        parent->appendChild(document->createTextNode(&valueString));
    return true;
}

bool XMLParser::keepsText(const char* text, unsigned length) const
{
    if (!(options & XML_DROP_NEWLINE_TEXTS))
        return true;
    return !(length == 0 || (length == 1 && text[0] == '\n') ||
             (length == 2 && text[0] == '\r' && text[1] == '\n'));
}

void XMLParser::requireSpace()
{
    if (!skipSpace(nullptr))
        fail(121);
}

// ---------------------------------------------------------------- document

bool XMLParser::parse()
{
    // Replacement text read through entity references may amount to a
    // fixed allowance plus a multiple of the document itself.
    entityBudget = XML_ENTITY_BUDGET_BASE + 8ull * sources->remaining();
    // Keep the invariant that the top unit is never exhausted.
    while (XMLParserSrcUnit* top = sources->top()) {
        if (!top->isExhausted())
            break;
        delete sources->removeLast();
    }
    try {
        parseProlog();
        if (peek() != '<')
            fail(112);
        consume(1);
        parseElement(document);
        while (parseMisc()) {
        }
        return true;
    } catch (const XMLParseError& e) {
        std::fprintf(stderr, "ERROR:%d: %s\n", e.code, e.message);
        return false;
    }
}

void XMLParser::parseProlog()
{
    if (lookingAt("<?xml", 5)) {
        consume(5);
        requireSpace();
        if (!skipIf("version", 7))
            fail(113);
        parseVersionInfo();
        bool space = skipSpace(nullptr);
        if (space && skipIf("encoding", 8)) {
            parseEncodingDecl();
            space = skipSpace(nullptr);
        }
        if (space && skipIf("standalone", 10))
            parseSDDecl();
        skipSpace(nullptr);
        if (!skipIf("?>", 2))
            fail(114);
    }
    while (parseMisc()) {
    }
    if (skipIf("<!DOCTYPE", 9)) {
        parseDoctype();
        while (parseMisc()) {
        }
    }
}

namespace {

// Puts one pseudo-attribute of the XML declaration into its node's map.
void setDeclarationAttribute(Document* document, NamedNodeMap* map, const char* name,
                             const TSubString<char>& value)
{
    Attr* attr = document->createAttribute(name);
    delete map->setNamedItem(attr);
    attr->setValue(value);
}

} // namespace

// The declaration's version and encoding read alike: `= 'value'` or
// `= "value"`; only the value's own syntax and the error codes differ.
void XMLParser::parseQuotedDeclaration(const char* name, void (XMLParser::*readValue)(TString<char>*),
                                       int singleQuoteCode, int doubleQuoteCode, int noQuoteCode)
{
    skipSpace(nullptr);
    if (!skipIf("=", 1))
        fail(120);
    skipSpace(nullptr);
    TString<char> value;
    int quote = peek();
    if (quote == '\'' || quote == '"') {
        consume(1);
        (this->*readValue)(&value);
        if (!skipIf(quote == '\'' ? "'" : "\"", 1))
            fail(quote == '\'' ? singleQuoteCode : doubleQuoteCode);
    } else {
        fail(noQuoteCode);
    }
    setDeclarationAttribute(document, declarationAttributes, name, value);
}

void XMLParser::parseVersionInfo()
{
    parseQuotedDeclaration("version", &XMLParser::readVersionNum, 115, 116, 117);
}

void XMLParser::readVersionNum(TString<char>* out)
{
    int c = peek();
    if (c < 0)
        fail(118);
    if (std::memchr(kVersionChars, c, sizeof kVersionChars - 1) == nullptr)
        fail(119);
    readSpan(kVersionChars, sizeof kVersionChars - 1, out);
}

void XMLParser::parseEncodingDecl()
{
    parseQuotedDeclaration("encoding", &XMLParser::readEncName, 122, 123, 124);
}

void XMLParser::readEncName(TString<char>* out)
{
    int c = peek();
    if (c < 0)
        fail(125);
    if (!isAsciiLetter(c))
        fail(126);
    readSpan(kEncodingChars, sizeof kEncodingChars - 1, out);
}

void XMLParser::parseSDDecl()
{
    skipSpace(nullptr);
    if (!skipIf("=", 1))
        fail(120);
    skipSpace(nullptr);
    const char* value = nullptr;
    int quote = peek();
    if (quote != '\'' && quote != '"')
        fail(131);
    const bool single = quote == '\'';
    consume(1);
    if (skipIf("yes", 3))
        value = "yes";
    else if (skipIf("no", 2))
        value = "no";
    else
        fail(single ? 127 : 129);
    if (!skipIf(single ? "'" : "\"", 1))
        fail(single ? 128 : 130);
    setDeclarationAttribute(document, declarationAttributes, "standalone", TString<char>(value));
}

bool XMLParser::parseMisc()
{
    if (skipIf("<!--", 4)) {
        parseComment(document);
        return true;
    }
    if (skipIf("<?", 2)) {
        parsePI(document);
        return true;
    }
    return skipSpace(document);
}

void XMLParser::parseComment(Node* parent)
{
    std::unique_ptr<TString<char>> text(readUntil("--", 2));
    parent->appendChild(document->createComment(text.get()));
    if (!skipIf("-->", 3))
        fail(132);
}

void XMLParser::parsePI(Node* parent)
{
    std::unique_ptr<TString<char>> target(readName());
    std::unique_ptr<TString<char>> data;
    if (skipSpace(nullptr))
        data.reset(readUntil("?>", 2));
    parent->appendChild(new ProcessingInstruction(document, target.get(), data.get()));
    if (!skipIf("?>", 2))
        fail(133);
}

void XMLParser::parseElement(Node* parent)
{
    NestingGuard guard(nesting);
    if (nesting > XML_MAX_NESTING)
        fail(163);
    readNameInto(&nameBuffer);
    Element* element = startElement(nameBuffer);
    parent->appendChild(element);
    prefixedAttribute = false;
    tagElement = element;
    tagAttributes = 0;
    for (;;) {
        skipSpace(nullptr);
        int c = peek();
        if (c == '>') {
            consume(1);
            finishStartTag(element, false);
            parseContent(element);
            return;
        }
        if (c == '/' && lookingAt("/>", 2)) {
            consume(2);
            finishStartTag(element, true);
            popNamespaces(element);
            return;
        }
        parseAttribute(element);
    }
}

void XMLParser::parseContent(Element* element)
{
    // A run of text and references becomes one text node; every markup
    // construct ends it. The run's text is collected in textBuffer and the
    // node made when the run ends, before the construct that ends it, so
    // the tree keeps input order. Only the innermost element has a run
    // open, so one buffer serves the whole recursion. A run may be empty
    // (a reference that added nothing still makes its text node).
    bool inRun = false;
    textBuffer.clear();
    for (;;) {
        int c = peek();
        if (c == '<') {
            if (inRun) {
                if (keepsText(textBuffer.data(), textBuffer.length())) {
                    valueString.assign(textBuffer.data(), textBuffer.length());
                    element->appendChild(document->createTextNode(&valueString));
                }
                textBuffer.clear();
                inRun = false;
            }
            if (lookingAt("</", 2)) {
                consume(2);
                readNameInto(&nameBuffer);
                skipSpace(nullptr);
                if (!skipIf(">", 1))
                    fail(158);
                if ((options & XML_MARK_EMPTY_END_TAGS) && !element->hasChildNodes())
                    element->explicitEndTag = 1;
                popNamespaces(element);
                return;
            }
            if (skipIf("<![CDATA[", 9)) {
                std::unique_ptr<TString<char>> data(readUntil("]]>", 3));
                element->appendChild(new CDATASection(document, data.get()));
                if (!skipIf("]]>", 3))
                    fail(159);
            } else if (skipIf("<?", 2)) {
                parsePI(element);
            } else if (skipIf("<!--", 4)) {
                parseComment(element);
            } else {
                consume(1);
                parseElement(element);
            }
        } else if (c == '&') {
            consume(1);
            parseReferenceInto(&textBuffer);
            inRun = true;
        } else {
            if (!readRunUntil("<&", 2, &textBuffer))
                fail(171);
            inRun = true;
        }
    }
}

namespace {

const unsigned kFewAttributes = 8;

} // namespace

bool XMLParser::hasAttributeNamed(Element* element, const TString<char>* atom,
                                  const TString<char>& name) const
{
    const NamedNodeMap* map = element->getAttributes();
    if (element != tagElement || tagAttributes > kFewAttributes)
        return map->getNamedItem(name) != nullptr;
    // Every attribute the parser puts in is named by an atom of the
    // document, so equal names are the same atom.
    bool found = false;
    map->forEach([atom, &found](Node* a) {
        if (a->getNodeName() == atom)
            found = true;
    });
    return found;
}

void XMLParser::parseAttribute(Element* element)
{
    readNameInto(&attributeName);
    const TString<char>* atom = document->internName(attributeName);
    if (hasAttributeNamed(element, atom, attributeName))
        fail(157);
    skipSpace(nullptr);
    if (!skipIf("=", 1))
        fail(120);
    skipSpace(nullptr);
    int quote = peek();
    if (quote != '"' && quote != '\'')
        fail(109);
    consume(1);
    attributeValue.clear();
    readQuotedAttValue(static_cast<char>(quote), &attributeValue);
    setAttribute(element, atom, attributeName);
    if (element == tagElement)
        ++tagAttributes;
}

TString<char>* XMLParser::parseAttValue()
{
    int quote = peek();
    if (quote != '"' && quote != '\'')
        fail(109);
    consume(1);
    XMLTextBuffer value;
    readQuotedAttValue(static_cast<char>(quote), &value);
    return new TString<char>(value.data(), value.length());
}

void XMLParser::readQuotedAttValue(char quote, XMLTextBuffer* out)
{
    char stops[3];
    unsigned n = 0;
    if (!(options & XML_ALLOW_LT_IN_ATTRIBUTES))
        stops[n++] = '<';
    stops[n++] = '&';
    stops[n++] = quote;
    for (;;) {
        int c = peek();
        if (c < 0)
            fail(165);
        if (c == '&') {
            consume(1);
            parseReferenceInto(out);
        } else if (c == static_cast<unsigned char>(quote)) {
            consume(1);
            return;
        } else if (c == '<') {
            consume(1);
            fail(quote == '"' ? 107 : 108);
        } else {
            readRunUntil(stops, n, out);
        }
    }
}

void XMLParser::parseReference(TString<char>* out)
{
    XMLTextBuffer text;
    parseReferenceInto(&text);
    out->append(text.data(), text.length());
}

void XMLParser::parseReferenceInto(XMLTextBuffer* out)
{
    if (skipIf("#", 1)) {
        parseCharReference(out);
        return;
    }
    TString<char>& name = referenceName;
    readNameInto(&name);
    if (options & XML_KEEP_REFERENCES) {
        if (!skipIf(";", 1))
            fail(106);
        out->append('&');
        out->append(name);
        out->append(';');
        return;
    }
    Entity* entity = nullptr;
    if (!documentType->entities.isEmpty())
        entity = static_cast<Entity*>(documentType->entities.getNamedItem(*document->internName(name)));
    const PredefinedEntity* predefined = entity == nullptr ? findPredefined(name) : nullptr;
    if (entity == nullptr && predefined == nullptr && !(options & XML_IGNORE_UNDECLARED_ENTITIES))
        fail(167);
    if (!skipIf(";", 1))
        fail(106);
    const bool marked = (options & XML_MARK_REFERENCES) != 0 &&
                        (entity != nullptr ||
                         (predefined != nullptr && !(options & XML_EXPAND_PREDEFINED_MARKED)));
    if (marked) {
        out->append('\x01');
        out->append(name);
        out->append('\x02');
    } else if (entity != nullptr) {
        pushEntityText(&entity->literalValue);
    } else if (predefined != nullptr) {
        out->append(predefined->character);
    }
}

void XMLParser::parseCharReference(XMLTextBuffer* out)
{
    const bool hex = skipIf("x", 1);
    TString<char>& digits = referenceName;
    digits.clear();
    if (hex) {
        if (!readSpan(kHexDigits, sizeof kHexDigits - 1, &digits))
            fail(103);
    } else if (!readSpan(kDecimalDigits, sizeof kDecimalDigits - 1, &digits)) {
        fail(104);
    }
    if (!skipIf(";", 1))
        fail(105);
    if (options & (XML_KEEP_REFERENCES | XML_MARK_REFERENCES)) {
        const bool keep = (options & XML_KEEP_REFERENCES) != 0;
        out->append(keep ? "&#" : "\x01#", 2);
        if (hex)
            out->append('x');
        out->append(digits);
        out->append(keep ? ';' : '\x02');
        return;
    }
    // The full value; anything past the last code point is no character,
    // however many digits spell it.
    unsigned value = 0;
    const char* p = digits.data();
    for (unsigned i = 0; i < digits.length(); ++i) {
        char d = p[i];
        unsigned v = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + v;
        if (value > 0x10FFFF)
            fail(172);
    }
    appendCharacter(value, out);
}

void XMLParser::appendCharacter(unsigned value, XMLTextBuffer* out)
{
    if (value < 0x80) {
        out->append(static_cast<char>(value));
        return;
    }
    // A character without a Shift_JIS code is dropped, as the converters
    // drop it when the document text itself holds it.
    char bytes[2];
    unsigned n = shiftJISFromUnicode(value, bytes);
    out->append(bytes, n);
}

void XMLParser::pushEntityText(TString<char>* text)
{
    if (text->length() == 0)
        return;
    // A text already being read further down is being referred to from
    // within itself: expanding it again would never end.
    unsigned depth = 0;
    for (XMLParserSrcUnit* u = sources->top(); u != nullptr; u = sources->previousOf(u)) {
        if (u->text == text)
            fail(161);
        ++depth;
    }
    if (depth > XML_MAX_ENTITY_DEPTH)
        fail(160);
    // Every expansion costs its text plus a fixed share, so that a chain of
    // references to short texts is bounded as well as one to long texts.
    unsigned long long cost = text->length() + 32ull;
    if (cost > entityBudget)
        fail(162);
    entityBudget -= cost;
    sources->append(new XMLParserSrcUnit(text, "ENTITY"));
}

} // namespace KBL
