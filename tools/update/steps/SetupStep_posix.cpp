/*
 * Lets the installation step be built and tested without Windows. The platform object answers file
 * checks and waits with POSIX calls but refuses to start anything, so runSetupStep on it gets no
 * further than the uninstall stage. The command-line splitter is written out by hand here and
 * works on the text alone.
 */
#include "tools/update/steps/SetupStep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// The native side has no Windows Installer and starts no Windows programs:
// every start fails, as it would where the installer is missing.

namespace {

// Meant for ASCII paths: each UTF-16 unit is cut down to one char.
std::string posixPath(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out.push_back(c == u'\\' ? '/' : static_cast<char>(c));
    return out;
}

class PosixPlatform : public SetupStepPlatform {
public:
    // The exit code is left untouched, so a caller may read it only after true.
    bool run(const std::u16string&, const std::u16string&, bool, unsigned*) override { return false; }
    bool fileExists(const std::u16string& path) override {
        struct stat st;
        return ::stat(posixPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    void sleep(unsigned milliseconds) override { ::usleep(milliseconds * 1000u); }
};

} // namespace

// The system's rules, for the native tests of the step.
std::vector<std::u16string> commandLineArguments(const std::u16string& commandLine) {
    std::vector<std::u16string> items;
    size_t i = 0;
    const size_t n = commandLine.size();
    for (;;) {
        while (i < n && (commandLine[i] == u' ' || commandLine[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        // One item is gathered from here to the next blank outside quotation marks. It is stored
        // even when nothing was added, so "" gives an empty item.
        std::u16string item;
        bool quoted = false;
        while (i < n && (quoted || (commandLine[i] != u' ' && commandLine[i] != u'\t'))) {
            if (commandLine[i] == u'\\') {
                size_t slashes = 0;
                while (i < n && commandLine[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && commandLine[i] == u'"') {
                    item.append(slashes / 2, u'\\');
                    if (slashes % 2) {
                        item.push_back(u'"');
                        ++i;
                    }
                } else {
                    item.append(slashes, u'\\');
                }
                continue;
            }
            if (commandLine[i] == u'"') {
                if (quoted && i + 1 < n && commandLine[i + 1] == u'"') {
                    item.push_back(u'"'); // a doubled mark inside quotes is one mark
                    i += 2;
                    continue;
                }
                // A mark switches grouping without ending the item, so "a b"c becomes the single
                // item a bc.
                quoted = !quoted;
                ++i;
                continue;
            }
            item.push_back(commandLine[i++]);
        }
        items.push_back(item);
    }
    return items;
}

// A bare name is enough here, since run does not look at it.
std::u16string systemInstallerPath() { return u"msiexec.exe"; }

SetupStepPlatform& systemSetupStepPlatform() {
    static PosixPlatform platform;
    return platform;
}
