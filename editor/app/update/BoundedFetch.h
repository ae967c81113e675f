#ifndef EDITOR_APP_UPDATE_BOUNDEDFETCH_H
#define EDITOR_APP_UPDATE_BOUNDEDFETCH_H

#include "kbl/base/HttpFetch2.h"
#include "kbl/base/TString.h"

#include <string>

// A GET of a small text from the update server (the descriptor, a
// package's signature) that holds at most a set number of bytes: an answer
// that is not "200", or a body beyond the bound, stops the transfer there,
// so a server can neither pass an error page off as the text nor make the
// editor hold more than the bound.
class BoundedFetch : public KBL::HttpFetch2 {
public:
    explicit BoundedFetch(unsigned maxBytes) : maxBytes(maxBytes), refused(false) {}

    // GETs the URL, through the proxy when `proxyHost` is given and
    // `proxyPort` is not 0, waiting at most `timeoutSeconds` for each step.
    // True when a "200" answer's whole body arrived and fits the bound.
    bool get(const char* url, const char* proxyHost, int proxyPort, int timeoutSeconds);

    bool onData(const unsigned char* bytes, unsigned count) override;

    std::string body;
    KBL::TString<char> header;
    unsigned maxBytes;
    bool refused; // the status was not 200 or the body passed the bound
};

#endif
