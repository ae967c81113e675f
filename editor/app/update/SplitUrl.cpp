#include "editor/app/update/SplitUrl.h"

#include "editor/app/update/DecimalValue.h"

#include <cstring>

void splitUrl(const char* url, KBL::TString<char>* scheme, int* port, KBL::TString<char>* host,
              KBL::TString<char>* path) {
    *port = 0;
    const char* rest = url;
    const char* mark = std::strstr(url, "://");
    if (mark) {
        if (scheme)
            scheme->assign(url, static_cast<unsigned>(mark - url));
        rest = mark + 3;
    } else if (scheme) {
        scheme->assign("");
    }
    const char* slash = std::strchr(rest, '/');
    const char* hostEnd = slash ? slash : rest + std::strlen(rest);
    if (slash && path)
        path->assign(slash);
    // The search stops at hostEnd, so a colon inside the path is not taken for the start of a
    // port.
    const char* colon = static_cast<const char*>(std::memchr(rest, ':', static_cast<size_t>(hostEnd - rest)));
    if (host)
        host->assign(rest, static_cast<unsigned>((colon ? colon : hostEnd) - rest));
    if (colon) {
        bool negative = false;
        unsigned long long v = decimalValue(colon + 1, static_cast<unsigned>(hostEnd - colon - 1), &negative);
        *port = !negative && v <= 65535 ? static_cast<int>(v) : 0;
    }
}
