#ifndef EDITOR_APP_UPDATE_IEPROXYSETTINGS_H
#define EDITOR_APP_UPDATE_IEPROXYSETTINGS_H

#include "kbl/base/TString.h"

// The proxy of the Windows Internet settings (the current user's
// "Software\Microsoft\Windows\CurrentVersion\Internet Settings"). *text is
// first "http://" and *enabled false. ProxyEnable must be a REG_DWORD; when
// it is 0 the answer is true with *enabled false. Otherwise *enabled is set
// and ProxyServer (text of at most 1,023 Shift-JIS bytes) is appended to
// *text. Any registry failure answers false.
bool readIeProxySettings(KBL::TString<char>* text, bool* enabled);

#endif
