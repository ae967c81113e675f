#ifndef TOOLS_UPDATE_STEPS_SETUPSTEP_H
#define TOOLS_UPDATE_STEPS_SETUPSTEP_H

#include <string>
#include <vector>

// The installation step of an online update: started by the editor from
// the image folder just before the editor ends, it removes the installed
// product with the Windows Installer, installs the data package
// "vrn32data.msi" from the image folder into the same install folder, and
// starts the image remover, which deletes the image folder.

// What the step does to the system, so that the tests can watch it.
class SetupStepPlatform {
public:
    virtual ~SetupStepPlatform() {}
    // Starts `program` with the whole command line (its first word naming
    // the program again); with `wait`, waits without limit and gives the
    // exit code. False when it cannot be started.
    virtual bool run(const std::u16string& program, const std::u16string& commandLine, bool wait,
                     unsigned* exitCode) = 0;
    virtual bool fileExists(const std::u16string& path) = 0;
    virtual void sleep(unsigned milliseconds) = 0;
};

// The Windows Installer program of the system folder, which is the only one
// started: a bare "msiexec.exe" would be looked for first in the folder the
// step runs from, the downloaded image.
std::u16string systemInstallerPath();
// The platform of the program: processes, files and waits of the system.
SetupStepPlatform& systemSetupStepPlatform();

// The items of a command line as the system splits it: blanks separate
// them, double quotation marks group, and backslashes escape a quotation
// mark only when they stand right before one.
std::vector<std::u16string> commandLineArguments(const std::u16string& commandLine);

// True for a product code in the Windows Installer's form: a GUID in braces,
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, hexadecimal digits of either case.
bool isProductCode(const std::u16string& code);

// The three command lines, each naming its program by full path in
// quotation marks.
std::u16string uninstallCommandLine(const std::u16string& installer, const std::u16string& productCode);
std::u16string installCommandLine(const std::u16string& installer, const std::u16string& imageFolder,
                                  const std::u16string& targetFolder);
std::u16string imageRemoverPath(const std::u16string& targetFolder);
std::u16string imageRemoverCommandLine(const std::u16string& targetFolder, const std::u16string& imageFolder);

// The whole step. `arguments` are the command line's items, the program's
// name first, and `commandLine` the text they came from. Answers the exit
// code: 0 when the image remover was started, -1 on an argument error or a
// failure, each shown in a message box. `waitMilliseconds` is the pause
// that lets the editor end first.
int runSetupStep(const std::vector<std::u16string>& arguments, const std::u16string& commandLine,
                 const std::u16string& installer, SetupStepPlatform& platform, unsigned waitMilliseconds);

#endif
