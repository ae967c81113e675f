/*
 * Runs one dialog template in three modes, which decide the caption, the button text, the choices
 * in the combo box and the manager call behind the button. onInitDialog fills the controls, act()
 * reads them back and passes them to search or store, and the manager's answer decides whether the
 * dialog ends.
 */
#include "editor/app/userdicdialogs/UserDicEntryDlg.h"

#include "editor/app/userdic/PartOfSpeech.h"
#include "editor/app/userdic/UserDicTexts.h"
#include "editor/app/userdicdialogs/DialogText.h"
#include "editor/app/userdicdialogs/UserDicDialogIds.h"

namespace {

// Enough for what the edits hold; the manager takes the typed bytes it
// allows from the front.
const int kFieldCharacters = 128;

} // namespace

UserDicEntryDlg::UserDicEntryDlg(Mode mode, userdic::UserDicManager& manager, VWin* owner)
    : ModalDlg("DIAG_VRNU_ADD", owner), mode(mode), manager(manager) {}

INT_PTR UserDicEntryDlg::onInitDialog() {
    ModalDlg::onInitDialog();
    const char* caption = mode == Add      ? userdic::kAddCaption
                          : mode == Change ? userdic::kChangeCaption
                                           : userdic::kSearchCaption;
    userdicdialogs::setWindowTextSjis(hwnd, caption);
    setDlgItemTextW(IDC_VRNU_ACTION, mode == Add ? L"追加" : mode == Change ? L"変更" : L"検索");

    // The search alone offers "指定せず", and starts on it.
    const int choices = mode == Search ? userdic::kAnyPartOfSpeech + 1 : userdic::kPartsOfSpeech;
    // The index in the combo box serves as the part of speech number, so the names must stay in
    // number order. Adding and changing offer 20 names, 0 to 19; searching has a 21st at index 20.
    for (int i = 0; i < choices; ++i) {
        std::wstring name = userdicdialogs::wideFromSjis(userdic::partOfSpeech(i).name);
        sendDlgItemMessageW(IDC_VRNU_PART, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    int part = mode == Search ? userdic::kAnyPartOfSpeech : 0;
    if (mode == Change) {
        // The reading arrives in its full-width display form, not as stored: やまだ rather than the
        // half-width kana with its mark.
        userdic::UserDicFields f = manager.selectedFields();
        setDlgItemTextW(IDC_VRNU_WORD, userdicdialogs::wideFromSjis(f.word).c_str());
        setDlgItemTextW(IDC_VRNU_READING, userdicdialogs::wideFromSjis(f.reading).c_str());
        part = f.partOfSpeech;
    }
    // This must follow the filling loop, since CB_SETCURSEL with an index beyond the last item
    // clears the selection.
    sendDlgItemMessageW(IDC_VRNU_PART, CB_SETCURSEL, static_cast<WPARAM>(part), 0);
    return 0;
}

userdic::UserDicFields UserDicEntryDlg::typedFields() {
    userdic::UserDicFields f;
    f.word = userdicdialogs::sjisItemText(hwnd, IDC_VRNU_WORD, kFieldCharacters);
    f.reading = userdicdialogs::sjisItemText(hwnd, IDC_VRNU_READING, kFieldCharacters);
    LRESULT part = sendDlgItemMessageW(IDC_VRNU_PART, CB_GETCURSEL, 0, 0);
    // With nothing selected CB_GETCURSEL gives CB_ERR, -1, which is no valid number; the fallback
    // is the choice a fresh add or search starts with.
    f.partOfSpeech = part == CB_ERR ? (mode == Search ? userdic::kAnyPartOfSpeech : 0) : static_cast<int>(part);
    return f;
}

void UserDicEntryDlg::act() {
    // Message boxes raised by the manager are to be owned by this sub-dialog, not by the main
    // dialog behind it.
    const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(hwnd);
    userdic::UserDicFields f = typedFields();
    userdic::SubDialogNext next =
        mode == Search ? manager.search(f, self) : manager.store(f, mode == Add, self);
    // Otherwise the dialog stays open with the fields as typed, so a refused word such as "abc"
    // can be corrected and sent again.
    if (next == userdic::SubDialogNext::Close)
        endDialog(1);
}

INT_PTR UserDicEntryDlg::onCommand(WPARAM wParam) {
    // Edit and combo box notifications such as EN_CHANGE and CBN_SELCHANGE arrive here too, with
    // codes other than 0, and are left unhandled.
    if (HIWORD(wParam) != BN_CLICKED)
        return 0;
    switch (LOWORD(wParam)) {
    case IDC_VRNU_ACTION:
    case IDC_VRNU_ACTION2:
        act();
        return 1;
    case IDC_VRNU_CANCEL:
    case IDC_VRNU_CANCEL2:
    case IDCANCEL:
        endDialog(0);
        return 1;
    case IDC_VRNU_TO_WORD:
        SetFocus(getDlgItem(IDC_VRNU_WORD));
        return 1;
    case IDC_VRNU_TO_READING:
        SetFocus(getDlgItem(IDC_VRNU_READING));
        return 1;
    case IDC_VRNU_TO_PART:
        SetFocus(getDlgItem(IDC_VRNU_PART));
        return 1;
    }
    return 0;
}
