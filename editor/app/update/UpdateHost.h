#ifndef EDITOR_APP_UPDATE_UPDATEHOST_H
#define EDITOR_APP_UPDATE_UPDATEHOST_H

#include "editor/model/files/PathString.h"

class SuperProfile;

// What the update needs of the application object: its App settings, the
// closing of every document before the download, and the install folder.
class UpdateHost {
public:
    virtual ~UpdateHost() {}
    virtual SuperProfile& appSettings() = 0;
    // Runs each document's close question in turn; false as soon as one
    // refuses (the documents closed so far stay closed).
    virtual bool closeAllDocuments() = 0;
    // The install folder without a trailing backslash.
    virtual PathString installFolder() = 0;
};

#endif
