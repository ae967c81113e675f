/*
 * Fetches a small text into memory and refuses it as soon as the status or the size is wrong.
 */
#include "editor/app/update/BoundedFetch.h"

#include "editor/app/update/ResponseStatus.h"
#include "kbl/base/URI.h"

bool BoundedFetch::get(const char* url, const char* proxyHost, int proxyPort, int timeoutSeconds) {
    KBL::URI uri(url);
    setURI(&uri);
    timeout = timeoutSeconds;
    if (proxyHost && proxyPort != 0) {
        setProxyHost(proxyHost);
        setProxyPort(proxyPort);
    }
    bool ok = fetch(&header);
    // The URI is a local of this call, so the pointer to it must not outlive the call.
    setURI(nullptr);
    return ok && !refused && responseStatus(header.data(), header.length()) == 200;
}

// The body never grows past maxBytes, so the subtraction cannot wrap: with a bound of 1024 and
// 1000 bytes held, 24 more fit and 25 are refused.
bool BoundedFetch::onData(const unsigned char* bytes, unsigned count) {
    // The header has arrived whole before the first block of the body.
    if (responseStatus(header.data(), header.length()) != 200 || count > maxBytes - body.size()) {
        refused = true;
        return false;
    }
    body.append(reinterpret_cast<const char*>(bytes), count);
    return true;
}
