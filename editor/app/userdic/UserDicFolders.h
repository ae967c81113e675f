#ifndef EDITOR_APP_USERDIC_USERDICFOLDERS_H
#define EDITOR_APP_USERDIC_USERDICFOLDERS_H

#include "editor/model/files/PathString.h"

// Where the user dictionary lies and where its compiler is: the one set of
// folders of the dictionary manager, shared by all its operations.
namespace userdic {

struct UserDicFolders {
    PathString programFolder;    // the folder of vrnudic.exe; empty when unknown
    PathString dictionaryFolder; // the folder of user.org and user.dic; empty when unknown
};
UserDicFolders& userDicFolders();

// The places where the dictionary may lie, in the order they are tried.
struct DictionaryCandidates {
    PathString engineFolder;   // the engine's installation folder; empty when unknown
    PathString localAppData;   // the variable LOCALAPPDATA; empty when not set
    PathString appData;        // the variable APPDATA; empty when not set
};

// The first of: the engine's folder when it holds user.org; LOCALAPPDATA's
// "\vorel\vrdll" when it holds user.org, else that folder when the variable
// is set; APPDATA's the same way. `candidate` tells whether a folder was
// chosen; the answer whether user.org is there.
bool chooseUserDictionaryFolder(const DictionaryCandidates& places, PathString* folder, bool* candidate);

// The candidates of this machine: the registry and the environment.
DictionaryCandidates dictionaryCandidates();

// The search over this machine's candidates.
bool findUserDictionaryFolder(PathString* folder, bool* candidate);

// At the editor's start: the program folder is the engine's installation
// folder when the registry names it, else the running program's; the
// dictionary folder is found and made when missing. True when both are
// known.
bool initUserDictionary();

// At the start of the dictionary program: the program folder is always the
// running program's; a found dictionary folder is recorded and made with
// every missing folder above it. False when a folder is unknown or cannot
// be made.
bool initUserDicProgram();

// The dictionary folder followed by "\user.org", "\user.dic" and
// "\user.$$$"; false while the folder is unknown.
bool userOrgPath(PathString* out);
bool userDicPath(PathString* out);
bool userOrgBackupPath(PathString* out);

// Deletes user.org and user.dic.
void deleteUserDictionaryFiles();

} // namespace userdic

#endif
