#ifndef EDITOR_MODEL_SETTINGS_REGISTORYSTRINGLIST_H
#define EDITOR_MODEL_SETTINGS_REGISTORYSTRINGLIST_H

#include "editor/model/settings/Registry.h"
#include "kbl/base/LinkList.h"
#include "kbl/base/TString.h"

// A numbered list of Shift-JIS texts under one registry key: values "0",
// "1", ... and "count". The texts are stored as UTF-16, as every earlier
// version stored them.
class RegistoryStringList {
public:
    // `maxLength` bounds one text in bytes, its terminator included.
    RegistoryStringList(RegistryRoot root, const char* subkey, bool readOnly, unsigned maxLength);
    ~RegistoryStringList();
    RegistoryStringList(const RegistoryStringList&) = delete;
    RegistoryStringList& operator=(const RegistoryStringList&) = delete;

    // Replaces the list with the stored one. Values "0" to "count" - 1 that
    // are missing, not text or too long are skipped; the numbering of the
    // others does not shift. Clears the modified flag. False when the key
    // can be neither opened nor created.
    bool load();
    // Writes the list when it is writable and modified: the texts as "0",
    // "1", ..., then "count". The list stays as it is. The modified flag is
    // cleared only when everything was written, so a failed save can be
    // repeated; "count" is written last, so a failure leaves the old count
    // over old or rewritten texts, never a count over missing texts.
    bool save();

    // The owner changes the list and then says so.
    KBL::LinkList<KBL::TString<char>>& list() { return strings; }
    void setModified() { modified = true; }
    bool isModified() const { return modified; }

private:
    void clearList();

    RegistryRoot root;
    KBL::TString<char> subkey;
    bool readOnly;
    unsigned maxLength;
    bool modified;
    KBL::LinkList<KBL::TString<char>> strings; // owned
};

#endif
