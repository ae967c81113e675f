#ifndef EDITOR_APP_UPDATE_SPLITURL_H
#define EDITOR_APP_UPDATE_SPLITURL_H

#include "kbl/base/TString.h"

// Splits "scheme://host:port/path" as the proxy settings and the update
// descriptor write it. The port is first set to 0. Without "://" the scheme
// is cleared and the whole text is host, port and path; without "/" after
// the host the path is left as it was; without ":" the port stays 0. A port
// that is not a number from 1 to 65535 reads as 0. Any of scheme, host and
// path may be null when the caller does not want it.
void splitUrl(const char* url, KBL::TString<char>* scheme, int* port, KBL::TString<char>* host,
              KBL::TString<char>* path);

#endif
