/*
 * Parses the command line as a check, then starts the editor with the unchanged line, turning
 * either failure into -1.
 */
#include "tools/launcher/core/LauncherMain.h"

#include "editor/app/core/CommandJob.h"
#include "editor/model/common/ErrorMsg.h"

namespace {

std::u16string text(const KBL::TString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

} // namespace

int launcherMain(const std::u16string& commandLine, LaunchSystem& system, LauncherErrorBox& box) {
    {
        CommandJob job;
        try {
            job.parse(commandLine);
        } catch (ErrorMsg* error) {
            // The error arrives as an owned pointer, so its texts are shown before it is deleted.
            box.show(text(error->message), text(error->title));
            delete error;
            return -1;
        }
    }
    // Only the check is the launcher's: the editor parses the same line again.
    return launchEditorProcess(system, commandLine) == 0 ? 0 : -1;
}
