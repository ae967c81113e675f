/*
 * Carries an update from the version check to the start of the installation step, on two threads
 * that share this object's members. checkForUpdate runs on the UI thread: it loads the connection
 * settings, fetches the descriptor into info and, once the user agrees, runs the progress dialog
 * and joins the worker. run is the worker: it makes the temporary folder, downloads, unpacks and
 * launches, and each step needs the paths and files left by the one before. proxyFor decides the
 * route for both the descriptor and the package, so the two requests follow the same settings.
 */
#include "editor/app/update/Updater.h"

#include "editor/app/update/BoundedFetch.h"
#include "editor/app/update/CabinetUnpacker.h"
#include "editor/app/update/DownLoadUpdateFile.h"
#include "editor/app/update/IeProxySettings.h"
#include "editor/app/update/SplitUrl.h"
#include "editor/app/update/UpdateDialogs.h"
#include "editor/app/update/UpdateHost.h"
#include "editor/app/update/UpdateImageFolder.h"
#include "editor/app/update/UpdateInfo.h"
#include "editor/app/update/UpdateProgressView.h"
#include "editor/app/update/UpdateProxyForm.h"
#include "editor/app/update/UpdateVersion.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/prompt/Prompt.h"
#include "kbl/base/URI.h"

const char kRunningVersion[] = "6.1.0";

namespace {

const char16_t kCheckCaption[] = u"アップデートの確認";
const char16_t kErrorCaption[] = u"エラー";
// The descriptor's server answers within this many seconds or not at all.
const int kDescriptorTimeout = 3;
const int kShowWindow = 5; // SW_SHOW

// Only the pointer's type changes; nothing is copied, so the result lives no longer than the text
// passed in.
const unsigned short* units(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

void appendText(PathString* path, const char16_t* text) { path->append(units(text)); }

std::u16string textOf(const PathString& p) {
    return std::u16string(reinterpret_cast<const char16_t*>(p.data()), p.length());
}

// A folder in double quotation marks, as the receiver's command-line
// splitting reads it back: without trailing backslashes, except a drive's
// root, whose backslash is doubled since a backslash before the closing
// mark would escape it.
std::u16string quotedFolder(const PathString& folder) {
    std::u16string s = textOf(folder);
    // "C:\a\\" loses both trailing backslashes and becomes "C:\a", while "C:\" stops the loop
    // because a colon comes before its last character. The size test keeps a lone "\" and guards
    // the index.
    while (s.size() > 1 && s.back() == u'\\' && s[s.size() - 2] != u':')
        s.pop_back();
    // A backslash still here belongs to a root: "C:\" becomes "C:\\", which reads back as one
    // backslash inside the quotation marks.
    if (!s.empty() && s.back() == u'\\')
        s.push_back(u'\\');
    return u"\"" + s + u"\"";
}

} // namespace

std::u16string installerParameters(const PathString& installFolder, const char16_t* productCode,
                                   const PathString& tempFolder) {
    return quotedFolder(installFolder) + u" \"" + productCode + u"\" " + quotedFolder(tempFolder);
}

Updater::Updater(UpdateHost& app, std::uintptr_t originWindow, UpdateDialogs& d, const UpdateSite& s)
    : KBL::PosixThread(false, 0), application(app), origin(originWindow), dialogs(d), site(s), ieProxyPort(0),
      ieProxyEnabled(false), connectionKind(0), progressDialog(nullptr), manualProxyPort(0) {}

Updater::~Updater() {}

bool Updater::checkForUpdate() {
    // Both settings steps come before the dialog and the fetch: the dialog is handed this object,
    // and fetchUpdateInfo picks its route from the members filled here.
    loadSettings();
    configureProxy();
    if (!dialogs.runCheckDialog(*this, origin))
        return false;
    info.reset(fetchUpdateInfo());
    if (!info) {
        promptMessageW(u"アップデートサーバーに接続できませんでした", kCheckCaption, kPromptIconError, origin);
        return false;
    }
    // An equal version counts as not newer, and so does an older one; both end in the "latest
    // version" message with info emptied again.
    if (!isNewerVersion(info.get())) {
        info.reset();
        promptMessageW(u"最新のバージョンです。", kCheckCaption, kPromptButtonsOk, origin);
        return false;
    }
    return confirmAndStart();
}

void Updater::loadSettings() {
    SuperProfile& app = application.appSettings();
    connectionKind = app.getInt(AppSetting::UpdateConnection);
    manualProxyPort = app.getInt(AppSetting::UpdateUserProxyPort);
    manualProxyHost.assign(app.getString(AppSetting::UpdateUserProxyAddress));
}

// Host and port are filled only when the settings were read and the proxy is on. Otherwise they
// keep their old values, which proxyFor does not use since ieProxyEnabled is then false. The
// result tells only whether reading worked, not whether there is a proxy.
bool Updater::configureProxy() {
    KBL::TString<char> text;
    bool enabled = false;
    bool ok = readIeProxySettings(&text, &enabled);
    ieProxyEnabled = ok && enabled;
    if (ieProxyEnabled)
        splitUrl(text.cStr(), nullptr, &ieProxyPort, &ieProxyHost, nullptr);
    return ok;
}

// On false, host and port are left untouched, so callers must look at the result before using
// them. Kind 1 with the Internet settings' proxy off falls through to a direct connection.
bool Updater::proxyFor(KBL::TString<char>* host, int* port) const {
    if (connectionKind == 1 && ieProxyEnabled) {
        host->assign(ieProxyHost);
        *port = ieProxyPort;
        return true;
    }
    if (connectionKind == 2) {
        host->assign(manualProxyHost);
        *port = manualProxyPort;
        return true;
    }
    return false;
}

// The caller owns the result. Until release the unique_ptr holds the descriptor, so a failed
// request or an incomplete body frees it and gives null. Parsing is tried only after the request
// has succeeded, since it reads the body stored there.
UpdateInfo* Updater::fetchUpdateInfo() {
    std::unique_ptr<UpdateInfo> fetched(new UpdateInfo);
    KBL::TString<char> host;
    int port = 0;
    bool useProxy = proxyFor(&host, &port);
    if (!requestText(fetched.get(), site.descriptorUrl, useProxy, host.cStr(), port) ||
        !parseUpdateInfo(fetched.get()))
        return nullptr;
    return fetched.release();
}

bool Updater::requestText(UpdateInfo* descriptor, const char* url, bool useProxy, const char* proxyHost,
                          int proxyPort) {
    BoundedFetch fetch(UpdateInfo::kMaxBodyBytes);
    if (!fetch.get(url, useProxy ? proxyHost : nullptr, useProxy ? proxyPort : 0, kDescriptorTimeout))
        return false;
    descriptor->body.assign(fetch.body.data(), static_cast<unsigned>(fetch.body.size()));
    return true;
}

bool Updater::parseUpdateInfo(UpdateInfo* descriptor) { return descriptor->parse(); }

// A missing version is read as an empty text, whose parts are all 0, so it is never newer. The
// running "6.1.0" gives 69900, 19900, 9900. An offered "6.1.1" ends in 19900, and 9900 - 19900 is
// negative, so it is newer. "6.1.0b1" ends in 201 and "6.1" in 0, so neither is.
bool Updater::isNewerVersion(const UpdateInfo* descriptor) const {
    VersionRecord running;
    VersionRecord offered;
    parseVersionText(&running, kRunningVersion);
    parseVersionText(&offered, descriptor->version ? descriptor->version->cStr() : "");
    return compareVersionRecords(running, offered) < 0;
}

// Call only after isNewerVersion has returned true for info: a missing version never passes that
// test, which is why info->version is dereferenced here without a check.
bool Updater::confirmAndStart() {
    std::u16string question =
        u"新しいバージョン " + promptTextFromSjis(info->version->cStr()) + u" があります。更新を行いますか？";
    if (promptMessageW(question, u"アップデータの更新", kPromptButtonsYesNo | kPromptIconQuestion, origin) !=
        kPromptYes)
        return false;
    // Documents are closed before the progress dialog starts the worker, so a refusal here cancels
    // with nothing downloaded and no folder to remove.
    if (!application.closeAllDocuments()) {
        promptMessageW(u"自動アップデートをキャンセルしました", kCheckCaption, kPromptButtonsOk, origin);
        return false;
    }
    dialogs.runProgressDialog(*this);
    int code = 0;
    // workerDone is called before run returns, so the dialog can be gone while the thread is still
    // finishing. Joining keeps this object, whose members the thread uses, alive until it has
    // ended.
    join(&code);
    return true;
}

void Updater::editConnection(std::uintptr_t owner) {
    // The form works on copies; a dialog that returns false leaves both the members and the stored
    // settings as they were.
    UpdateProxyForm form(connectionKind, ieProxyEnabled, ieProxyHost.cStr(), ieProxyPort, manualProxyHost.cStr(),
                         manualProxyPort);
    if (dialogs.runProxyDialog(form, owner))
        saveConnectionSettings(form.kind, form.manualHost, form.manualPort);
}

void Updater::saveConnectionSettings(int kind, const std::string& host, int port) {
    SuperProfile& app = application.appSettings();
    app.setInt(AppSetting::UpdateConnection, kind);
    app.setInt(AppSetting::UpdateUserProxyPort, port);
    app.setString(AppSetting::UpdateUserProxyAddress, host.c_str());
    // The members follow the profile, so a fetch or download after this uses the new route without
    // another loadSettings.
    connectionKind = kind;
    manualProxyPort = port;
    manualProxyHost.assign(host.c_str());
}

bool Updater::startWorker(UpdateProgressView* view) {
    // Must be set before start, because run dereferences it as its first act on the new thread.
    progressDialog = view;
    if (start())
        return true;
    view->workerDone();
    return false;
}

// ok chains the steps: the first failure skips the rest and removes the folder. A failed unpacking
// or launch has already shown its own message by then, so none is added here. workerDone is
// reached on every path, through the catch as well.
int Updater::run() {
    UpdateProgressView& view = *progressDialog;
    try {
        if (!makeTempDir()) {
            promptMessageW(u"テンポラリデレクトリが作成できません", kErrorCaption, kPromptIconError, view.promptOwner());
        } else {
            view.setStatusText(u"アップデートファイルをダウンロード中です");
            bool ok = download();
            if (ok) {
                view.setStatusText(u"アップデートファイルを展開中です");
                ok = unpackCabinet();
            }
            if (ok) {
                view.setStatusText(u"アップデートを開始します");
                ok = startInstaller();
            }
            // On success the folder stays: it holds the installation image
            // and the installation step, which has it removed at its end.
            if (!ok)
                removeTempFolder();
        }
    } catch (...) {
        // Nothing may leave the thread; the dialog must close whatever happened.
        removeTempFolder();
    }
    // Has to stay the last use of the view, since the dialog behind it closes on this call.
    view.workerDone();
    return 0;
}

// For a folder "C:\t\x" the package path is "C:\t\x\cab.cab" and unpackFolder is "C:\t\x\", so the
// package is unpacked beside itself. The later steps append bare file names to unpackFolder and
// rely on its final backslash.
bool Updater::makeTempDir() {
    if (!makeImageFolder(&tempFolder))
        return false;
    packagePath.assign(tempFolder);
    appendText(&packagePath, u"\\cab.cab");
    unpackFolder.assign(tempFolder);
    appendText(&unpackFolder, u"\\");
    return true;
}

bool Updater::download() {
    DownLoadProcess process(site.signingKey);
    process.setDialog(progressDialog);
    process.setInfo(info.get());
    KBL::URI uri(info->packageUrl ? info->packageUrl->cStr() : "");
    process.setURI(&uri);
    KBL::TString<char> host;
    int port = 0;
    if (proxyFor(&host, &port)) {
        process.setProxyHost(host.cStr());
        process.setProxyPort(port);
    }
    bool ok = process.verifyDownload(packagePath);
    // uri is declared after process and therefore destroyed before it; clearing the pointer keeps
    // process from holding one to a dead object.
    process.setURI(nullptr);
    return ok;
}

bool Updater::unpackCabinet() {
    // The leading :: selects the free function; without it the name would find this method. It
    // reports errors by throwing an ErrorMsg pointer, which the handler owns and deletes. Other
    // exceptions pass on to the catch in run.
    try {
        ::unpackCabinet(unpackFolder, PathString(units(u"cab.cab")), unpackFolder);
        return true;
    } catch (ErrorMsg* e) {
        delete e;
        promptMessageW(u"展開中のエラーです", kErrorCaption, kPromptIconError, progressDialog->promptOwner());
        return false;
    }
}

// program and the target of copyInstaller name the same file, one built from unpackFolder with its
// backslash and the other from tempFolder without. The copy must succeed before the launch, which
// starts that file and not the one in the install folder.
bool Updater::startInstaller() {
    PathString program(unpackFolder);
    appendText(&program, u"setupstep.exe");
    PathString installFolder = application.installFolder();
    if (!copyInstaller(installFolder, u"setupstep.exe", tempFolder)) {
        promptMessageW(u"ファイルコピーに失敗しました", kErrorCaption, kPromptIconError, progressDialog->promptOwner());
        return false;
    }
    if (!launchInstaller(program, installFolder, tempFolder)) {
        promptMessageW(u"インストーラの起動に失敗しました", kErrorCaption, kPromptIconError,
                       progressDialog->promptOwner());
        return false;
    }
    return true;
}

void Updater::removeTempFolder() {
    // An empty path means no folder was recorded, as when an exception reaches run before
    // makeTempDir has one; there is then nothing to delete.
    if (tempFolder.length() != 0)
        removeDirectoryTree(tempFolder);
}

// For an install folder "C:\p" the source is "C:\p\bin\setupstep.exe". Both folders are expected
// without a trailing backslash, as one is added here.
bool Updater::copyInstaller(const PathString& installFolder, const char16_t* programName,
                            const PathString& targetFolder) {
    PathString source(installFolder);
    appendText(&source, u"\\bin\\");
    appendText(&source, programName);
    PathString target(targetFolder);
    appendText(&target, u"\\");
    appendText(&target, programName);
    return copyFile(source, target);
}

bool Updater::launchInstaller(const PathString& program, const PathString& installFolder,
                              const PathString& temp) {
    std::u16string parameters = installerParameters(installFolder, site.productCode, temp);
    PathString desktop;
    // The desktop serves as the new process's working folder. Windows does not delete a folder
    // that is some process's current directory, so the temporary folder should not be used for
    // this.
    if (!getDesktopFolder(&desktop))
        return false;
    PathString file(program);
    return shellExecute(units(u"open"), file.cStr(), units(parameters.c_str()), desktop.cStr(), kShowWindow);
}
