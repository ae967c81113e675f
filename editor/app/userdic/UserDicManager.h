#ifndef EDITOR_APP_USERDIC_USERDICMANAGER_H
#define EDITOR_APP_USERDIC_USERDICMANAGER_H

#include "editor/app/userdic/DictionaryCompiler.h"
#include "editor/app/userdic/UserDicList.h"

#include <cstdint>
#include <string>

namespace userdic {

// What the manager's dialog shows of the list: one line per record in list
// order, one of them selected, and the buttons that need a record.
class UserDicListView {
public:
    virtual ~UserDicListView() {}
    virtual void clearLines() = 0;
    virtual void insertLine(unsigned position, const std::string& sjisLine) = 0;
    virtual void removeLine(unsigned position) = 0;
    virtual void selectLine(unsigned position) = 0;
    // Change, search and delete: on while records exist.
    virtual void enableRecordCommands(bool on) = 0;
};

// The fields of the add, change and search sub-dialog, as typed (Shift-JIS).
struct UserDicFields {
    std::string word;
    std::string reading;
    int partOfSpeech = 0; // 0-19; the search also takes kAnyPartOfSpeech
};

// What a sub-dialog does after its action.
enum class SubDialogNext { Close, StayOpen };

// The manager behind the dialogs: the list, the selection, the modified
// flag, and every command of the main dialog and its sub-dialogs. Messages
// and questions go through the prompt in force, owned by the window whose
// handle value the caller passes.
class UserDicManager {
public:
    explicit UserDicManager(UserDicListView& view) : view(view), selection(-1), changed(false) {}

    // When the dialog opens: loads user.org of the dictionary folder into
    // the list and selects its first line. False, after telling the user,
    // when the dialog cannot work: no dictionary folder, no memory for the
    // table, or a source that is there and cannot be read.
    bool open(std::uintptr_t dialog);

    const UserDicList& records() const { return list; }
    int selected() const { return selection; }
    bool modified() const { return changed; }
    // The user selected a line in the list.
    void select(unsigned position);

    // The change sub-dialog's fields: the selected record's word, its
    // reading as shown and its part of speech.
    UserDicFields selectedFields() const;
    // The delete sub-dialog's text: the selected record's list line.
    std::string selectedLine() const;

    // The action of the add (adding) or change sub-dialog.
    SubDialogNext store(const UserDicFields& typed, bool adding, std::uintptr_t subDialog);
    // The action of the search sub-dialog.
    SubDialogNext search(const UserDicFields& typed, std::uintptr_t subDialog);
    // The delete button: asks, and on Yes removes the selected record.
    // The sub-dialog closes either way; true when the record went.
    bool confirmDelete(std::uintptr_t subDialog);

    // Update: writes user.org and compiles it, or with no records deletes
    // user.org and user.dic. False when the source could not be written
    // (the user has been told, and the changes still count as unsaved).
    bool save(std::uintptr_t dialog);
    // Close: when there are changes, asks whether to save them. False when
    // the dialog must stay: the save failed.
    bool close(std::uintptr_t dialog);

    // How the last run of the compiler went.
    const CompileResult& lastCompile() const { return compiled; }

private:
    void showAll();
    void selectAt(int position);

    UserDicListView& view;
    UserDicList list;
    int selection; // list position of the current record, -1 none
    bool changed;
    CompileResult compiled;
};

} // namespace userdic

#endif
