#ifndef EDITOR_APP_UPDATE_UPDATESITE_H
#define EDITOR_APP_UPDATE_UPDATESITE_H

#include "editor/app/update/PackageSignature.h"

// Where the editor looks for updates and what it checks them against: the
// descriptor's URL on the maker's update server (the path
// "/vorel/update/6.0/update.txt" on its address), the public key that
// packages must be signed with, and the Windows Installer product code of
// the installed product, which the installation step removes.
//
// A program uses the release site, fixed at build time; only the tests,
// which serve updates from their own loopback server and sign them with
// their own key, make another.
struct UpdateSite {
    const char* descriptorUrl;
    RsaPublicKey signingKey;
    const char16_t* productCode;
};

const UpdateSite& releaseUpdateSite();

#endif
