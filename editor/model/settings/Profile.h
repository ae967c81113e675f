#ifndef EDITOR_MODEL_SETTINGS_PROFILE_H
#define EDITOR_MODEL_SETTINGS_PROFILE_H

#include "editor/model/settings/Registry.h"
#include "kbl/base/TString.h"

// Settings profiles: a table of named values with defaults, loaded into
// memory, read and changed by numeric id, and written back as a whole.

// One row of a settings table. A table ends at the first row whose name is
// null. Names and defaults are Shift-JIS.
struct ProfileItem {
    const char* name;
    const char* defaultText;
    unsigned id;
};

// One setting in memory. Both forms of the name and of the value are kept
// equal: setting one converts it into the other.
struct ProfileEntry {
    ProfileEntry* next;
    unsigned id;
    KBL::TString<char> defaultValue;
    KBL::TString<unsigned short> wideName;
    KBL::TString<char> name;
    KBL::TString<unsigned short> wideValue;
    KBL::TString<char> value;

    void setValue(const KBL::TSubString<char>& text);
    void setWideValue(const KBL::TSubString<unsigned short>& text);
};

class SuperProfile {
public:
    // One entry per row; each starts with the row's default.
    explicit SuperProfile(const ProfileItem* table);
    virtual ~SuperProfile();
    SuperProfile(const SuperProfile&) = delete;
    SuperProfile& operator=(const SuperProfile&) = delete;

    virtual void load() = 0;
    virtual void save() = 0;

    // The value, terminated; empty for an unknown id. The text stays valid
    // until the value changes.
    const char* getString(unsigned id) const;
    const unsigned short* getWString(unsigned id) const;
    // The value read as the C library's atoi reads it; 0 for an unknown id.
    int getInt(unsigned id) const;
    bool getBool(unsigned id) const { return getInt(id) != 0; }

    // False when no entry has the id.
    bool setString(unsigned id, const char* text);
    bool setWString(unsigned id, const unsigned short* text);
    bool setInt(unsigned id, int value);
    bool setBool(unsigned id, bool value) { return setString(id, value ? "1" : "0"); }

protected:
    // The entry that answers for the id. Entries run in the reverse order of
    // the table, so of two rows sharing an id the later one answers.
    ProfileEntry* find(unsigned id) const;

    ProfileEntry* head;
};

// A profile stored as REG_SZ values under one registry key.
class RegistoryProfile : public SuperProfile {
public:
    // A read-only profile only opens an existing key and never writes; a
    // writable one creates its key. When the key cannot be opened or
    // `loadNow` is false, every entry keeps its default.
    RegistoryProfile(RegistryRoot root, const char* subkey, const ProfileItem* table, bool readOnly, bool loadNow);
    // Saves, then closes the key.
    ~RegistoryProfile() override;

    // Every entry from its value; a value that is missing, not text or empty
    // gives the default back.
    void load() override;
    // Every entry as REG_SZ; nothing for a read-only profile. Write errors
    // are not reported: settings must never stop the editor.
    void save() override;

    bool isReadOnly() const { return readOnly; }

private:
    bool readOnly;
    RegistryKey key;
};

#endif
