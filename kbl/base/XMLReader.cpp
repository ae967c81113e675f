#include "kbl/base/XMLReader.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/ConverterRoutes.h"
#include "kbl/base/CodeTables.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/DOMImplementation.h"
#include "kbl/base/Detector.h"
#include "kbl/base/Document.h"
#include "kbl/base/Exception.h"
#include "kbl/base/FileFlow.h"
#include "kbl/base/MarkingConversion.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/StandardStreams.h"
#include "kbl/base/UnicodeCores.h"
#include "kbl/base/XMLDecl.h"
#include "kbl/base/XMLParser.h"
#include "kbl/base/XMLParserSrc.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace KBL {

namespace {

const int kDetectorId = 41;
const int kShiftJis = 23;
const int kUsAscii = 1;
// Inputs beyond this size are read in growing steps rather than trusted
// to tell their size.
const long kLargestHint = 1L << 30;
const unsigned kFirstBlock = 1u << 16;

// The name the XML declaration of a converted document gets; the detector
// maps it back to code page 932.
const char kTextEncodingName[] = "cp932";

char* copyText(const char* s, size_t n) {
    char* c = static_cast<char*>(std::malloc(n + 1));
    if (!c)
        throw std::bad_alloc();
    std::memcpy(c, s, n);
    c[n] = 0;
    return c;
}

// Where a flow can tell how much it holds, the buffer is sized once.
unsigned lengthHint(IFlow* in) {
    if (FileIFlow* file = dynamic_cast<FileIFlow*>(in)) {
        long n = file->remaining();
        return n > 0 && n < kLargestHint ? static_cast<unsigned>(n) : 0;
    }
    if (FixedMemIFlow* memory = dynamic_cast<FixedMemIFlow*>(in))
        return memory->remaining();
    return 0;
}

// Room for more bytes, at least doubling the buffer, so that an input of
// unknown length is read in linear time.
void makeRoom(Buffer* raw) {
    unsigned used = raw->used;
    if (raw->blockSize > used)
        return;
    unsigned step = used < kFirstBlock ? kFirstBlock : used;
    if (step > 0xFFFFFFFFu - used)
        throw std::bad_alloc();
    raw->reserve(used + step);
}

// Everything the flow delivers, collected in memory by whole blocks. A
// filter is read unit by unit: its block reads come straight from its
// source, past its own work.
void readAll(IFlow* in, Buffer* raw) {
    raw->used = 0;
    // One byte more than announced, so that finding the end needs no growth.
    raw->reserve(lengthHint(in) + 1);
    bool byUnits = dynamic_cast<IFilter*>(in) != nullptr;
    for (;;) {
        makeRoom(raw);
        unsigned room = raw->blockSize - raw->used;
        char* at = reinterpret_cast<char*>(raw->block + raw->used);
        unsigned got = 0;
        bool end = false;
        try {
            if (byUnits) {
                while (got < room) {
                    at[got] = in->readChar();
                    ++got;
                }
            } else {
                in->read(room, at, &got);
            }
        } catch (const IOException& e) {
            if (e.code != IO_END_OF_INPUT)
                throw;
            end = true;
        }
        raw->used += got;
        if (end || got == 0)
            return;
    }
}

// Text that is already in the encoding of the tree goes in unchanged.
bool passesThrough(int id) { return id == kShiftJis || id == XMLReader::TEXT_ENCODING; }

void setDeclarationAttribute(Document* document, NamedNodeMap* map, const char* name, const char* value) {
    Attr* attr = document->createAttribute(name);
    delete map->setNamedItem(attr);
    attr->setValue(TString<char>(value));
}

} // namespace

XMLReader::XMLReader(LinkList<CatalogUnit>* catalogList, TextWriter<char>* logWriter)
    : catalogs(catalogList), log(logWriter), detector(createDetector(kDetectorId)), baseDirectory(nullptr),
      nameEncoding(kUsAscii), catalogDirectory(nullptr), decodedFrom(0) {}

XMLReader::~XMLReader() {
    deleteConverter(detector);
    std::free(baseDirectory);
    std::free(catalogDirectory);
}

char* XMLReader::joinPath(const char* directory, const char* name) {
    size_t n = std::strlen(name);
    if (!directory)
        return copyText(name, n);
    size_t d = std::strlen(directory);
    char* path = static_cast<char*>(std::malloc(d + 1 + n + 1));
    if (!path)
        throw std::bad_alloc();
    std::memcpy(path, directory, d);
    path[d] = '\\';
    std::memcpy(path + d + 1, name, n + 1);
    return path;
}

bool XMLReader::decodeSource(Buffer* raw, Buffer* out) {
    const Buffer* text = nullptr;
    if (!decode(raw, out, &text, false))
        return false;
    if (text == raw) {
        out->reserve(raw->used);
        if (raw->used != 0)
            std::memcpy(out->block, raw->block, raw->used);
        out->used = raw->used;
    }
    return true;
}

// Text that needs no conversion is left where it is: `*text` is then `raw`
// itself, otherwise `converted`.
int XMLReader::detect(const char* bytes, unsigned length) {
    if (!detector)
        return 0;
    FixedMemIFlow probe(bytes, length);
    // The detector keeps what it found in the last input until reset.
    detector->reset();
    return detector->detect(&probe);
}

bool XMLReader::decode(Buffer* raw, Buffer* converted, const Buffer** text, bool rewriteRaw) {
    decodedFrom = 0;
    int id = detect(reinterpret_cast<const char*>(raw->block), raw->used);
    if (id == 0)
        return false;
    if (passesThrough(id)) {
        *text = raw;
    } else if (rewriteRaw && convertToCp932MarkingInPlace(id, raw)) {
        *text = raw;
    } else {
        try {
            if (!convertToCp932Marking(id, *raw, converted))
                return false;
        } catch (const IOException&) {
            return false;
        }
        *text = converted;
    }
    decodedFrom = id;
    return true;
}

// The parser reads the text where it was read or converted to: the unit
// takes the block over instead of a copy of it.
XMLParserSrcUnit* XMLReader::decodeUnit(const char* name, Buffer* raw) {
    Buffer converted(16);
    const Buffer* text = nullptr;
    // The raw bytes are the reader's own here: text that does not grow on
    // its way to code page 932 is converted over them.
    if (!decode(raw, &converted, &text, true))
        return nullptr;
    Buffer* source = text == raw ? raw : &converted;
    unsigned length = source->used;
    return XMLParserSrcUnit::adopting(name, source->release(), length);
}

XMLParserSrcUnit* XMLReader::openFlow(const char* name, IFlow* in) {
    Buffer raw(16);
    readAll(in, &raw);
    return decodeUnit(name, &raw);
}

XMLParserSrcUnit* XMLReader::openBytes(const char* name, const char* bytes, unsigned length) {
    decodedFrom = 0;
    int id = detect(bytes, length);
    if (id == 0)
        return nullptr;
    if (passesThrough(id)) {
        decodedFrom = id;
        return XMLParserSrcUnit::borrowing(name, bytes, length);
    }
    FixedMemIFlow in(bytes, length);
    return openFlow(name, &in);
}

XMLParserSrcUnit* XMLReader::openPath(const char* name, const char* path) {
    FileIFlow file;
    if (!file.open(path))
        return nullptr;
    return openFlow(name, &file);
}

XMLParserSrcUnit* XMLReader::openWidePath(const char* name, const unsigned short* path) {
    FileIFlow file;
    if (!file.open(path, true))
        return nullptr;
    return openFlow(name, &file);
}

// Like openPath, but a failure while reading gives null.
XMLParserSrcUnit* XMLReader::openFile(const char* name, const char* path) {
    FileIFlow file;
    if (!file.open(path))
        return nullptr;
    try {
        return openFlow(name, &file);
    } catch (const IOException&) {
        return nullptr;
    }
}

bool XMLReader::toNameEncoding(const char* text, TString<char>* out) {
    TString<char> source(text);
    return convertText8To8(kShiftJis, nameEncoding, &source, out);
}

XMLParserSrcUnit* XMLReader::openCatalog(int kind, const char* identifier) {
    if (!identifier || !catalogs)
        return nullptr;
    TString<char> converted;
    if (!toNameEncoding(identifier, &converted))
        return nullptr;
    const char* target = nullptr;
    std::unique_ptr<Iterator<CatalogUnit>> it(catalogs->iterator());
    while (it->isValid() && !target) {
        CatalogUnit* unit = it->next();
        if (unit->kind == kind && unit->identifier && unit->target &&
            std::strlen(unit->identifier) == converted.length() &&
            std::memcmp(unit->identifier, converted.data(), converted.length()) == 0)
            target = unit->target;
    }
    if (!target)
        return nullptr;
    char* path = joinPath(catalogDirectory, target);
    XMLParserSrcUnit* unit = nullptr;
    try {
        unit = openFile(identifier, path);
    } catch (...) {
        std::free(path);
        throw;
    }
    std::free(path);
    return unit;
}

XMLParserSrcUnit* XMLReader::catalogPublic(const char* publicId) { return openCatalog(CATALOG_PUBLIC, publicId); }

XMLParserSrcUnit* XMLReader::catalogSystem(const char* systemId) { return openCatalog(CATALOG_SYSTEM, systemId); }

XMLParserSrcUnit* XMLReader::fetchHttp(const char* name, const TString<char>& uriText) {
    URI uri(uriText.data());
    HttpRequest request;
    TString<char> line("GET ");
    line.append(uriText);
    line.append(" HTTP/1.1\r\n");
    request.setRequestLine(line);
    request.addHeader(TString<char>("User-Agent: kbl\r\n"));
    request.addHeader(TString<char>("Connection: close\r\n"));
    // A fetcher of its own with the default settings, not the reader's base.
    HttpFetch fetcher;
    int error = 0;
    std::unique_ptr<HttpResponse> response(fetcher.fetch(&uri, &request, &error));
    if (!response)
        return nullptr;
    return decodeUnit(name, &response->body);
}

XMLParserSrcUnit* XMLReader::openURI(const char* uriText) {
    if (!uriText)
        return nullptr;
    TString<char> converted;
    if (!toNameEncoding(uriText, &converted))
        return nullptr;
    URI uri(converted.cStr());
    switch (uri.scheme) {
    case URI::SCHEME_NONE: {
        if (!uri.path)
            return nullptr;
        char* path = joinPath(baseDirectory, uri.path);
        XMLParserSrcUnit* unit = nullptr;
        try {
            unit = openFile(uriText, path);
        } catch (...) {
            std::free(path);
            throw;
        }
        std::free(path);
        return unit;
    }
    case URI::SCHEME_FILE:
        return openFile(uriText, uri.path);
    case URI::SCHEME_HTTP:
        return fetchHttp(uriText, converted);
    default:
        return nullptr;
    }
}

XMLParserSrcUnit* XMLReader::resolvePublic(const char* publicId, const char* systemId) {
    XMLParserSrcUnit* unit = publicId ? catalogPublic(publicId) : nullptr;
    return unit ? unit : openURI(systemId);
}

XMLParserSrcUnit* XMLReader::resolveSystem(const char* systemId) {
    XMLParserSrcUnit* unit = catalogSystem(systemId);
    return unit ? unit : openURI(systemId);
}

template <class Open>
Document* XMLReader::parseWith(Open open, TString<char>* name, DOMImplementation* impl, XMLReader* reader,
                               TextWriter<char>* log, unsigned options) {
    TString<char> unknown("unknown");
    if (!name)
        name = &unknown;
    std::unique_ptr<DOMImplementation> ownImplementation;
    if (!impl) {
        ownImplementation.reset(new DOMImplementation);
        impl = ownImplementation.get();
    }
    if (!log)
        log = stderrWriter8;
    LinkList<CatalogUnit> ownCatalogs;
    std::optional<XMLReader> ownReader;
    if (!reader) {
        ownReader.emplace(&ownCatalogs, log);
        reader = &*ownReader;
    }

    XMLParser parser(impl, reader, log, options);
    Document* document = parser.getDocument();
    bool parsed = false;
    try {
        XMLParserSrcUnit* unit = open(reader, name->cStr());
        if (unit) {
            parser.getSources()->append(unit);
            parsed = parser.parse();
        }
    } catch (...) {
        delete document;
        throw;
    }
    if (!parsed) {
        delete document;
        return nullptr;
    }
    // The tree now holds code page 932 text: a declaration that names the
    // encoding the input had would make a written copy read back wrongly.
    if (!passesThrough(reader->decodedFrom)) {
        NamedNodeMap* declaration = document->getXMLDecl()->getAttributes();
        if (!declaration->getNamedItem("version"))
            setDeclarationAttribute(document, declaration, "version", "1.0");
        setDeclarationAttribute(document, declaration, "encoding", kTextEncodingName);
    }
    return document;
}

Document* XMLReader::parseDocument(IFlow* in, TString<char>* name, DOMImplementation* impl, XMLReader* reader,
                                   TextWriter<char>* log, unsigned options) {
    return parseWith([in](XMLReader* r, const char* n) { return r->openFlow(n, in); }, name, impl, reader, log,
                     options);
}

Document* XMLReader::parseDocumentBytes(const char* bytes, unsigned length, TString<char>* name,
                                        DOMImplementation* impl, XMLReader* reader, TextWriter<char>* log,
                                        unsigned options) {
    return parseWith([bytes, length](XMLReader* r, const char* n) { return r->openBytes(n, bytes, length); },
                     name, impl, reader, log, options);
}

} // namespace KBL
