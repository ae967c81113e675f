/*
 * Reads text, HTML, XML and plugin-converted files into one Shift-JIS string for insertion.
 * insertFileByType picks the route by format; apart from XML, which the parser reads, the routes
 * load all bytes, choose or detect an encoding and convert. Plain text and plugin output are also
 * sanitized, and readTextFile then makes the line ends uniform. Failures are reported through
 * raiseImportError, and the code relies on that call not returning. Plugin imports need
 * setTextImportPlugins to have been called before.
 */
#include "editor/formats/TextFileReader.h"

#include "editor/formats/ImportError.h"
#include "editor/model/common/ErrorTexts.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"

#include "kbl/base/Buffer.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/Detector.h"
#include "kbl/base/Document.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/Exception.h"
#include "kbl/base/MarkingConversion.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/Modules.h"
#include "kbl/base/Node.h"
#include "kbl/base/XMLReader.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Not owned: nothing here deletes it. While it is null, plugin imports are refused as unsupported.
TextImportPlugins* textImportPlugins = nullptr;

enum class ReadResult { Done, CannotOpen, ReadError };

// On ReadError, `bytes` still holds the blocks read before the failure. Of the callers, only the
// HTML reader reports the two failures separately.
ReadResult readAllBytes(const PathString& path, std::string* bytes) {
    bytes->clear();
    FileSystem::File file;
    if (!file.openForReading(path))
        return ReadResult::CannotOpen;
    char block[1 << 14];
    for (;;) {
        unsigned got = 0;
        if (!file.read(block, sizeof block, &got))
            return ReadResult::ReadError;
        if (got == 0)
            break;
        bytes->append(block, got);
    }
    return ReadResult::Done;
}

// An id of 0 means no encoding was settled, and its bytes are used as they are.
bool passesThrough(int id) { return id == 0 || id == KBL::ENC_SJIS || id == KBL::ENC_CP932; }

// The bytes in encoding `id` as Shift-JIS bytes; those of an encoding read
// as it is come back unchanged.
std::string toShiftJis(int id, const std::string& bytes) {
    if (passesThrough(id))
        return bytes;
    KBL::initializeModules();
    // One byte more than needed, so the requested size is not zero even for empty input; `used`
    // then carries the true length.
    KBL::Buffer raw(static_cast<unsigned>(bytes.size() + 1));
    if (!bytes.empty())
        std::memcpy(raw.block, bytes.data(), bytes.size());
    raw.used = static_cast<unsigned>(bytes.size());
    KBL::Buffer out(1);
    // A failed conversion gives an empty text, not an error.
    if (!KBL::convertToCp932Marking(id, raw, &out))
        return std::string();
    return std::string(reinterpret_cast<const char*>(out.block), out.used);
}

int detect(int detectorId, const std::string& bytes) {
    KBL::initializeModules();
    KBL::Detector* detector = KBL::createDetector(detectorId);
    int id = KBL::detectEncoding(detector, bytes.data(), static_cast<unsigned>(bytes.size()));
    KBL::deleteConverter(detector);
    return id;
}

// The XML detector's answer, except that a file with neither a byte order
// mark nor a declared encoding counts as undecided (us-ascii) rather than
// UTF-8: most Japanese HTML files are Shift_JIS without either, and the
// Japanese detector still recognises UTF-8 by its byte patterns.
int detectHtmlByXmlRules(const std::string& bytes) {
    // A parser exception gives 0, which htmlTextFromBytes treats as CP932 without asking the
    // Japanese detector. Only a us-ascii answer leads to that second detection.
    KBL::initializeModules();
    KBL::XmlDetector detector;
    KBL::FixedMemIFlow in(bytes.data(), static_cast<unsigned>(bytes.size()));
    int id = 0;
    try {
        id = detector.detect(&in);
    } catch (const KBL::IOException&) {
        id = 0;
    }
    // UTF-8 stands only if the file begins with EF BB BF or the detector found an encoding name.
    bool utf8Mark = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                    static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
    if (id == KBL::ENC_UTF8 && !utf8Mark && !detector.encodingName())
        return KBL::ENC_US_ASCII;
    return id;
}

void assignSanitized(const std::string& bytes, KBL::TString<char>* text) {
    sanitizeShiftJis(bytes.data(), bytes.size(), text);
}

// A0 to DF are left out as single bytes, among them the half-width katakana. A trail byte may not
// be 7F or anything above FC.
bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

} // namespace

// Choices 0 and 1 both give 0, as does any number outside the table. The difference lies in
// textFromBytes: it replaces the id for choice 0 by detection, while choice 1 keeps the bytes as
// they are.
int encodingIdOfChoice(int choice) {
    static const int ids[10] = {0, 0, KBL::ENC_EUCJP, KBL::ENC_ISO2022JP, KBL::ENC_UTF8, 6, 3, 2, 5, 4};
    return choice >= 0 && choice < 10 ? ids[choice] : 0;
}

void insertFileByType(const PathString& path, const DocFileSpec& request, KBL::TString<char>* text) {
    text->clear();
    switch (request.formatId) {
    case FileFormat::Txt:
        readTextFile(path, request, text);
        return;
    case FileFormat::HtmlFile:
        readHtmlFileDetected(path, request, text);
        return;
    case FileFormat::Xml:
        readXmlText(path, text);
        return;
    case FileFormat::PluginImport:
        readTextThroughPlugin(path, request, text);
        return;
    default:
        raiseImportError(139, kInsertUnsupported, path);
    }
}

void readTextFile(const PathString& path, const DocFileSpec& request, KBL::TString<char>* text) {
    if (request.encoding != 0)
        readTextFileWithEncoding(path, request.encoding, text);
    else
        readTextFileDetected(path, text);
    // Done after the conversion, because in Shift-JIS a 0D or 0A byte is never the second half of
    // a character.
    normalizeLineEnds(text);
}

void readTextFileWithEncoding(const PathString& path, int choice, KBL::TString<char>* text) {
    std::string bytes;
    if (readAllBytes(path, &bytes) != ReadResult::Done)
        raiseImportError(106, kFileCannotOpen, path);
    textFromBytes(bytes, choice, text);
}

void readTextFileDetected(const PathString& path, KBL::TString<char>* text) {
    std::string bytes;
    if (readAllBytes(path, &bytes) != ReadResult::Done)
        raiseImportError(195, kFileCannotOpen, path);
    textFromBytes(bytes, 0, text);
}

void textFromBytes(const std::string& bytes, int choice, KBL::TString<char>* text) {
    int id = encodingIdOfChoice(choice);
    if (choice == 0) {
        id = detect(KBL::ENC_JA_DETECTOR, bytes);
        // An undecided result becomes us-ascii, so the bytes go through the converter; an id of 0
        // would have passed them on untouched.
        if (id == 0)
            id = KBL::ENC_US_ASCII;
    }
    assignSanitized(toShiftJis(id, bytes), text);
}

void readHtmlFileDetected(const PathString& path, const DocFileSpec&, KBL::TString<char>* text) {
    std::string bytes;
    // The first two cases have no break, since raiseImportError does not come back.
    switch (readAllBytes(path, &bytes)) {
    case ReadResult::CannotOpen:
        raiseImportError(146, kHtmlCannotOpen, path);
    case ReadResult::ReadError:
        raiseImportError(147, kHtmlReadError, path);
    case ReadResult::Done:
        break;
    }
    htmlTextFromBytes(bytes, text);
}

void htmlTextFromBytes(const std::string& bytes, KBL::TString<char>* text) {
    int id = detectHtmlByXmlRules(bytes);
    if (id == KBL::ENC_US_ASCII)
        id = detect(KBL::ENC_JA_DETECTOR, bytes);
    if (id == 0)
        id = KBL::ENC_CP932;
    std::string converted = toShiftJis(id, bytes);
    text->assign(converted.data(), static_cast<unsigned>(converted.size()));
}

void readXmlText(const PathString& path, KBL::TString<char>* text) {
    text->clear();
    std::string bytes;
    if (readAllBytes(path, &bytes) != ReadResult::Done)
        raiseImportError(143, kFileCannotOpen, path);
    KBL::initializeModules();
    KBL::FixedMemIFlow in(bytes.data(), static_cast<unsigned>(bytes.size()));
    KBL::TString<char> base;
    std::unique_ptr<KBL::Document> doc;
    // The exception is swallowed here because `doc` then stays null, and the test below raises the
    // error for both kinds of failure.
    try {
        doc.reset(KBL::XMLReader::parseDocument(&in, &base, nullptr, nullptr, nullptr, 100));
    } catch (const KBL::IOException&) {
    }
    if (!doc)
        raiseImportError(145, kXmlMalformed, path);
    // Document order without recursion: a deep file must not exhaust the stack.
    const KBL::Node* root = doc.get();
    const KBL::Node* n = root->getFirstChild();
    // Each text node is followed by a line feed: <a>x<b>y</b>z</a> gives x, y and z on three
    // lines.
    while (n) {
        if (n->getNodeType() == KBL::Node::TEXT_NODE) {
            text->append(n->getNodeValue());
            text->append('\n');
        }
        if (const KBL::Node* c = n->getFirstChild()) {
            n = c;
            continue;
        }
        // Climbs until a node has a next sibling. After y in that example it goes up to b, whose
        // sibling is z; reaching the root ends the walk.
        while (n && n != root && !n->getNextSibling())
            n = n->getParentNode();
        n = (n && n != root) ? n->getNextSibling() : nullptr;
    }
}

void readTextThroughPlugin(const PathString& path, const DocFileSpec& request, KBL::TString<char>* text) {
    PathString temp;
    static const unsigned short kTxt[] = {'t', 'x', 't', 0};
    if (!makeTempFileName(&temp, kTxt))
        raiseImportError(198, kTempNameNotGenerated);
    // The missing-plugin error is raised inside the try block too, so the temporary file is
    // deleted on that way out as well.
    try {
        if (!textImportPlugins)
            raiseImportError(139, kInsertUnsupported, path);
        textImportPlugins->importText(request.pluginFilter, path, temp);
        // Choice 1 takes the plugin's bytes without detection or conversion.
        readTextFileWithEncoding(temp, 1, text);
    } catch (...) {
        deleteFile(temp);
        throw;
    }
    deleteFile(temp);
}

// CR, LF and CRLF each become one CRLF, so "a\n\r\nb" has two line ends afterwards. The result is
// built in a string of its own, because `p` points into `text` until the end.
void normalizeLineEnds(KBL::TString<char>* text) {
    const char* p = text->data();
    unsigned n = text->length();
    KBL::TString<char> out;
    // Leaves room for one added byte in every eight; a text with more lone line ends than that
    // just makes the string grow.
    out.reserve(n + n / 8 + 2);
    for (unsigned i = 0; i < n; ++i) {
        char c = p[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            out.append('\r');
            out.append('\n');
        } else {
            out.append(c);
        }
    }
    text->assign(out);
}

// Removes zero bytes and lead bytes that have no valid trail byte. Only the lead byte is dropped,
// and the next byte is judged on its own: 82 0D 0A becomes 0D 0A, so a broken character does not
// swallow a line end. The result is never longer than the input.
void sanitizeShiftJis(const char* bytes, std::size_t length, KBL::TString<char>* text) {
    std::string out;
    out.reserve(length);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = p[i];
        if (c == 0)
            continue;
        if (isLeadByte(c)) {
            if (i + 1 < length && isTrailByte(p[i + 1])) {
                out += static_cast<char>(c);
                out += static_cast<char>(p[++i]);
            }
            continue;
        }
        out += static_cast<char>(c);
    }
    text->assign(out.data(), static_cast<unsigned>(out.size()));
}

void writeTranslatorInput(const PathString& path, const KBL::TSubString<char>& text) {
    FileSystem::File file;
    if (!file.createForWriting(path))
        raiseImportError(197, kTranslatorInputCannotOpen, path);
    // An empty text skips the write but still leaves an empty file.
    if (text.length() != 0 && !file.write(text.data(), text.length()))
        raiseImportError(215, kTranslatorInputCannotWrite, path);
    // A failed close counts as a failed write and has the same number, with its own message.
    if (!file.close())
        raiseImportError(215, kTranslatorInputCannotClose, path);
}

bool isDocxFileName(const PathString& path) {
    PathString ext = fileExtensionOf(path);
    // The extension comes without its dot, so "docx" and "DOCM" have four units and "doc" stops
    // here.
    if (ext.length() != 4)
        return false;
    const unsigned short* e = ext.data();
    auto lower = [](unsigned short c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned short>(c + 32) : c; };
    return lower(e[0]) == 'd' && lower(e[1]) == 'o' && lower(e[2]) == 'c' && (lower(e[3]) == 'x' || lower(e[3]) == 'm');
}

void terminateFileInsertion() {}

// Keeps only the pointer, so the object must exist for as long as imports can run. Passing null
// turns plugin imports off again.
void setTextImportPlugins(TextImportPlugins* plugins) { textImportPlugins = plugins; }
