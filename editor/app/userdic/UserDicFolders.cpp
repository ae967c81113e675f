/*
 * Finds the folder of the user dictionary and the folder of its compiler, and keeps both in the
 * one object behind userDicFolders(). The two init functions gather candidates from the registry
 * and the environment, let chooseUserDictionaryFolder pick one, record it and see to it that a
 * missing folder is made; they differ in where the program folder comes from. The path functions
 * build on the recorded folder, so an init must run before them. An empty path stands for an
 * unknown folder throughout.
 */
#include "editor/app/userdic/UserDicFolders.h"

#include "editor/app/userdic/Environment.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/settings/Registry.h"

namespace userdic {

namespace {

const char16_t kEngineKey[] = u"Software\\Vorel\\Vorkan";
const char16_t kInstdir[] = u"Instdir";
const char16_t kDictionarySubfolder[] = u"\\vorel\\vrdll";
const char16_t kUserOrg[] = u"\\user.org";
const char16_t kUserDic[] = u"\\user.dic";
const char16_t kUserBackup[] = u"\\user.$$$";

const unsigned short* units(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

PathString joined(const PathString& folder, const char16_t* tail) {
    PathString p;
    p.assign(folder);
    p.append(units(tail));
    return p;
}

bool holdsUserOrg(const PathString& folder) { return folder.length() != 0 && fileExists(joined(folder, kUserOrg)); }

// A folder named with a trailing backslash is the same folder.
void dropTrailingBackslash(PathString* folder) {
    unsigned n = folder->length();
    if (n > 1 && folder->data()[n - 1] == '\\') {
        PathString cut;
        cut.assign(folder->data(), n - 1);
        folder->assign(cut);
    }
}

bool engineFolder(PathString* out) {
    RegistryKey key;
    KBL::TString<unsigned short> subkey;
    subkey.assign(units(kEngineKey));
    KBL::TString<unsigned short> value;
    // A missing key, a missing value and an empty value all count as no engine. `out` is not
    // touched then, which leaves the candidate in dictionaryCandidates empty.
    if (!key.open(RegistryRoot::LocalMachine, subkey, RegistryAccess::Read) ||
        !key.readString(units(kInstdir), &value) || value.length() == 0)
        return false;
    out->assign(value);
    dropTrailingBackslash(out);
    return true;
}

bool pathIn(const PathString& folder, const char16_t* tail, PathString* out) {
    if (userDicFolders().dictionaryFolder.length() == 0)
        return false;
    out->assign(joined(folder, tail));
    return true;
}

} // namespace

UserDicFolders& userDicFolders() {
    // Built at the first call and shared from then on: callers hold a reference, so what an init
    // function writes is seen by every later operation.
    static UserDicFolders folders;
    return folders;
}

bool chooseUserDictionaryFolder(const DictionaryCandidates& places, PathString* folder, bool* candidate) {
    *candidate = false;
    // The engine's folder counts only when user.org is already in it; otherwise it is passed over
    // and the search goes on to the variables.
    if (holdsUserOrg(places.engineFolder)) {
        folder->assign(places.engineFolder);
        *candidate = true;
        return true;
    }
    // The first variable that is set decides, even when its folder has no user.org. With
    // LOCALAPPDATA as C:\L the choice is C:\L\vorel\vrdll, and APPDATA is not looked at.
    for (const PathString* base : {&places.localAppData, &places.appData}) {
        if (base->length() == 0)
            continue;
        PathString dir = *base;
        dropTrailingBackslash(&dir);
        dir = joined(dir, kDictionarySubfolder);
        folder->assign(dir);
        *candidate = true;
        return holdsUserOrg(dir);
    }
    return false;
}

DictionaryCandidates dictionaryCandidates() {
    DictionaryCandidates places;
    engineFolder(&places.engineFolder);
    environmentVariable(u"LOCALAPPDATA", &places.localAppData);
    environmentVariable(u"APPDATA", &places.appData);
    return places;
}

bool findUserDictionaryFolder(PathString* folder, bool* candidate) {
    return chooseUserDictionaryFolder(dictionaryCandidates(), folder, candidate);
}

bool initUserDictionary() {
    UserDicFolders& f = userDicFolders();
    // The running program's folder is asked for only when the registry names none. If both fail,
    // the folder is emptied so that a value from an earlier call does not remain.
    if (!engineFolder(&f.programFolder) && !runningProgramFolder(&f.programFolder))
        f.programFolder.assign(PathString());
    PathString folder;
    bool candidate = false;
    // The answer, whether user.org exists, is not used: a folder without the file is still
    // recorded, so that an import can put one there. Only `candidate` decides.
    findUserDictionaryFolder(&folder, &candidate);
    f.dictionaryFolder.assign(candidate ? folder : PathString());
    // The result of createFolder does not enter the return value, which tells only that both
    // folders are known.
    if (candidate && !FileSystem::status(folder).directory)
        createFolder(folder);
    return f.programFolder.length() != 0 && f.dictionaryFolder.length() != 0;
}

bool initUserDicProgram() {
    UserDicFolders& f = userDicFolders();
    if (!runningProgramFolder(&f.programFolder))
        f.programFolder.assign(PathString());
    PathString folder;
    bool candidate = false;
    findUserDictionaryFolder(&folder, &candidate);
    f.dictionaryFolder.assign(candidate ? folder : PathString());
    if (!candidate)
        return false;
    // Every folder of the path of user.org, from the fourth character on.
    return createDirectoryTree(joined(folder, kUserOrg)) && f.programFolder.length() != 0;
}

bool userOrgPath(PathString* out) { return pathIn(userDicFolders().dictionaryFolder, kUserOrg, out); }
bool userDicPath(PathString* out) { return pathIn(userDicFolders().dictionaryFolder, kUserDic, out); }
bool userOrgBackupPath(PathString* out) { return pathIn(userDicFolders().dictionaryFolder, kUserBackup, out); }

void deleteUserDictionaryFiles() {
    PathString org, dic;
    // While the folder is unknown no path is built, and nothing is deleted.
    if (userOrgPath(&org))
        FileSystem::deleteFile(org);
    if (userDicPath(&dic))
        FileSystem::deleteFile(dic);
}

} // namespace userdic
