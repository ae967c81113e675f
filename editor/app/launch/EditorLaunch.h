#ifndef EDITOR_APP_LAUNCH_EDITORLAUNCH_H
#define EDITOR_APP_LAUNCH_EDITORLAUNCH_H

#include <memory>
#include <string>

// Starts the editor for another program: the plain build or, when the user
// (or else the machine) asked for accessibility support and the system's
// accessibility run-time is recent enough, the accessibility build, from
// the install folder the registry names.

// The programs relative to the install folder, indexed by the choice
// (0 plain, 1 accessibility).
extern const char16_t* const kEditorPrograms[2];

// The messages and their caption.
extern const char16_t kLaunchRegistryMessage[];
extern const char16_t kLaunchStartMessage[];
extern const char16_t kLaunchCaption[];

// What the launch asks of the system; the programs use the real one, the
// tests a scripted one.
class LaunchSystem {
public:
    virtual ~LaunchSystem() {}
    // The raw bytes of "UseMSAA" (at most 256); false when it cannot be read.
    virtual bool readUserUseMsaaBytes(std::string* bytes) = 0;
    virtual bool readMachineUseMsaaBytes(std::string* bytes) = 0;
    // "Instdir" (UTF-16, at most `capacityBytes` bytes with its end); false
    // when missing, not text or longer.
    virtual bool readInstallDirW(std::u16string* folder, std::size_t capacityBytes) = 0;
    virtual bool isOsVersion40() = 0;
    // The product version text of the system's accessibility run-time, at
    // most `capacity` - 1 characters.
    virtual bool oleaccProductVersion(std::u16string* version, std::size_t capacity) = 0;
    // Starts the program at the full path with the command line, without
    // waiting; false when it could not be started.
    virtual bool startProcess(const std::u16string& program, const std::u16string& commandLine) = 0;
    // An error box without owner, topmost and task-modal.
    virtual void showError(const char16_t* text, const char16_t* caption) = 0;
};

// The system's own.
std::unique_ptr<LaunchSystem> newSystemLaunch();

// 1, 0 or -1 as `first` is above, equal to or below `second`, element by
// element.
int compareVersions(const int* first, const int* second, int count);
// Reads "%d.%d.%d" from the front of the text; false when three numbers
// are not there.
bool parseVersion3(const std::u16string& text, int out[3]);

bool readUserUseMsaa(LaunchSystem& system, bool* notFound);
bool readMachineUseMsaa(LaunchSystem& system, bool* notFound);
// The user's choice when it can be read, else the machine's; `notFound`
// is set when neither can be read.
bool readUseMsaaSetting(LaunchSystem& system, bool* notFound);
// False on version 4.0 of the system; otherwise whether the run-time's
// product version is at least 4.2.0.
bool isOleaccSufficient(LaunchSystem& system);
// The install folder followed by the program of the choice, with one
// separator between them whether or not the folder ends in one.
std::u16string editorProgramPath(const std::u16string& installDir, int choice);

// 0 when the editor was started with the command line, -1 after the
// matching message was shown.
int launchEditorProcess(LaunchSystem& system, const std::u16string& commandLine);

#endif
