#ifndef KBL_BASE_DETECTOR_H
#define KBL_BASE_DETECTOR_H

#include "kbl/base/Flow.h"
#include "kbl/base/Object.h"

namespace KBL {

// Guesses the encoding of an input from its first bytes. `detect` answers
// an encoding id, or 0 when it cannot decide, and leaves the input where it
// stopped reading.
class Detector : public Object {
public:
    virtual ~Detector() {}
    virtual int detect(IFlow* input) = 0;
    virtual bool reset() { return true; }
};

// Byte patterns of the Japanese encodings. Text that is valid UTF-8 with at
// least one multi-byte character is UTF-8 without a mark (8); otherwise the
// first decisive byte tells Shift_JIS, EUC-JP or ISO-2022-JP.
class JaDetector : public Detector {
public:
    int detect(IFlow* input) override;
};

// The exception of the XML declaration parser; always caught inside.
struct XmlParseError {
    int code;
    const char* message;
};

// The parser's errors by code: 10, 20, ..., 130 at index code / 10 - 1.
extern const XmlParseError xmlParseErrors[13];

// Byte order marks and the encoding of the XML declaration. The mode, the
// pushed-back characters and the name outlive `detect`: call `reset` before
// reusing a detector for another input.
class XmlDetector : public Detector {
public:
    XmlDetector();
    ~XmlDetector() override;
    XmlDetector(const XmlDetector&) = delete;
    XmlDetector& operator=(const XmlDetector&) = delete;

    int detect(IFlow* input) override;
    bool reset() override;

    // 1 one byte per character, 2 UTF-16 big-endian, 3 UTF-16 little-endian.
    int mode() const { return readMode; }
    const char* encodingName() const { return name; }
    // The error that made the last declaration count as absent; null when
    // it parsed, or was not there at all.
    const XmlParseError* lastParseError() const { return lastError; }

private:
    enum { PUSHBACK_CAPACITY = 24 };

    bool parseDeclaration();
    void parseXmlDecl();
    void parseVersion();
    void parseEncodingDecl();
    bool parseEncodingName();
    unsigned readChar();
    void unreadChar(unsigned c);
    bool matchText(const char* literal);
    unsigned skipCharsOf(bool (*inSet)(unsigned));
    void appendToName(char c);
    void clearName();

    int readMode;
    unsigned char pushback[PUSHBACK_CAPACITY];
    int pushCount;
    IFlow* input; // borrowed
    char* name;   // owned, 0-terminated; null when no name was found
    const XmlParseError* lastError;
    unsigned nameLength;
    unsigned nameCapacity;
};

// The charset of an HTML META http-equiv Content-Type inside HTML and HEAD.
class HtmlDetector : public Detector {
public:
    int detect(IFlow* input) override;
};

// The state of the HTML scan over the 0-terminated text.
struct HtmlScanState {
    const char* textStart;
    const char* position;
    bool inHtml;
    bool inHead;
    int result;
};

// True when `text` begins with `keyword`, the letters a-z of the text taken
// as A-Z; an empty keyword matches.
bool startsWithKeyword(const char* keyword, const char* text);
// The 1-based index of the first keyword of the null-ended list that starts
// the text, else 0.
int matchKeyword(const char* const* list, const char* text);

extern const char* const htmlMarkupKeywords[];
extern const char* const htmlAttributeKeywords[];
extern const char* const htmlTagNames[];

} // namespace KBL

#endif
