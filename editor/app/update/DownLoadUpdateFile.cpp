/*
 * Downloads an update package and accepts it only if its size, digest and signature all agree with
 * the descriptor and the key. DownLoadUpdateFile writes each block to the file while feeding the
 * MD5 digest and the signature check, so the package is not read again afterwards. DownLoadProcess
 * adds the progress display and the checks. setInfo must come before verifyDownload, because it
 * supplies the expected size that bounds the transfer.
 */
#include "editor/app/update/DownLoadUpdateFile.h"

#include "editor/app/update/BoundedFetch.h"
#include "editor/app/update/DownloadProgress.h"
#include "editor/app/update/ResponseStatus.h"
#include "editor/app/update/UpdateInfo.h"
#include "editor/app/update/UpdateProgressView.h"
#include "editor/prompt/Prompt.h"

const char16_t kDownloadFailed[] = u"ダウンロードが失敗しました";
const char16_t kDownloadDamaged[] = u"ダウンロードしたファイルが異常です";
const char16_t kDownloadNotSigned[] = u"ダウンロードしたファイルの署名を確認できませんでした";
const char16_t kDownloading[] = u"ダウンロード中";
const char16_t kDownloadFinished[] = u"ダウンロードが終了しました";

namespace {

// A signature is as long as the key's modulus; 8,192 bits is beyond any
// key in use.
const unsigned kMaxSignatureBytes = 1024;

} // namespace

DownLoadUpdateFile::DownLoadUpdateFile(const RsaPublicKey& signingKey)
    : receivedBytes(0), totalBytes(0), overrun(false), statusRefused(false), key(signingKey) {}

// Does nothing here; DownLoadProcess passes the values to its view.
void DownLoadUpdateFile::onProgress(int, int, const std::u16string&, const std::u16string&) {}

bool DownLoadUpdateFile::onData(const unsigned char* bytes, unsigned count) {
    // The header has arrived whole before the first block of the body; an
    // error page is not written as the package.
    if (responseStatus(header.data(), header.length()) != 200) {
        statusRefused = true;
        return false;
    }
    // receivedBytes stays at or below totalBytes, so the subtraction does not wrap. With 900 of
    // 1000 bytes received, a block of 100 is taken and one of 101 sets overrun.
    if (count > totalBytes - receivedBytes) {
        overrun = true;
        return false;
    }
    receivedBytes += count;
    if (!md5->update(bytes, count) || !signature->update(bytes, count))
        return false;
    int percent = downloadPercent(receivedBytes, totalBytes);
    onProgress(1, percent, kDownloading, downloadDetailText(receivedBytes, totalBytes));
    // A failed write returns false like the refusals above.
    return file.write(bytes, count);
}

bool DownLoadUpdateFile::downloadToFile(const PathString& path) {
    if (!file.createForWriting(path))
        return false;
    // Both must exist before fetch starts, since onData uses them without a test.
    md5.reset(Md5Digest::create());
    signature.reset(PackageSignature::create(key));
    if (!md5 || !signature) {
        file.close();
        return false;
    }
    bool ok;
    // An exception from the transfer becomes a plain failure, so the file is still closed below.
    try {
        ok = fetch(&header) && !statusRefused && responseStatus(header.data(), header.length()) == 200;
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        file.close();
        return false;
    }
    return md5->finish() && file.close();
}

// Keeps the pointer, so the descriptor must live until the checks are done.
void DownLoadProcess::setInfo(UpdateInfo* descriptor) {
    info = descriptor;
    totalBytes = descriptor->sizeValue();
}

void DownLoadProcess::onProgress(int, int percent, const std::u16string& status, const std::u16string& detail) {
    view->setStatusText(status);
    view->setDetailText(detail);
    view->setProgress(percent);
}

bool DownLoadProcess::digestMatches() const {
    if (!info->digest)
        return false;
    std::string computed = digestText();
    const KBL::TString<char>& given = *info->digest;
    // Two empty texts do not count as a match. Only the descriptor's letters are folded to lower
    // case, so "A1" matches a computed "a1".
    if (given.length() != computed.size() || computed.empty())
        return false;
    for (unsigned i = 0; i < given.length(); ++i) {
        char c = given.data()[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != computed[i])
            return false;
    }
    return true;
}

// onData already stops a package that is too long; this catches one that ended early.
bool DownLoadProcess::sizeMatches() const { return info->sizeValue() == receivedBytes; }

bool DownLoadProcess::signatureMatches() {
    if (!info->packageUrl)
        return false;
    std::string url(info->packageUrl->cStr());
    // The signature lies beside the package: "pkg.cab" has "pkg.cab.sig".
    url += ".sig";
    BoundedFetch fetch(kMaxSignatureBytes);
    if (!fetch.get(url.c_str(), proxyHost, proxyPort, timeout))
        return false;
    return signature->verify(reinterpret_cast<const unsigned char*>(fetch.body.data()),
                             static_cast<unsigned>(fetch.body.size()));
}

bool DownLoadProcess::verifyDownload(const PathString& path) {
    bool fetched = downloadToFile(path);
    view->setDetailText(u"");
    std::uintptr_t owner = view->promptOwner();
    if (!fetched) {
        // A package longer than its descriptor says is a wrong package, not
        // a failed transfer.
        promptMessageW(overrun ? kDownloadDamaged : kDownloadFailed, u"エラー", kPromptIconError, owner);
        return false;
    }
    view->setStatusText(kDownloadFinished);
    // These checks need only what is already here, so a damaged package is reported without asking
    // the server for its signature.
    if (!digestMatches() || !sizeMatches()) {
        promptMessageW(kDownloadDamaged, u"エラー", kPromptIconError, owner);
        return false;
    }
    if (!signatureMatches()) {
        promptMessageW(kDownloadNotSigned, u"エラー", kPromptIconError, owner);
        return false;
    }
    return true;
}
