/*
 * Builds the installer's and the image remover's command lines and runs the update as a chain in
 * which each stage must succeed before the next starts. runSetupStep checks the arguments, pauses,
 * makes sure that the package is there, uninstalls, installs and at last starts the remover. All
 * effects on the system go through the SetupStepPlatform it is given, and a failure ends the chain
 * with one message box and -1.
 */
#include "tools/update/steps/SetupStep.h"

#include "editor/prompt/Prompt.h"

namespace {

const char16_t kCaption[] = u"アップデータ";
const char16_t kPackageName[] = u"\\vrn32data.msi";
const unsigned kStyle = kPromptIconError | kPromptTopmost;

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A folder as it stands inside quotation marks: without trailing
// backslashes (one before the closing mark would escape it), except a
// drive's root.
std::u16string bareFolder(std::u16string s) {
    // "C:\T\" becomes "C:\T", while "D:\" stays because a colon precedes its backslash. The size
    // check keeps s[s.size() - 2] within the string.
    while (s.size() > 1 && s.back() == u'\\' && s[s.size() - 2] != u':')
        s.pop_back();
    return s;
}

std::u16string quoted(const std::u16string& s) { return u"\"" + s + u"\""; }

void tell(const char16_t* text) { promptMessageW(text, kCaption, kStyle); }

} // namespace

bool isProductCode(const std::u16string& code) {
    static const char kForm[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (code.size() != sizeof kForm - 1)
        return false;
    for (size_t i = 0; i < code.size(); ++i) {
        // An X in the form takes a hexadecimal digit; the braces and hyphens must match exactly.
        // The length was compared first, so both indexes stay in range.
        if (kForm[i] == 'X' ? !isHex(code[i]) : code[i] != static_cast<char16_t>(kForm[i]))
            return false;
    }
    return true;
}

std::u16string uninstallCommandLine(const std::u16string& installer, const std::u16string& productCode) {
    // The product code stands here without quotation marks, so it must have passed isProductCode
    // before.
    return quoted(installer) + u" /x " + productCode + u" /qb";
}

std::u16string installCommandLine(const std::u16string& installer, const std::u16string& imageFolder,
                                  const std::u16string& targetFolder) {
    return quoted(installer) + u" /i " + quoted(bareFolder(imageFolder) + kPackageName) + u" /passive TARGETDIR=" +
           quoted(bareFolder(targetFolder));
}

std::u16string imageRemoverPath(const std::u16string& targetFolder) {
    std::u16string folder = bareFolder(targetFolder);
    // A drive's root keeps its backslash, so none is added: "D:\" gives "D:\bin\imgremove.exe" and
    // "C:\V" gives "C:\V\bin\imgremove.exe".
    return folder + (!folder.empty() && folder.back() == u'\\' ? u"" : u"\\") + u"bin\\imgremove.exe";
}

std::u16string imageRemoverCommandLine(const std::u16string& targetFolder, const std::u16string& imageFolder) {
    return quoted(imageRemoverPath(targetFolder)) + u" " + quoted(bareFolder(imageFolder));
}

int runSetupStep(const std::vector<std::u16string>& arguments, const std::u16string& commandLine,
                 const std::u16string& installer, SetupStepPlatform& platform, unsigned waitMilliseconds) {
    // The product code goes into the installer's command line: anything but
    // a GUID could carry further options.
    if (arguments.size() != 4 || !isProductCode(arguments[2])) {
        // The box shows the raw command line as its text and the error as its caption, the other
        // way round from tell.
        promptMessageW(commandLine, u"引数エラーです", kStyle);
        return -1;
    }
    const std::u16string& target = arguments[1];
    const std::u16string& code = arguments[2];
    const std::u16string& image = arguments[3];
    // The pause comes after the argument check, so an argument error is shown at once.
    platform.sleep(waitMilliseconds);

    // Without the package the product must stay: removing it first would
    // leave the user with nothing installed.
    if (!platform.fileExists(bareFolder(image) + kPackageName)) {
        tell(u"インストールが実行できませんでした。");
        return -1;
    }
    unsigned code1 = 0;
    if (!platform.run(installer, uninstallCommandLine(installer, code), true, &code1)) {
        tell(u"アンインストーラが実行できませんでした。");
        return -1;
    }
    // Any exit code but 0 ends the step before the installation, including 1602, which the
    // installer gives when the user cancels.
    if (code1 != 0) {
        tell(u"アンインストールが失敗しました。");
        return -1;
    }
    unsigned code2 = 0;
    if (!platform.run(installer, installCommandLine(installer, image, target), true, &code2)) {
        tell(u"インストールが実行できませんでした。");
        return -1;
    }
    if (code2 != 0) {
        tell(u"インストールが失敗しました。");
        return -1;
    }
    unsigned unused = 0;
    // Not waited for: the remover has to delete the folder this step was started from, and Windows
    // does not delete a program file that is still running. The remover itself is started from the
    // install folder, outside the image.
    if (!platform.run(imageRemoverPath(target), imageRemoverCommandLine(target, image), false, &unused)) {
        tell(u"インストーラの削除が実行できませんでした。");
        return -1;
    }
    return 0;
}
