/*
 * Runs the commands of the user dictionary dialogs and keeps the record list, the lines on screen,
 * the selection and the unsaved flag in step. Opening reads the source into the list and fills the
 * view; storing and deleting then alter both in one call, so that a line's position is also its
 * record's list position. Typed text is cut, cleaned and normalized before it reaches a record or
 * a search. Edits stay in memory until a save, which writes the source first and compiles it
 * afterwards.
 */
#include "editor/app/userdic/UserDicManager.h"

#include "editor/app/userdic/PartOfSpeech.h"
#include "editor/app/userdic/UserDicFolders.h"
#include "editor/app/userdic/UserDicText.h"
#include "editor/app/userdic/UserDicTexts.h"
#include "editor/app/userdic/UserOrgFile.h"
#include "editor/model/files/FileUtil.h"
#include "editor/prompt/Prompt.h"

#include <new>

namespace userdic {

namespace {

// What the edit controls let the user type.
const size_t kTypedWordBytes = 23;
// 63 bytes hold 31 two-byte kana. At one half-width byte each, the "~" in front makes 32, just
// what a stored reading may take; voiced kana need two bytes and can go over.
const size_t kTypedReadingBytes = 63;

std::u16string textOf(const PathString& p) { return std::u16string(p.data(), p.data() + p.length()); }

// A file error in one wide box: "辞書ファイル", the path, and what failed.
void fileError(const PathString& path, const char* tail, std::uintptr_t owner) {
    promptMessageW(promptTextFromSjis(kFileErrorHead) + textOf(path) + promptTextFromSjis(tail),
                   promptTextFromSjis(kErrorCaption), kPromptIconError | kPromptTopmost, owner);
}

bool yes(const char* question, const char* caption, std::uintptr_t owner) {
    return promptMessage(question, caption, kPromptButtonsYesNo, owner) == kPromptYes;
}

// A lone "~" marks a word start with nothing after it, so it counts as no reading.
bool emptyReading(const std::string& half) { return half.empty() || half == "~"; }

} // namespace

bool UserDicManager::open(std::uintptr_t dialog) {
    changed = false;
    PathString org;
    if (!userOrgPath(&org)) {
        promptMessage(kNoFolder, kManagerCaption, kPromptIconError, dialog);
        return false;
    }
    // The room reserved here outlasts the clear() in readUserOrg, so the records are added there
    // without the vector growing.
    std::vector<UserDicRecord> records;
    try {
        // The whole table at once, as the list may grow to its limit.
        records.reserve(UserDicList::kMaxRecords + 1);
    } catch (const std::bad_alloc&) {
        promptMessage(kOutOfMemory, kProgramCaption, kPromptButtonsOk, dialog);
        return false;
    }
    if (!readUserOrg(org, &records)) {
        fileError(org, kReadErrorTail, dialog);
        return false;
    }
    list.load(records);
    showAll();
    return true;
}

void UserDicManager::showAll() {
    view.clearLines();
    for (unsigned p = 0; p < list.count(); ++p)
        view.insertLine(p, formatListLine(list.atPosition(p)));
    selectAt(list.count() != 0 ? 0 : -1);
    view.enableRecordCommands(list.count() != 0);
}

// Position -1 only notes that nothing is selected; the view is not called for it.
void UserDicManager::selectAt(int position) {
    selection = position;
    if (position >= 0)
        view.selectLine(static_cast<unsigned>(position));
}

// Notes the position without calling selectLine, as the view already shows it. A position past the
// end is ignored, which keeps the selection usable as an index.
void UserDicManager::select(unsigned position) {
    if (position < list.count())
        selection = static_cast<int>(position);
}

// With no selection the fields are empty and the part of speech is 0. The shown reading can go
// back through store: its full-width spaces become "~" again and the leading "~" is put back.
UserDicFields UserDicManager::selectedFields() const {
    UserDicFields f;
    if (selection < 0)
        return f;
    const UserDicRecord& r = list.atPosition(static_cast<unsigned>(selection));
    f.word = r.word;
    f.reading = displayReading(r.reading);
    f.partOfSpeech = r.partOfSpeech;
    return f;
}

std::string UserDicManager::selectedLine() const {
    return selection < 0 ? std::string() : formatListLine(list.atPosition(static_cast<unsigned>(selection)));
}

// Checks word, reading, duplicates and the limit in turn, and touches list and view only after all
// have passed. Bad input keeps the sub-dialog open for another try.
SubDialogNext UserDicManager::store(const UserDicFields& typed, bool adding, std::uintptr_t subDialog) {
    if (!adding && selection < 0)
        return SubDialogNext::Close;
    const char* caption = adding ? kAddCaption : kChangeCaption;
    UserDicRecord record;
    record.word = fullWidthOnly(cleanTypedField(headOf(typed.word, kTypedWordBytes)));
    if (record.word.empty()) {
        promptMessage(kReenterWord, caption, kPromptButtonsOk, subDialog);
        return SubDialogNext::StayOpen;
    }
    std::string half;
    bool valid = normalizeReading(cleanTypedField(headOf(typed.reading, kTypedReadingBytes)), ReadingSource::Typed,
                                  &half);
    // A reading too long for its field is refused rather than cut, so
    // that no stored reading is a part of what was typed.
    record.reading = valid && !emptyReading(half) ? storedReading(half) : std::string();
    if (record.reading.empty()) {
        promptMessage(kReenterReading, caption, kPromptButtonsOk, subDialog);
        return SubDialogNext::StayOpen;
    }
    record.partOfSpeech = typed.partOfSpeech >= 0 && typed.partOfSpeech < kPartsOfSpeech ? typed.partOfSpeech : kNoun;
    // A change leaves the selected record out of the comparison, or it would always meet itself
    // when word and part of speech stay the same. Yes lets the user edit on; No closes with
    // nothing stored.
    if (list.findSameWord(record, adding ? -1 : selection) >= 0)
        return yes(kSameWordQuestion, caption, subDialog) ? SubDialogNext::StayOpen : SubDialogNext::Close;
    // This must come before list.add, whose -1 for a full list would turn into a huge position in
    // the cast below. A change does not add a record and needs no check.
    if (adding && list.full()) {
        promptMessage(kRecordLimit, caption, kPromptButtonsOk, subDialog);
        return SubDialogNext::Close;
    }
    changed = true;
    unsigned position;
    if (adding) {
        position = static_cast<unsigned>(list.add(record));
    } else {
        view.removeLine(static_cast<unsigned>(selection));
        position = list.change(static_cast<unsigned>(selection), record);
    }
    view.insertLine(position, formatListLine(list.atPosition(position)));
    selectAt(static_cast<int>(position));
    view.enableRecordCommands(true);
    return SubDialogNext::Close;
}

SubDialogNext UserDicManager::search(const UserDicFields& typed, std::uintptr_t subDialog) {
    std::string word = fullWidthOnly(cleanTypedField(headOf(typed.word, kTypedWordBytes)));
    std::string half;
    // Taken as a file reading, so unsuitable characters are dropped instead of refused and the
    // result needs no check.
    normalizeReading(cleanTypedField(headOf(typed.reading, kTypedReadingBytes)), ReadingSource::File, &half);
    if (word.empty() && emptyReading(half)) {
        promptMessage(kEnterWordOrReading, kSearchCaption, kPromptButtonsOk, subDialog);
        return SubDialogNext::StayOpen;
    }
    // Stored readings start with "~", so the prefix needs one too or it would match none of them.
    std::string reading = emptyReading(half) ? std::string() : half[0] == '~' ? half : "~" + half;
    int at = list.search(word, reading, typed.partOfSpeech, 0);
    if (at < 0)
        return yes(kNoSuchEntryQuestion, kSearchCaption, subDialog) ? SubDialogNext::StayOpen : SubDialogNext::Close;
    // Each hit is selected before the question, so the user sees it while deciding, and it stays
    // selected when the search ends. With five records and hits at 1 and 4, it asks after 1 and
    // closes silently at 4, since 4 + 1 is the count.
    for (;;) {
        selectAt(at);
        if (static_cast<unsigned>(at) + 1 == list.count())
            return SubDialogNext::Close;
        if (!yes(kSearchNextQuestion, kSearchCaption, subDialog))
            return SubDialogNext::Close;
        int next = list.search(word, reading, typed.partOfSpeech, static_cast<unsigned>(at) + 1);
        if (next < 0)
            return yes(kNoMoreEntriesQuestion, kSearchCaption, subDialog) ? SubDialogNext::StayOpen
                                                                          : SubDialogNext::Close;
        at = next;
    }
}

bool UserDicManager::confirmDelete(std::uintptr_t subDialog) {
    if (selection < 0 || !yes(kDeleteQuestion, kDeleteCaption, subDialog))
        return false;
    // Kept because the selection is worked out after the removal: deleting position 2 of three
    // leaves two records and selects 1, while deleting 0 selects 0 again.
    unsigned position = static_cast<unsigned>(selection);
    view.removeLine(position);
    list.remove(position);
    changed = true;
    // The line that took its place, or the new last line.
    selectAt(list.count() == 0 ? -1 : static_cast<int>(position < list.count() ? position : list.count() - 1));
    view.enableRecordCommands(list.count() != 0);
    return true;
}

bool UserDicManager::save(std::uintptr_t dialog) {
    PathString org, backup;
    if (!userOrgPath(&org) || !userOrgBackupPath(&backup)) {
        promptMessage(kNoFolder, kManagerCaption, kPromptIconError, dialog);
        return false;
    }
    // Cleared first, so that lastCompile does not show an earlier run when this save ends before
    // compiling.
    compiled = CompileResult();
    if (list.count() == 0) {
        // Emptying the dictionary is deliberate, but the last source stays
        // within reach as the backup.
        if (fileExists(org))
            copyFile(org, backup);
        deleteUserDictionaryFiles();
        changed = false;
        return true;
    }
    if (!writeUserOrg(list, org, backup)) {
        fileError(org, kWriteErrorTail, dialog);
        return false;
    }
    // The written source is what counts as saved. A failed compile is reported, but the flag stays
    // off and the answer is still true; lastCompile tells how it went.
    changed = false;
    compiled = runDictionaryCompiler();
    reportCompileResult(compiled, dialog);
    return true;
}

// Answering No returns true and leaves the flag set; the next open clears it.
bool UserDicManager::close(std::uintptr_t dialog) {
    if (changed && yes(kSaveChangesQuestion, kClosingCaption, dialog))
        return save(dialog);
    return true;
}

} // namespace userdic
