#ifndef KBL_BASE_URI_H
#define KBL_BASE_URI_H

namespace KBL {

// A URI split into what the network and file code needs. The parser is kept
// small on purpose: four case-sensitive scheme prefixes, an optional decimal
// port, and file and debug URIs turned into Windows paths. Query and fragment
// stay inside the path; nothing is percent-decoded or resolved.
//
// The three strings are owned by the structure (C heap) and freed by parse,
// before it parses again, and by the destructor.
struct URI {
    enum Scheme {
        SCHEME_NONE = 0,
        SCHEME_DEBUG = 1,
        SCHEME_HTTP = 3,
        SCHEME_FILE = 10,
        SCHEME_JAVASCRIPT = 15
    };

    int scheme;
    char* text; // copy of the whole text given to parse; null before the first parse
    int port;   // 80 for an http URI without a port, 0 for every other scheme
    char* host; // host name of an http URI (may be empty); null otherwise
    char* path;

    explicit URI(const char* s);
    ~URI();
    URI(const URI&) = delete;
    URI& operator=(const URI&) = delete;

    // Never fails except on memory exhaustion; a null text leaves scheme 0,
    // port 0 and three null strings.
    void parse(const char* s);

private:
    void clear();
    void parseHttp(const char* p);
    void parseWindowsPath(const char* p);
};

} // namespace KBL

#endif
