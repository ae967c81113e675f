#ifndef KBL_BASE_XMLREADER_H
#define KBL_BASE_XMLREADER_H

#include "kbl/base/Buffer.h"
#include "kbl/base/CatalogList.h"
#include "kbl/base/Flow.h"
#include "kbl/base/HttpFetch.h"
#include "kbl/base/TString.h"

namespace KBL {

class Detector;
class Document;
class DOMImplementation;
class XMLParserSrcUnit;
template <class T> class TextWriter;

// The entrance to the XML reader: opens an input (a flow, a file path, a URI
// or a catalog entry), detects its encoding, converts the whole text to code
// page 932 and hands it to the parser as a source unit. Text that already is
// Shift_JIS or code page 932 passes through unchanged.
//
// The reader has no virtual destructor and nothing derives from it:
// whoever creates one destroys it through its own type. It borrows the catalog list and the log and owns its
// detector and its directory texts. Every open operation returns a new unit
// owned by the caller, or null.
class XMLReader final : public HttpFetch {
public:
    // Kinds of catalog entries the reader looks up.
    enum { CATALOG_PUBLIC = 3, CATALOG_SYSTEM = 4 };

    XMLReader(LinkList<CatalogUnit>* catalogs, TextWriter<char>* log);
    ~XMLReader();
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    virtual XMLParserSrcUnit* catalogPublic(const char* publicId);
    virtual XMLParserSrcUnit* catalogSystem(const char* systemId);
    // Everything `in` delivers; an IOException while reading passes out.
    virtual XMLParserSrcUnit* openFlow(const char* name, IFlow* in);
    virtual XMLParserSrcUnit* openWidePath(const char* name, const unsigned short* path);
    virtual XMLParserSrcUnit* openPath(const char* name, const char* path);
    // A relative path, a "file:" URI or an "http://" URI.
    virtual XMLParserSrcUnit* openURI(const char* uri);
    virtual XMLParserSrcUnit* resolvePublic(const char* publicId, const char* systemId);
    virtual XMLParserSrcUnit* resolveSystem(const char* systemId);

    // Reads a whole document from `in` into a new tree owned by the caller,
    // or null. Missing arguments are supplied for the call: the name
    // "unknown", an implementation, the standard error writer as log, a
    // reader over an empty catalog. A document whose text was converted gets
    // an XML declaration that names code page 932, so that writing it out
    // and reading it again gives the same tree.
    static Document* parseDocument(IFlow* in, TString<char>* name, DOMImplementation* impl, XMLReader* reader,
                                   TextWriter<char>* log, unsigned options);
    // The same for a whole document the caller holds in memory: text that
    // needs no conversion is parsed where it lies, without a copy, so the
    // bytes must stay unchanged until the call returns, and a 0 byte must
    // follow them (as std::string and TString keep one).
    static Document* parseDocumentBytes(const char* bytes, unsigned length, TString<char>* name,
                                        DOMImplementation* impl, XMLReader* reader, TextWriter<char>* log,
                                        unsigned options);
    // Bytes held by the caller, read in place when they need no conversion
    // (then they must outlive the unit), else converted into a copy.
    virtual XMLParserSrcUnit* openBytes(const char* name, const char* bytes, unsigned length);

    // Detects the encoding of the bytes in `raw` and fills `out` with them
    // as code page 932 text; false when no encoding is found or it has no
    // conversion. `decodedFrom` tells the detected encoding afterwards.
    bool decodeSource(Buffer* raw, Buffer* out);

    // The directory, a backslash and the name; without a directory a copy
    // of the name. The caller frees the text with free.
    static char* joinPath(const char* directory, const char* name);

    // The encoding id of the whole text: code page 932.
    enum { TEXT_ENCODING = 37 };

    LinkList<CatalogUnit>* catalogs; // borrowed
    TextWriter<char>* log;           // borrowed; nothing is written to it
    Detector* detector;              // the XML declaration detector; owned
    char* baseDirectory;             // put in front of a relative path; none
    int nameEncoding;                // encoding of names given to files and network
    char* catalogDirectory;          // put in front of catalog targets; none
    int decodedFrom;                 // encoding of the text last decoded; 0 before

private:
    // With rewriteRaw the conversion may write over `raw` (then `*text` is
    // `raw`); without it `raw` stays as read.
    bool decode(Buffer* raw, Buffer* converted, const Buffer** text, bool rewriteRaw);
    XMLParserSrcUnit* decodeUnit(const char* name, Buffer* raw);
    // The encoding the detector finds in the bytes; 0 for none.
    int detect(const char* bytes, unsigned length);
    template <class Open>
    static Document* parseWith(Open open, TString<char>* name, DOMImplementation* impl, XMLReader* reader,
                               TextWriter<char>* log, unsigned options);
    XMLParserSrcUnit* openFile(const char* name, const char* path);
    XMLParserSrcUnit* openCatalog(int kind, const char* identifier);
    XMLParserSrcUnit* fetchHttp(const char* name, const TString<char>& uriText);
    bool toNameEncoding(const char* text, TString<char>* out);
};

} // namespace KBL

#endif
