/*
 * Guesses the encoding of an input flow in three ways: from Japanese byte patterns, from the first
 * bytes and XML declaration, and from the charset in an HTML META tag. Each detect answers an
 * encoding id, or 0 when it cannot tell. The Japanese detector records what its UTF-8 check reads
 * and replays it for the pattern test. The XML detector looks at four bytes, rewinds the flow and
 * parses with a small pushback buffer. The HTML detector copies the whole flow into memory and
 * scans it as text.
 */
#include "kbl/base/Detector.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "kbl/base/Conveyer.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/MemFlow.h"

namespace KBL {

namespace {

// One byte can carry several flags: 0xB1 gets 1+2+4+8+32+64 = 111, while 0x85 gets only the two
// Shift_JIS flags, 16+32 = 48. Bytes that fit both encodings leave the question open; bytes that
// fit one decide it.
enum JaByteFlags {
    JD_EUC_LEAD = 1,   // 0xA1-0xFC
    JD_EUC_TRAIL = 2,  // 0xA1-0xFE
    JD_A1_ED = 4,      // 0xA1-0xED
    JD_A1_FE = 8,      // 0xA1-0xFE
    JD_SJIS_LEAD = 16, // 0x81-0x9F, 0xE0-0xEF
    JD_SJIS_TRAIL = 32,// 0x40-0x7E, 0x80-0xFC
    JD_KATAKANA = 64   // 0xA1-0xDF
};

struct JaDetectorClasses {
    unsigned char c[256];
    constexpr JaDetectorClasses() : c()
    {
        for (int b = 0; b < 256; ++b) {
            unsigned char f = 0;
            if (b >= 0xA1 && b <= 0xFC)
                f |= JD_EUC_LEAD;
            if (b >= 0xA1 && b <= 0xFE)
                f |= JD_EUC_TRAIL | JD_A1_FE;
            if (b >= 0xA1 && b <= 0xED)
                f |= JD_A1_ED;
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF))
                f |= JD_SJIS_LEAD;
            if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC))
                f |= JD_SJIS_TRAIL;
            if (b >= 0xA1 && b <= 0xDF)
                f |= JD_KATAKANA;
            c[b] = f;
        }
    }
};
constexpr JaDetectorClasses jaDetectorByteClass;

// The mask keeps the index inside the 256 entries whatever the caller passes.
inline bool has(unsigned b, unsigned flag) { return jaDetectorByteClass.c[b & 0xFF] & flag; }

// Bytes of the input, first those recorded while checking for UTF-8, then
// the rest of the input.
class ReplayReader {
public:
    explicit ReplayReader(IFlow* in) : input(in), position(0), recording(true) {}
    // While recording, position moves along with the end of the record, so each call reads the
    // input. After replay the record is served first and later bytes come straight from the input,
    // unrecorded. The end of the input shows as an IOException from readChar, which leaves the
    // record unchanged.
    unsigned get()
    {
        if (position < recorded.size())
            return recorded[position++];
        unsigned b = static_cast<unsigned char>(input->readChar());
        if (recording) {
            recorded.push_back(static_cast<unsigned char>(b));
            ++position;
        }
        return b;
    }
    void replay()
    {
        recording = false;
        position = 0;
    }
    const std::vector<unsigned char>& bytes() const { return recorded; }

private:
    IFlow* input;
    std::vector<unsigned char> recorded;
    size_t position;
    bool recording;
};

// Reads while the bytes are well-formed UTF-8. Answers true when the whole
// input is, with at least one complete multi-byte character; a character cut
// by the end of the input does not count against it.
bool readsAsUtf8(ReplayReader& r)
{
    bool multiByte = false;
    try {
        for (;;) {
            unsigned b = r.get();
            if (b < 0x80)
                continue;
            // need is the number of continuation bytes and min the smallest code point that needs
            // that many. The lead bytes 0x80 to 0xC1 and those above 0xF4 never start a
            // well-formed character.
            unsigned need, min;
            if (b >= 0xC2 && b <= 0xDF)
                need = 1, min = 0x80;
            else if (b >= 0xE0 && b <= 0xEF)
                need = 2, min = 0x800;
            else if (b >= 0xF0 && b <= 0xF4)
                need = 3, min = 0x10000;
            else
                return false;
            // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07. For E3 81 82
            // cp goes from 3 to 0xC1 to 0x3042.
            unsigned cp = b & (0x3F >> need);
            for (unsigned i = 0; i < need; ++i) {
                unsigned c = r.get();
                if ((c & 0xC0) != 0x80)
                    return false;
                cp = (cp << 6) | (c & 0x3F);
            }
            // Refuses overlong forms, such as E0 80 80 giving 0, as well as surrogates and values
            // beyond Unicode.
            if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            multiByte = true;
        }
    } catch (const IOException& e) {
        // Running out of bytes is the normal way out of the loop; other read errors go on to the
        // caller.
        if (e.code != IO_END_OF_INPUT)
            throw;
    }
    return multiByte;
}

// Returns at the first byte sequence that fits only one encoding. Input that stays ambiguous, or
// is plain ASCII, leaves the loop by the exception at its end, which JaDetector::detect turns into
// 0.
int detectJapanese(ReplayReader& r)
{
    unsigned b = r.get();
    unsigned c = b;
    if (b == 0xFF) {
        c = r.get();
        if (c == 0xFE)
            return ENC_UTF16LE;
    } else if (b == 0xFE) {
        c = r.get();
        if (c == 0xFF)
            return ENC_UTF16BE;
    } else if (b == 0xEF) {
        c = r.get();
        if (c == 0xBB) {
            c = r.get();
            if (c == 0xBF)
                return ENC_UTF8;
        }
    }
    // c holds the last byte read by the mark checks, so a failed mark does not lose that byte.
    for (;;) {
        // An escape that is not ESC $ B or ESC $ @ leaves its last byte in c, and the tests below
        // still examine it.
        if (c == 0x1B) {
            c = r.get();
            if (c == '$') {
                c = r.get();
                if (c == 'B' || c == '@')
                    return ENC_ISO2022JP;
            }
        }
        // In EUC-JP 0x8E introduces a half-width katakana byte. 8E 41 can therefore only be
        // Shift_JIS, while 8E B1 fits both and the search goes on.
        if (c == 0x8E) {
            unsigned c2 = r.get();
            if (has(c2, JD_SJIS_TRAIL) && !has(c2, JD_KATAKANA))
                return ENC_SJIS;
        } else if (c == 0x8F) {
            unsigned c2 = r.get();
            if (has(c2, JD_SJIS_TRAIL) && !has(c2, JD_A1_ED))
                return ENC_SJIS;
            unsigned c3 = r.get();
            if (!has(c3, JD_A1_FE))
                return ENC_SJIS;
            // 8F A1 B0 ends here as EUC-JP, since 0xB0 cannot lead a Shift_JIS pair. With a third
            // byte of 0xE0 to 0xEF both readings remain, so the bytes up to the next one of 0x40
            // or below are passed over.
            if (!has(c3, JD_SJIS_LEAD))
                return ENC_EUCJP;
            while (r.get() > 0x40) {
            }
        } else if (has(c, JD_SJIS_LEAD)) {
            if (!has(c, JD_EUC_LEAD))
                return ENC_SJIS;
            // Only 0xE0 to 0xEF get this far, as leads in both encodings. The second byte decides:
            // E0 80 is Shift_JIS, E0 FD is EUC-JP, and E0 A1 stays open.
            unsigned c2 = r.get();
            if (has(c2, JD_SJIS_TRAIL)) {
                if (!has(c2, JD_EUC_TRAIL))
                    return ENC_SJIS;
            } else if (has(c2, JD_EUC_TRAIL)) {
                return ENC_EUCJP;
            }
        } else if (has(c, JD_EUC_LEAD)) {
            return ENC_EUCJP;
        }
        c = r.get();
    }
}

} // namespace

int JaDetector::detect(IFlow* input)
{
    ReplayReader r(input);
    try {
        // Japanese UTF-8 is full of byte pairs that also read as Shift_JIS,
        // so well-formed UTF-8 is recognised before the byte patterns.
        if (readsAsUtf8(r)) {
            const std::vector<unsigned char>& b = r.bytes();
            // A byte-order mark is itself a complete multi-byte character, so marked text that is
            // otherwise ASCII also arrives here.
            bool marked = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
            return marked ? ENC_UTF8 : ENC_UTF8N;
        }
        r.replay();
        return detectJapanese(r);
    } catch (const IOException&) {
        return 0;
    }
}

// --- XML declaration

namespace {

bool isXmlSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isAsciiLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(unsigned c) { return c >= '0' && c <= '9'; }
bool isVersionChar(unsigned c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_' || c == '.' || c == ':' || c == '-'; }
bool isEncodingChar(unsigned c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '-'; }

// code must be a multiple of ten from 10 to 130.
XmlParseError parseError(int code) { return xmlParseErrors[code / 10 - 1]; }

} // namespace

// The position of an entry follows from its code as code / 10 - 1, so 130 is entry 12. New entries
// must keep the steps of ten and the order.
const XmlParseError xmlParseErrors[13] = {
    {10, "can't find 'version' between '<?xml' and '?>'."},
    {20, "version number pase error"},
    {30, "can't find \"'\"."},
    {40, "version number pase error"},
    {50, "can't find '\"'."},
    {60, "version number specification syntax error."},
    {70, "can't find space."},
    {80, "encoding name parse error"},
    {90, "can't find \"'\"."},
    {100, "encoding name parse error"},
    {110, "can't find '\"'."},
    {120, "encoding specification syntax error."},
    {130, "can't find '='."},
};

XmlDetector::XmlDetector()
    : readMode(1), pushCount(0), input(nullptr), name(nullptr), lastError(nullptr), nameLength(0), nameCapacity(0)
{
}

XmlDetector::~XmlDetector() { free(name); }

// Call this before using a detector on another input: detect keeps the earlier readMode when the
// first four bytes match none of its patterns.
bool XmlDetector::reset()
{
    readMode = 1;
    pushCount = 0;
    input = nullptr;
    lastError = nullptr;
    clearName();
    return true;
}

void XmlDetector::clearName()
{
    free(name);
    name = nullptr;
    nameLength = nameCapacity = 0;
}

void XmlDetector::appendToName(char c)
{
    // Keeps room for the character and the terminator: ten bytes hold nine characters, and the
    // tenth character doubles the buffer to 20. If realloc fails, name still owns the old block,
    // which clearName frees.
    if (nameLength + 1 >= nameCapacity) {
        unsigned cap = nameCapacity ? nameCapacity * 2 : 10;
        char* p = static_cast<char*>(realloc(name, cap));
        if (!p)
            throw IOException("kbl/base/XmlDetector", __LINE__, IO_ERROR);
        name = p;
        nameCapacity = cap;
    }
    name[nameLength++] = c;
    name[nameLength] = 0;
}

// Mode 1 takes single bytes. Modes 2 and 3 read pairs and keep the second or the first byte, so 00
// 3C in mode 2 and 3C 00 in mode 3 both give '<'. Pushed-back characters are already reduced this
// way and are not paired again.
unsigned XmlDetector::readChar()
{
    if (pushCount > 0)
        return pushback[--pushCount];
    unsigned b0 = static_cast<unsigned char>(input->readChar());
    if (readMode == 1)
        return b0;
    unsigned b1 = static_cast<unsigned char>(input->readChar());
    return readMode == 2 ? b1 : b0;
}

void XmlDetector::unreadChar(unsigned c)
{
    // The longest literal is eight characters, so the room never runs out.
    if (pushCount < PUSHBACK_CAPACITY)
        pushback[pushCount++] = static_cast<unsigned char>(c);
}

// Reads the full length of the literal even after a mismatch, then pushes the characters back last
// one first, so they are read again in their original order.
bool XmlDetector::matchText(const char* literal)
{
    unsigned n = static_cast<unsigned>(strlen(literal));
    unsigned read[PUSHBACK_CAPACITY];
    bool same = true;
    for (unsigned i = 0; i < n; ++i) {
        read[i] = readChar();
        same = same && read[i] == static_cast<unsigned char>(literal[i]);
    }
    if (!same)
        for (unsigned i = n; i-- > 0;)
            unreadChar(read[i]);
    return same;
}

// Leaves the first character outside the set unread. Callers use the count to insist on at least
// one character.
unsigned XmlDetector::skipCharsOf(bool (*inSet)(unsigned))
{
    unsigned n = 0;
    for (;;) {
        unsigned c = readChar();
        if (!inSet(c)) {
            unreadChar(c);
            return n;
        }
        ++n;
    }
}

// Checks the form of the version but does not keep its value. The two quote styles have their own
// error codes.
void XmlDetector::parseVersion()
{
    skipCharsOf(isXmlSpace);
    if (!matchText("="))
        throw parseError(130);
    skipCharsOf(isXmlSpace);
    unsigned q = readChar();
    if (q == '\'') {
        if (skipCharsOf(isVersionChar) == 0)
            throw parseError(20);
        if (readChar() != '\'')
            throw parseError(30);
    } else if (q == '"') {
        if (skipCharsOf(isVersionChar) == 0)
            throw parseError(40);
        if (readChar() != '"')
            throw parseError(50);
    } else {
        throw parseError(60);
    }
}

// A name must begin with a letter. The character that ends it is pushed back so that
// parseEncodingDecl can check the closing quote.
bool XmlDetector::parseEncodingName()
{
    unsigned c = readChar();
    if (!isAsciiLetter(c)) {
        unreadChar(c);
        return false;
    }
    appendToName(static_cast<char>(c));
    for (;;) {
        c = readChar();
        if (!isEncodingChar(c)) {
            unreadChar(c);
            return true;
        }
        appendToName(static_cast<char>(c));
    }
}

void XmlDetector::parseEncodingDecl()
{
    skipCharsOf(isXmlSpace);
    if (!matchText("="))
        throw parseError(130);
    skipCharsOf(isXmlSpace);
    unsigned q = readChar();
    if (q == '\'') {
        if (!parseEncodingName())
            throw parseError(80);
        if (readChar() != '\'')
            throw parseError(90);
    } else if (q == '"') {
        if (!parseEncodingName())
            throw parseError(100);
        if (readChar() != '"')
            throw parseError(110);
    } else {
        throw parseError(120);
    }
}

// Returning without an exception does not mean that an encoding was found: a missing declaration
// or encoding part simply leaves name null. Nothing after the encoding value is examined.
void XmlDetector::parseXmlDecl()
{
    if (!matchText("<?xml"))
        return;
    if (skipCharsOf(isXmlSpace) == 0)
        throw parseError(70);
    if (!matchText("version"))
        throw parseError(10);
    parseVersion();
    if (skipCharsOf(isXmlSpace) == 0)
        return;
    if (!matchText("encoding"))
        return;
    parseEncodingDecl();
}

bool XmlDetector::parseDeclaration()
{
    clearName();
    pushCount = 0;
    lastError = nullptr;
    // detect has already consumed four bytes, and the parser must see "<?xml" from its start.
    if (!input->rewind())
        return false;
    try {
        parseXmlDecl();
    } catch (const XmlParseError& e) {
        // Points into the static table, not at the caught exception, which is gone after the
        // handler. A partly read name is dropped, so a non-null name means a complete one.
        lastError = &xmlParseErrors[e.code / 10 - 1];
        clearName();
        return false;
    } catch (const IOException&) {
        clearName();
        return false;
    }
    return name != nullptr;
}

int XmlDetector::detect(IFlow* in)
{
    input = in;
    unsigned b[4];
    try {
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<unsigned char>(input->readChar());
    } catch (const IOException&) {
        return 0;
    }
    if ((b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) || (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == '<'))
        return 5;
    if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        return ENC_UCS4;
    if (b[0] == 0xFF && b[1] == 0xFE && b[2] == '<' && b[3] == 0)
        return ENC_UTF16LE;
    if (b[0] == 0xFE && b[1] == 0xFF && b[2] == 0 && b[3] == '<')
        return ENC_UTF16BE;
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return ENC_UTF8;
    if (b[0] == '<' && b[1] == 0 && b[2] == 0 && b[3] == 0)
        return ENC_UCS4;
    // Without a mark, the zero bytes around "<?" show whether characters take two bytes and in
    // which order.
    if (b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] == '?')
        readMode = 2;
    else if (b[0] == '<' && b[1] == 0 && b[2] == '?' && b[3] == 0)
        readMode = 3;
    else if (b[0] == '<' && b[1] == '?' && b[2] == 'x' && b[3] == 'm')
        readMode = 1;
    if (parseDeclaration()) {
        int id = findEncodingId(name);
        if (id)
            return id;
    }
    // Reached without a usable declaration or with a name that findEncodingId does not know; the
    // character width then decides.
    return readMode == 2 ? ENC_UTF16BE : readMode == 3 ? ENC_UTF16LE : ENC_UTF8;
}

// --- HTML META

const char* const htmlMarkupKeywords[] = {"<?", "<!--", "</", "<", "&", nullptr};
// matchKeyword answers the position plus one, and scanStartTag relies on those numbers, so a
// reordering must change both.
const char* const htmlAttributeKeywords[] = {"/>", ">", "HTTP-EQUIV=\"CONTENT-TYPE\"", "CONTENT=\"", nullptr};
const char* const htmlTagNames[] = {"HTML", "HEAD", "META", nullptr};

// Only the text is raised to upper case, so keywords must be written in capitals. A text that ends
// early differs at its terminator and is not read beyond it.
bool startsWithKeyword(const char* keyword, const char* text)
{
    for (; *keyword; ++keyword, ++text) {
        char c = *text;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != *keyword)
            return false;
    }
    return true;
}

// The first match wins. That is why "<" stands after "<?", "<!--" and "</" in the markup list.
int matchKeyword(const char* const* list, const char* text)
{
    for (int i = 0; list[i]; ++i)
        if (startsWithKeyword(list[i], text))
            return i + 1;
    return 0;
}

namespace {

// Past the next `end`, or at the terminator when there is none.
const char* skipPast(const char* p, const char* end)
{
    const char* q = strstr(p, end);
    return q ? q + strlen(end) : p + strlen(p);
}

// Attributes are not split up: the text is tried against the keywords at every position until the
// tag closes. HTTP-EQUIV and CONTENT may therefore come in either order.
void scanStartTag(HtmlScanState& s)
{
    const char* p = s.position + 1;
    const char* nameStart = p;
    bool attributes = false, selfClosing = false;
    while (*p && *p != ' ' && *p != '\n' && *p != '\r' && *p != '>' && !(p[0] == '/' && p[1] == '>'))
        ++p;
    std::string name(nameStart, p);
    if (*p == '>') {
        ++p;
    } else if (*p == '/') {
        p += 2;
        selfClosing = true;
    } else if (*p) {
        ++p;
        attributes = true;
    }
    bool httpEquiv = false;
    std::string content;
    while (attributes && *p) {
        int k = matchKeyword(htmlAttributeKeywords, p);
        if (k == 1) {
            selfClosing = true;
            p += 2;
            break;
        }
        if (k == 2) {
            ++p;
            break;
        }
        if (k == 3) {
            httpEquiv = true;
            p += strlen(htmlAttributeKeywords[2]);
        } else if (k == 4) {
            p += strlen(htmlAttributeKeywords[3]);
            // Jumping over the whole value keeps a '>' inside it from closing the tag. Without a
            // closing quote the value is the rest of the text.
            const char* q = strchr(p, '"');
            const char* e = q ? q : p + strlen(p);
            content.append(p, e);
            p = q ? q + 1 : e;
        } else {
            ++p;
        }
    }
    s.position = p;
    switch (matchKeyword(htmlTagNames, name.c_str())) {
    case 1:
        if (!selfClosing)
            s.inHtml = true;
        break;
    case 2:
        if (!selfClosing)
            s.inHead = true;
        break;
    case 3: {
        // A META counts only between the opening and closing of both HTML and HEAD.
        if (!s.inHtml || !s.inHead || !httpEquiv || !startsWithKeyword("TEXT/HTML;", content.c_str()))
            break;
        const char* c = content.c_str() + strlen("TEXT/HTML;");
        while (*c == ' ')
            ++c;
        if (!startsWithKeyword("CHARSET=", c))
            break;
        c += strlen("CHARSET=");
        // For "text/html; charset=Shift_JIS" the type and the space are passed and "Shift_JIS" is
        // looked up. Anything from a '(' on is cut off. The scan goes on afterwards, so the last
        // matching META decides.
        const char* paren = strchr(c, '(');
        std::string charset(c, paren ? paren : c + strlen(c));
        s.result = findEncodingId(charset.c_str());
        break;
    }
    default:
        break;
    }
}

void scanEndTag(HtmlScanState& s)
{
    const char* p = s.position + 2;
    const char* gt = strchr(p, '>');
    std::string name(p, gt ? gt : p + strlen(p));
    s.position = gt ? gt + 1 : p + strlen(p);
    if (startsWithKeyword("HTML", name.c_str()))
        s.inHtml = false;
    if (startsWithKeyword("HEAD", name.c_str()))
        s.inHead = false;
}

// Every branch moves position forward, so the loop ends at the terminator. A doctype is handled as
// a start tag whose name is not in the list.
void scanMarkup(HtmlScanState& s)
{
    while (*s.position) {
        switch (matchKeyword(htmlMarkupKeywords, s.position)) {
        case 1:
            s.position = skipPast(s.position + 2, "?>");
            break;
        case 2:
            s.position = skipPast(s.position + 4, "-->");
            break;
        case 3:
            scanEndTag(s);
            break;
        case 4:
            scanStartTag(s);
            break;
        case 5:
            s.position = skipPast(s.position + 1, ";");
            break;
        default:
            ++s.position;
            break;
        }
    }
}

} // namespace

int HtmlDetector::detect(IFlow* input)
{
    if (!(input->unitMask() & UNIT_8))
        return 0;
    MemOFlow copy(10);
    Conveyer conveyer(input, &copy);
    // Reads the input to its end and leaves it there. Read errors other than the end of input
    // reach the caller.
    Conveyer::runBytes(&conveyer);
    // The copy supplies the terminator the scan depends on, and it must outlive s, which points
    // into it.
    std::string text(reinterpret_cast<const char*>(copy.data()), copy.size());
    HtmlScanState s = {text.c_str(), text.c_str(), false, false, 0};
    scanMarkup(s);
    return s.result;
}

} // namespace KBL
