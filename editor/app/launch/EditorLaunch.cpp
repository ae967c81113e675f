/*
 * Starts one of two editor programs, depending on a stored setting and the version of the Oleacc
 * library. The setting is read first, then the library version if the setting asks for it, then
 * the installation folder, and only then is the process started. All access to the system goes
 * through LaunchSystem. Each failure that stops the launch shows one message and returns -1.
 */
#include "editor/app/launch/EditorLaunch.h"

// The index is the launch choice: 1 when the setting is on and Oleacc is new enough, otherwise 0.
const char16_t* const kEditorPrograms[2] = {u"bin\\vrn32.exe", u"bin\\vrn32msaa.exe"};

const char16_t kLaunchRegistryMessage[] = u"Vorel for Windows レジストリーが異常です";
const char16_t kLaunchStartMessage[] = u"Vorel for Windows が起動できません";
const char16_t kLaunchCaption[] = u"Vorel for Windows: エラー";

namespace {

const std::size_t kUseMsaaBytes = 256;
const std::size_t kInstallDirBytes = 355;
const std::size_t kVersionCharacters = 100;
const int kRequiredOleacc[3] = {4, 2, 0};

// The flag is only ever cleared here, so callers set it to true beforehand. An empty value counts
// as found but off, and only the first character decides.
bool readChoice(bool found, const std::string& bytes, bool* notFound) {
    if (!found) return false;
    *notFound = false;
    return !bytes.empty() && bytes[0] == '1';
}

} // namespace

int compareVersions(const int* first, const int* second, int count) {
    // The first differing part decides and is compared as a number, so 4.10.0 is above 4.2.0.
    for (int i = 0; i < count; ++i) {
        if (first[i] > second[i]) return 1;
        if (first[i] < second[i]) return -1;
    }
    return 0;
}

bool parseVersion3(const std::u16string& text, int out[3]) {
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != u'.') return false;
            ++at;
        }
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
        std::size_t digits = at;
        long long value = 0;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
            if (value < 1000000000) value = value * 10 + (text[at] - u'0');
            ++at;
        }
        if (at == digits) return false;
        out[part] = static_cast<int>(negative ? -value : value);
    }
    return true;
}

bool readUserUseMsaa(LaunchSystem& system, bool* notFound) {
    std::string bytes;
    // A value longer than the limit is treated as missing, not cut short.
    bool found = system.readUserUseMsaaBytes(&bytes) && bytes.size() <= kUseMsaaBytes;
    return readChoice(found, bytes, notFound);
}

bool readMachineUseMsaa(LaunchSystem& system, bool* notFound) {
    std::string bytes;
    bool found = system.readMachineUseMsaaBytes(&bytes) && bytes.size() <= kUseMsaaBytes;
    return readChoice(found, bytes, notFound);
}

bool readUseMsaaSetting(LaunchSystem& system, bool* notFound) {
    bool userMissing = true;
    bool on = readUserUseMsaa(system, &userMissing);
    // A user value that says off still wins. The machine value is asked only when the user has
    // none.
    if (!userMissing) {
        *notFound = false;
        return on;
    }
    bool machineMissing = true;
    on = readMachineUseMsaa(system, &machineMissing);
    *notFound = machineMissing;
    return on;
}

bool isOleaccSufficient(LaunchSystem& system) {
    if (system.isOsVersion40()) return false;
    std::u16string text;
    if (!system.oleaccProductVersion(&text, kVersionCharacters)) return false;
    int version[3];
    if (!parseVersion3(text, version)) return false;
    // Equal versions pass, so 4.2.0 itself is enough.
    return compareVersions(version, kRequiredOleacc, 3) >= 0;
}

std::u16string editorProgramPath(const std::u16string& installDir, int choice) {
    std::u16string path = installDir;
    // The stored folder normally ends in a separator; one written by hand
    // may not, and the program must still be found inside it.
    if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
    return path + kEditorPrograms[choice ? 1 : 0];
}

int launchEditorProcess(LaunchSystem& system, const std::u16string& commandLine) {
    bool notFound = true;
    bool useMsaa = readUseMsaaSetting(system, &notFound);
    if (notFound) {
        system.showError(kLaunchRegistryMessage, kLaunchCaption);
        return -1;
    }
    // The version is looked up only when the setting is on. An Oleacc that is too old leads to the
    // plain program without a message.
    int choice = useMsaa && isOleaccSufficient(system) ? 1 : 0;
    std::u16string folder;
    // An empty folder is refused because the program path would then be relative to the current
    // folder.
    if (!system.readInstallDirW(&folder, kInstallDirBytes) || folder.empty()) {
        system.showError(kLaunchRegistryMessage, kLaunchCaption);
        return -1;
    }
    if (!system.startProcess(editorProgramPath(folder, choice), commandLine)) {
        system.showError(kLaunchStartMessage, kLaunchCaption);
        return -1;
    }
    return 0;
}
