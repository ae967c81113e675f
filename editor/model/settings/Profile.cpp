/*
 * Keeps a table of settings in memory as a linked list and moves it to and from one registry key.
 * The constructor fills the list with the table's defaults, load replaces them with stored values,
 * and the setters change memory alone; the registry sees a change when save runs, which the
 * destructor also does. Each value is held as Shift-JIS and as UTF-16, and the UTF-16 form is the
 * one that is read from and written to the registry.
 */
#include "editor/model/settings/Profile.h"

#include "editor/model/common/CodePage932.h"
#include "kbl/base/Formatter.h"

#include <cstdlib>

namespace {

// Static storage, so the pointer returned for an unknown id stays valid after the call.
const char kEmpty[1] = {0};
const unsigned short kWideEmpty[1] = {0};

} // namespace

void ProfileEntry::setValue(const KBL::TSubString<char>& text) {
    value.assign(text);
    sjisToUtf16(value, &wideValue);
}

void ProfileEntry::setWideValue(const KBL::TSubString<unsigned short>& text) {
    wideValue.assign(text);
    utf16ToSjis(wideValue, &value);
}

SuperProfile::SuperProfile(const ProfileItem* table) : head(nullptr) {
    for (const ProfileItem* row = table; row && row->name; ++row) {
        ProfileEntry* entry = new ProfileEntry;
        entry->id = row->id;
        entry->defaultValue.assign(row->defaultText ? row->defaultText : kEmpty);
        entry->name.assign(row->name);
        sjisToUtf16(entry->name, &entry->wideName);
        entry->setValue(entry->defaultValue);
        entry->next = head;
        head = entry;
    }
}

SuperProfile::~SuperProfile() {
    while (head) {
        // Read the link first; it is gone once the entry is deleted.
        ProfileEntry* next = head->next;
        delete head;
        head = next;
    }
}

ProfileEntry* SuperProfile::find(unsigned id) const {
    for (ProfileEntry* e = head; e; e = e->next)
        if (e->id == id)
            return e;
    return nullptr;
}

const char* SuperProfile::getString(unsigned id) const {
    ProfileEntry* e = find(id);
    return e ? e->value.cStr() : kEmpty;
}

const unsigned short* SuperProfile::getWString(unsigned id) const {
    ProfileEntry* e = find(id);
    return e ? e->wideValue.cStr() : kWideEmpty;
}

int SuperProfile::getInt(unsigned id) const { return std::atoi(getString(id)); }

bool SuperProfile::setString(unsigned id, const char* text) {
    ProfileEntry* e = find(id);
    if (!e)
        return false;
    e->setValue(KBL::TString<char>(text));
    return true;
}

bool SuperProfile::setWString(unsigned id, const unsigned short* text) {
    ProfileEntry* e = find(id);
    if (!e)
        return false;
    e->setWideValue(KBL::TString<unsigned short>(text));
    return true;
}

bool SuperProfile::setInt(unsigned id, int value) {
    KBL::Formatter<char> formatter("%d");
    formatter.addInt(value);
    KBL::TString<char> text;
    formatter.formatTo(text, true);
    return setString(id, text.cStr());
}

RegistoryProfile::RegistoryProfile(RegistryRoot root, const char* subkey, const ProfileItem* table, bool readOnly,
                                   bool loadNow)
    : SuperProfile(table), readOnly(readOnly) {
    KBL::TString<unsigned short> path;
    sjisToUtf16(subkey, &path);
    // Opening, unlike creating, leaves a missing key missing, so a read-only profile adds nothing
    // to the registry.
    bool opened = readOnly ? key.open(root, path, RegistryAccess::Read) : key.create(root, path, RegistryAccess::All);
    if (opened && loadNow)
        load();
}

RegistoryProfile::~RegistoryProfile() {
    // The save must come before close, because save does nothing on a closed key, and the entries
    // still exist here because the base destructor frees them afterwards.
    save();
    key.close();
}

void RegistoryProfile::load() {
    KBL::TString<unsigned short> stored;
    for (ProfileEntry* e = head; e; e = e->next) {
        // An empty stored value counts as missing: a ButtonSize stored as "" comes back as "auto".
        // If the key is not open, each read fails and the whole list returns to its defaults.
        if (key.readString(e->wideName.cStr(), &stored) && stored.length() > 0)
            e->setWideValue(stored);
        else
            e->setValue(e->defaultValue);
    }
}

void RegistoryProfile::save() {
    if (readOnly || !key.isOpen())
        return;
    // Goes by entry, not by id, so two rows that share an id are both written, each under its own
    // name.
    for (ProfileEntry* e = head; e; e = e->next)
        key.writeString(e->wideName.cStr(), e->wideValue);
}
