/*
 * Deletes the folder of an installation image after an online update and tells the user how it
 * went. runImageRemover() takes the quoted folder from the argument text, has isImageFolder()
 * confirm it, waits, and then removes the tree from the inside out. Nothing is deleted before the
 * check has passed. Paths are Shift-JIS bytes, and disk access goes through ImageFolderFs.
 */
#include "tools/update/steps/ImageRemover.h"

#include "editor/app/update/UpdateImageFolder.h"
#include "editor/prompt/Prompt.h"
#include "kbl/base/Exception.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/TextReader.h"

#include <memory>

namespace {

const char16_t kCaption[] = u"アップデータ";

// Takes an unsigned char because a plain char above 0x7F may be negative and would miss both
// ranges.
bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Equal paths, ASCII letters compared without case; the second byte of a
// Shift-JIS character is compared as it is, though it may look like a letter.
bool samePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (isLeadByte(static_cast<unsigned char>(a[i]))) {
            // A lead byte at the very end has no partner and counts as unequal.
            if (a[i] != b[i] || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            // Steps over the second byte so that it is not folded: 83 41 and 83 61 are two
            // different characters.
            ++i;
            continue;
        }
        if (folded(a[i]) != folded(b[i]))
            return false;
    }
    return true;
}

std::string withoutTrailingBackslash(std::string s) {
    while (!s.empty() && s.back() == '\\')
        s.pop_back();
    return s;
}

void report(const std::string& path, const char16_t* caption) {
    promptMessageW(promptTextFromSjis(path.c_str()), caption, kPromptIconInformation);
}

} // namespace

// Drops the program's name, quoted or up to the first blank, and the blanks behind it. "C:\a
// b\r.exe" "D:\x" leaves "D:\x" with its quotes, which readFolderArgument() needs. An unclosed
// quote leaves nothing.
std::string argumentTextOf(const std::string& commandLine) {
    size_t i = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        size_t close = commandLine.find('"', 1);
        i = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t')
            ++i;
    }
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t'))
        ++i;
    return commandLine.substr(i);
}

bool readFolderArgument(const std::string& argumentText, std::string* folder) {
    KBL::FixedMemIFlow flow(argumentText.data(), static_cast<unsigned>(argumentText.size()));
    KBL::TextReader<char> reader(&flow);
    try {
        if (reader.readUnit() != '"')
            return false;
        std::unique_ptr<KBL::TString<char>> text(reader.readUntil('"'));
        folder->assign(text->data(), text->length());
        return true;
    } catch (const KBL::IOException&) {
        return false; // no opening quote, or no closing one
    }
}

// With C:\T as the temp folder, C:\T\name can pass, but C:\T\sub\name cannot, because its parent
// is C:\T\sub. Both paths are made full first, so a relative spelling compares correctly.
bool isImageFolder(const std::string& folder, ImageFolderFs& fs) {
    std::string full;
    std::string temp;
    std::string fullTemp;
    if (!fs.fullPath(withoutTrailingBackslash(folder), &full) || !fs.tempFolder(&temp) ||
        !fs.fullPath(withoutTrailingBackslash(temp), &fullTemp))
        return false;
    full = withoutTrailingBackslash(full);
    fullTemp = withoutTrailingBackslash(fullTemp);
    size_t slash = full.rfind('\\');
    if (slash == std::string::npos)
        return false;
    std::string name = full.substr(slash + 1);
    // Read only after attributes() has succeeded, since && stops at the first failure.
    bool directory = false;
    bool reparse = false;
    return isImageFolderName(name.data(), static_cast<unsigned>(name.size())) &&
           samePath(full.substr(0, slash), fullTemp) && fs.attributes(full, &directory, &reparse) && directory &&
           !reparse;
}

// A failure does not stop the loop, so as much as possible goes. Windows keeps a folder that still
// has an entry, so one stuck file also brings a message for each folder above it.
bool removeFolderTree(const std::string& given, ImageFolderFs& fs) {
    std::string folder = given;
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    bool result = true;
    std::vector<ImageFolderFs::Entry> entries;
    // The list must leave out "." and "..", or the recursion would enter this folder again.
    fs.list(folder, &entries);
    for (const ImageFolderFs::Entry& e : entries) {
        std::string path = folder + "\\" + e.name;
        if (e.directory && !e.reparsePoint) {
            if (!removeFolderTree(path, fs))
                result = false;
            continue;
        }
        // A link goes as an entry of this folder; what it points to stays.
        bool removed = e.directory ? fs.removeDirectory(path) : fs.deleteFile(path);
        if (!removed) {
            report(path, e.directory ? u"アップデータ:ディレクトリ削除の失敗" : u"アップデータ:ファイル削除の失敗");
            result = false;
        }
    }
    if (!fs.removeDirectory(folder)) {
        report(folder, u"アップデータ:ディレクトリ削除の失敗");
        return false;
    }
    return result;
}

int runImageRemover(const std::string& argumentText, ImageFolderFs& fs, unsigned waitMilliseconds) {
    std::string folder;
    if (!readFolderArgument(argumentText, &folder) || !isImageFolder(folder, fs)) {
        promptMessageW(promptTextFromSjis(argumentText.c_str()), u"引数エラーです", kPromptIconError | kPromptTopmost);
        return -1;
    }
    fs.sleep(waitMilliseconds);
    bool removed = removeFolderTree(folder, fs);
    promptMessageW(removed ? u"VOREL for Windows Version 6は正しく最新版に更新されました。\nVORELを起動してください。"
                           : u"インストールイメージの削除に失敗しました。",
                   kCaption, kPromptIconInformation);
    // A failed removal also returns 0 and shows only in the message; -1 is kept for a refused
    // argument.
    return 0;
}
