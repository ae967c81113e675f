#include "kbl/base/XMLReader.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/Conveyer.h"
#include "kbl/base/DOMImplementation.h"
#include "kbl/base/Detector.h"
#include "kbl/base/Document.h"
#include "kbl/base/Exception.h"
#include "kbl/base/FileFlow.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/StandardStreams.h"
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

// Everything the flow delivers, collected in memory.
void readAll(IFlow* in, Buffer* raw) {
    MemOFlow collected(16);
    Conveyer(in, &collected).run();
    raw->reserve(collected.size());
    if (collected.size() != 0)
        std::memcpy(raw->block, collected.data(), collected.size());
    raw->used = collected.size();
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
    decodedFrom = 0;
    if (!detector)
        return false;
    FixedMemIFlow probe(raw->block, raw->used);
    // The detector keeps what it found in the last input until reset.
    detector->reset();
    int id = detector->detect(&probe);
    if (id == 0)
        return false;
    if (passesThrough(id)) {
        out->reserve(raw->used);
        if (raw->used != 0)
            std::memcpy(out->block, raw->block, raw->used);
        out->used = raw->used;
        decodedFrom = id;
        return true;
    }
    CompositIFilter* chain = createConverter(id, TEXT_ENCODING);
    if (!chain)
        return false;
    FixedMemIFlow source(raw->block, raw->used);
    chain->setSource(&source);
    MemOFlow converted(16);
    try {
        Conveyer(chain, &converted).run();
    } catch (const IOException&) {
        deleteConverter(chain);
        return false;
    }
    deleteConverter(chain);
    out->reserve(converted.size());
    if (converted.size() != 0)
        std::memcpy(out->block, converted.data(), converted.size());
    out->used = converted.size();
    decodedFrom = id;
    return true;
}

XMLParserSrcUnit* XMLReader::openFlow(const char* name, IFlow* in) {
    Buffer raw(16);
    readAll(in, &raw);
    Buffer text(16);
    if (!decodeSource(&raw, &text))
        return nullptr;
    return new XMLParserSrcUnit(name, reinterpret_cast<const char*>(text.block), text.used);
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
    Buffer text(16);
    if (!decodeSource(&response->body, &text))
        return nullptr;
    return new XMLParserSrcUnit(name, reinterpret_cast<const char*>(text.block), text.used);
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

Document* XMLReader::parseDocument(IFlow* in, TString<char>* name, DOMImplementation* impl, XMLReader* reader,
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
        XMLParserSrcUnit* unit = reader->openFlow(name->cStr(), in);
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

} // namespace KBL
