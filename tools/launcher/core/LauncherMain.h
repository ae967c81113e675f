#ifndef TOOLS_LAUNCHER_CORE_LAUNCHERMAIN_H
#define TOOLS_LAUNCHER_CORE_LAUNCHERMAIN_H

#include "editor/app/launch/EditorLaunch.h"

#include <string>

// Shows the box of a refused command line: the error's message and title.
class LauncherErrorBox {
public:
    virtual ~LauncherErrorBox() {}
    virtual void show(const std::u16string& text, const std::u16string& caption) = 0;
};

// Checks the whole command line (program path first) with the editor's
// parser; a refused line shows the parser's error and answers -1 without
// starting anything. A valid line starts the editor with the same line;
// the answer is 0 when it started and -1 when it did not (the launch has
// shown its own message then), so a caller can tell.
int launcherMain(const std::u16string& commandLine, LaunchSystem& system, LauncherErrorBox& box);

#endif
