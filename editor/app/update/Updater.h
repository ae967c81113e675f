#ifndef EDITOR_APP_UPDATE_UPDATER_H
#define EDITOR_APP_UPDATE_UPDATER_H

#include "editor/app/update/UpdateSite.h"
#include "editor/model/files/PathString.h"
#include "kbl/base/Thread.h"
#include "kbl/base/TString.h"

#include <cstdint>
#include <memory>
#include <string>

class UpdateDialogs;
class UpdateHost;
class UpdateInfo;
class UpdateProgressView;

// The editor's online update. On the UI thread it asks the update server
// for the descriptor of the newest version, and when that is newer than the
// running one and the user agrees, closes every document and runs the
// progress dialog, whose initialisation starts this object's thread. The
// thread downloads the package and checks its size, digest and signature,
// unpacks it into a new folder in the temporary folder, copies the
// installation step "setupstep.exe" there and starts it; the editor ends
// afterwards, whatever the thread achieved.
//
// The object lives on the stack of the update command; the thread touches
// no document and reaches the progress dialog only through its view.
class Updater : public KBL::PosixThread {
public:
    // `origin` is the window of the document the command came from (0: the
    // desktop); it owns the check dialog and the check's messages.
    Updater(UpdateHost& application, std::uintptr_t origin, UpdateDialogs& dialogs,
            const UpdateSite& site = releaseUpdateSite());
    ~Updater() override;

    // The whole check: true when the download worker has run (the editor
    // is then to end), false otherwise.
    bool checkForUpdate();

    void loadSettings();
    // Fills the Internet settings' proxy; a failure to read them leaves
    // that proxy off.
    bool configureProxy();
    // True with the proxy to use (kind 1 with the Internet settings' proxy
    // on, or kind 2), false for a direct connection.
    bool proxyFor(KBL::TString<char>* host, int* port) const;
    // A new descriptor filled from the server, or none.
    UpdateInfo* fetchUpdateInfo();
    // GETs the URL into the descriptor's body: true for a "200" answer that
    // fits the descriptor's bound.
    bool requestText(UpdateInfo* info, const char* url, bool useProxy, const char* proxyHost, int proxyPort);
    bool parseUpdateInfo(UpdateInfo* info);
    // True when the running version is older than the one offered.
    bool isNewerVersion(const UpdateInfo* info) const;
    bool confirmAndStart();
    // Runs the connection settings dialog and keeps and stores its result.
    void editConnection(std::uintptr_t owner);
    void saveConnectionSettings(int kind, const std::string& host, int port);

    // Called by the progress dialog's initialisation: starts the worker,
    // which reports to `view`. When no thread can be started the view is
    // told at once that the worker is done.
    bool startWorker(UpdateProgressView* view);
    int run() override;

    bool makeTempDir();
    bool download();
    bool unpackCabinet();
    bool startInstaller();
    void removeTempFolder();
    bool copyInstaller(const PathString& installFolder, const char16_t* programName, const PathString& targetFolder);
    bool launchInstaller(const PathString& program, const PathString& installFolder, const PathString& tempFolder);

    UpdateHost& application;
    std::uintptr_t origin;
    UpdateDialogs& dialogs;
    const UpdateSite& site;
    int ieProxyPort;
    KBL::TString<char> ieProxyHost;
    bool ieProxyEnabled;
    int connectionKind;
    KBL::TString<char> manualProxyHost;
    PathString tempFolder;
    PathString packagePath;
    PathString unpackFolder;
    std::unique_ptr<UpdateInfo> info;
    UpdateProgressView* progressDialog;
    int manualProxyPort;
};

// The version of the running editor.
extern const char kRunningVersion[];

// The installation step's parameters: the install folder, the product code
// and the image folder, each in double quotation marks, separated by single
// blanks. Trailing backslashes are dropped from the folders, since before
// the closing quotation mark one would escape it; a drive's root keeps its
// backslash doubled.
std::u16string installerParameters(const PathString& installFolder, const char16_t* productCode,
                                   const PathString& tempFolder);

#endif
