/*
 * Expands the macro lists of the settings header into tables, names the registry keys, and pairs
 * each table with its key to create a profile. The version check reads the App key directly,
 * without building a profile.
 */
#include "editor/model/settings/SettingsTables.h"

#include "editor/model/common/CodePage932.h"

// Turns the row's name into a string and reorders the fields for ProfileItem: X(ButtonSize, 20,
// "auto") becomes {"ButtonSize", "auto", 20}. The trailing comma lets the closing null row follow
// directly.
#define VOREL_SETTING_ROW(name, id, text) {#name, text, id},

const ProfileItem kBaseSettings[] = {VOREL_BASE_SETTINGS(VOREL_SETTING_ROW){nullptr, nullptr, 0}};
const ProfileItem kAppSettings[] = {VOREL_APP_SETTINGS(VOREL_SETTING_ROW){nullptr, nullptr, 0}};
const ProfileItem kEditorSettings[] = {VOREL_EDITOR_SETTINGS(VOREL_SETTING_ROW){nullptr, nullptr, 0}};
const ProfileItem kTepiSettings[] = {VOREL_TEPI_SETTINGS(VOREL_SETTING_ROW){nullptr, nullptr, 0}};

#undef VOREL_SETTING_ROW

const char kBaseKey[] = "Software\\Vorel\\Vorel6\\BASE";
const char kAppKey[] = "Software\\Vorel\\Vorel6\\App";
const char kEditorKey[] = "Software\\Vorel\\Vorel6\\Editor";
const char kTepiKey[] = "Software\\Vorel\\Vorel6\\TEPI";
const char kUserDicKey[] = "Software\\Vorel\\Vorel6\\UserDic";

bool storedSettingsAreCurrent() {
    KBL::TString<unsigned short> path;
    sjisToUtf16(kAppKey, &path);
    RegistryKey key;
    // Opened, not created, so the check leaves no key behind when there is none.
    if (!key.open(RegistryRoot::CurrentUser, path, RegistryAccess::Query))
        return false;
    KBL::TString<unsigned short> name;
    sjisToUtf16("RegistorySetVersion", &name);
    KBL::TString<unsigned short> version;
    const unsigned short kZero[] = {'0', 0};
    // A value over 256 bytes is refused by readString and so counts as not current.
    return key.readString(name.cStr(), &version, 256) && version.equals(kZero);
}

RegistoryProfile* createBaseProfile() {
    return new RegistoryProfile(RegistryRoot::LocalMachine, kBaseKey, kBaseSettings, true, true);
}

RegistoryProfile* createAppProfile(bool load) {
    // Without loading, the entries hold the defaults, and the save on deletion writes them over
    // what was stored.
    return new RegistoryProfile(RegistryRoot::CurrentUser, kAppKey, kAppSettings, false, load);
}

RegistoryProfile* createEditorProfile(bool load) {
    return new RegistoryProfile(RegistryRoot::CurrentUser, kEditorKey, kEditorSettings, false, load);
}

RegistoryProfile* createTepiProfile() {
    return new RegistoryProfile(RegistryRoot::LocalMachine, kTepiKey, kTepiSettings, true, true);
}
