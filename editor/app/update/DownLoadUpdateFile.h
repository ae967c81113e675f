#ifndef EDITOR_APP_UPDATE_DOWNLOADUPDATEFILE_H
#define EDITOR_APP_UPDATE_DOWNLOADUPDATEFILE_H

#include "editor/app/update/Md5Digest.h"
#include "editor/app/update/PackageSignature.h"
#include "editor/model/files/FileSystem.h"
#include "kbl/base/HttpFetch2.h"
#include "kbl/base/TString.h"

#include <cstdint>
#include <memory>
#include <string>

class UpdateInfo;
class UpdateProgressView;

// Streams the update package to a file block by block, computing its MD5
// digest and its SHA-256 hash for the signature check as the blocks arrive;
// the package is never held whole in memory. Only a "200" answer is taken,
// and the transfer stops at the first byte beyond the expected size.
class DownLoadUpdateFile : public KBL::HttpFetch2 {
public:
    explicit DownLoadUpdateFile(const RsaPublicKey& signingKey);
    virtual ~DownLoadUpdateFile() {}

    // Takes one block: false stops the transfer.
    bool onData(const unsigned char* bytes, unsigned count) override;
    // Called for every block taken; does nothing here.
    virtual void onProgress(int kind, int percent, const std::u16string& status, const std::u16string& detail);

    // Creates the file (replacing one that exists), fetches the URI set
    // before into it and closes it; true when the whole body arrived and
    // the file closed cleanly.
    bool downloadToFile(const PathString& path);
    // The MD5 digest of what was received, 32 lower-case hexadecimal digits.
    std::string digestText() const { return md5 ? md5->toHex() : std::string(); }

    std::uint64_t receivedBytes;
    std::uint64_t totalBytes; // the expected size
    bool overrun;             // more than totalBytes arrived
    bool statusRefused;       // the answer was not 200
    KBL::TString<char> header;
    FileSystem::File file;
    std::unique_ptr<Md5Digest> md5;
    std::unique_ptr<PackageSignature> signature;

private:
    RsaPublicKey key;
};

// The download of the update worker: shows its progress in the progress
// dialog and checks the package against the descriptor and its signature.
class DownLoadProcess : public DownLoadUpdateFile {
public:
    explicit DownLoadProcess(const RsaPublicKey& signingKey) : DownLoadUpdateFile(signingKey), view(nullptr), info(nullptr) {}

    void setDialog(UpdateProgressView* v) { view = v; }
    // Also takes the expected size from the descriptor's size field.
    void setInfo(UpdateInfo* descriptor);
    void onProgress(int kind, int percent, const std::u16string& status, const std::u16string& detail) override;

    // Downloads to `path` and checks size, digest and signature (the
    // signature lies beside the package, at its URL with ".sig"); shows
    // what failed and answers false, or answers true for a sound package.
    bool verifyDownload(const PathString& path);
    bool digestMatches() const;
    bool sizeMatches() const;
    // Fetches the signature (through the proxy set on this object) and
    // checks it against the hash of the received bytes.
    bool signatureMatches();

    UpdateProgressView* view;
    UpdateInfo* info; // not owned
};

// The worker's messages about the download.
extern const char16_t kDownloadFailed[];       // ダウンロードが失敗しました
extern const char16_t kDownloadDamaged[];      // ダウンロードしたファイルが異常です
extern const char16_t kDownloadNotSigned[];    // the signature does not vouch for the package
extern const char16_t kDownloading[];          // ダウンロード中
extern const char16_t kDownloadFinished[];     // ダウンロードが終了しました

#endif
