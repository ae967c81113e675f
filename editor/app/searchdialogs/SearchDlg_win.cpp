/*
 * Runs the find and replace dialogs: each reads its fields, keeps the texts in the shared
 * SearchController and asks that controller to search or replace. Layer 2 counts as braille. Every
 * field exists twice, as an edit and as a braille control, and isBraille picks the one that is
 * shown and read. When setEditor binds another editor, it must store the texts under the old kind
 * before isBraille changes, then reload and show the fitting controls. A search button stores the
 * texts first, so the controller holds them even when the search finds nothing.
 */
#include "editor/app/searchdialogs/SearchDlg.h"

#include "editor/app/braillectrl/BrailleCtrl.h"
#include "editor/app/searchdialogs/SearchDialogIds.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/editing/SearchController.h"

namespace {

const int kTextLimit = 256;

KBL::TString<char> view(const std::string& s) { return KBL::TString<char>(s.data(), static_cast<unsigned>(s.size())); }

// The text of one field: the edit's Shift-JIS text, or the braille control's
// cells, at most 256 bytes.
std::string readField(Dlg& dlg, bool braille, int editId, int brailleId) {
    // One byte more than the limit and zeroed throughout, so even 256 cells copied without a
    // terminator still end in a zero. The returned string stops at the first zero byte.
    char buffer[kTextLimit + 1] = {};
    if (braille)
        dlg.sendDlgItemMessage(brailleId, BCM_GETTEXT, kTextLimit, reinterpret_cast<LPARAM>(buffer));
    else
        dlg.getDlgItemText(editId, buffer, kTextLimit + 1);
    return buffer;
}

// Fills both controls whatever the current kind, so the hidden one already holds its own text when
// it is shown. The braille cells travel with their length in wParam, the edit text as a
// zero-terminated string.
void loadField(Dlg& dlg, int editId, int brailleId, const std::string& text, const std::string& braille) {
    dlg.setDlgItemText(editId, text.c_str());
    dlg.sendDlgItemMessage(brailleId, BCM_SETTEXT, braille.size(), reinterpret_cast<LPARAM>(braille.data()));
}

// editIds and brailleIds run in parallel: entry i of each names the two controls of the same
// field, and both must hold at least `count` entries. The match-case box belongs to text searches
// only and is hidden for braille.
void showFor(Dlg& dlg, bool braille, const int* editIds, const int* brailleIds, int count) {
    for (int i = 0; i < count; ++i) {
        ShowWindow(dlg.getDlgItem(brailleIds[i]), braille ? SW_SHOW : SW_HIDE);
        ShowWindow(dlg.getDlgItem(editIds[i]), braille ? SW_HIDE : SW_SHOW);
    }
    ShowWindow(dlg.getDlgItem(IDC_MATCH_CASE), braille ? SW_HIDE : SW_SHOW);
}

// Leaves out entry.errorBeep, which SearchDlg sends separately to its search control.
void configureBraille(Dlg& dlg, int id, const BrailleEntrySettings& entry, BrailleTranslator* translator,
                      bool upperNabcc, bool imeOff) {
    dlg.sendDlgItemMessage(id, BCM_SETINPUTTYPE, static_cast<WPARAM>(entry.inputType), 0);
    dlg.sendDlgItemMessage(id, BCM_SETREADINGMODE, static_cast<WPARAM>(entry.readingMode), 0);
    dlg.sendDlgItemMessage(id, BCM_SETTRANSLATOR, 0, reinterpret_cast<LPARAM>(translator));
    dlg.sendDlgItemMessage(id, BCM_SETVALUECASE, upperNabcc ? 1 : 0, 0);
    dlg.sendDlgItemMessage(id, BCM_SETIMEOFF, imeOff ? 1 : 0, 0);
}

} // namespace

SearchDlg::SearchDlg(SearchController* controller, Editor* editor, VWin*, BrailleTranslator* translator,
                     bool upperNabcc, bool imeOff)
    : ModelessDlg("SEARCHDLG", nullptr), controller(controller), editor(editor), isBraille(editor->layer() == 2),
      layer(editor->layer()), translator(translator), upperNabcc(upperNabcc), imeOff(imeOff) {
    // The class must exist before the dialog window is created, since Windows cannot create a
    // dialog whose template uses an unregistered control class.
    BrailleCtrl::registerWindowClass();
}

// isBraille chooses both the control read and the controller's slot written, so it must still
// describe the layer for which the text was typed.
std::string SearchDlg::storeTexts() {
    std::string text = readField(*this, isBraille, IDC_SEARCH_TEXT, IDC_SEARCH_BRAILLE);
    (isBraille ? controller->brailleSearchText : controller->searchText) = text;
    return text;
}

void SearchDlg::loadTexts() {
    loadField(*this, IDC_SEARCH_TEXT, IDC_SEARCH_BRAILLE, controller->searchText, controller->brailleSearchText);
}

// Example: "abc" typed for layer 1 goes to searchText; after a switch to layer 2 the braille
// control appears with brailleSearchText, and "abc" returns with the next text layer. Changing
// isBraille before storeTexts would read the wrong control and overwrite the other kind's text.
void SearchDlg::setEditor(Editor* bound) {
    if (hwnd)
        storeTexts();
    editor = bound;
    layer = bound->layer();
    isBraille = layer == 2;
    loadTexts();
    const int edits[] = {IDC_SEARCH_TEXT}, brailles[] = {IDC_SEARCH_BRAILLE};
    showFor(*this, isBraille, edits, brailles, 1);
    if (isBraille) {
        configureBraille(*this, IDC_SEARCH_BRAILLE, entry, translator, upperNabcc, imeOff);
        sendDlgItemMessage(IDC_SEARCH_BRAILLE, BCM_SETBEEP, entry.errorBeep ? 1 : 0, 0);
    }
}

INT_PTR SearchDlg::onInitDialog() {
    loadTexts();
    const int edits[] = {IDC_SEARCH_TEXT}, brailles[] = {IDC_SEARCH_BRAILLE};
    showFor(*this, isBraille, edits, brailles, 1);
    if (isBraille) {
        configureBraille(*this, IDC_SEARCH_BRAILLE, entry, translator, upperNabcc, imeOff);
        sendDlgItemMessage(IDC_SEARCH_BRAILLE, BCM_SETBEEP, entry.errorBeep ? 1 : 0, 0);
    }
    // Each new dialog starts with match case on and the direction down; unlike the texts, these
    // choices are not kept in the controller.
    checkDlgButton(IDC_MATCH_CASE, BST_CHECKED);
    checkRadioButton(IDC_UP, IDC_DOWN, IDC_DOWN);
    return TRUE;
}

INT_PTR SearchDlg::onCommand(WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK: {
        // The hidden box keeps its check mark in braille mode, so isBraille has to be tested as
        // well.
        bool matchCase = !isBraille && isDlgButtonChecked(IDC_MATCH_CASE) == BST_CHECKED;
        bool up = isDlgButtonChecked(IDC_UP) == BST_CHECKED;
        // Stored before the test for empty, so a cleared field also clears the remembered text.
        std::string text = storeTexts();
        if (text.empty())
            editor->errorBeep();
        else
            controller->findNext(view(text), matchCase, up);
        return 1;
    }
    case IDCANCEL:
        // hwnd is cleared before closed() runs, so setEditor would no longer try to read the
        // fields. The callback may delete this object, so no member may be touched after it. Text
        // typed since the last store is not saved here.
        DestroyWindow(hwnd);
        hwnd = nullptr;
        if (closed)
            closed();
        return 1;
    }
    return 0;
}

ReplaceDlg::ReplaceDlg(SearchController* controller, Editor* editor, VWin*, BrailleTranslator* translator,
                       bool upperNabcc, bool imeOff)
    : ModelessDlg("REPDLG", nullptr), controller(controller), editor(editor), isBraille(editor->layer() == 2),
      layer(editor->layer()), translator(translator), upperNabcc(upperNabcc), imeOff(imeOff) {
    BrailleCtrl::registerWindowClass();
}

// Uses slots of its own in the controller, so the replace dialog's search text and the find
// dialog's do not overwrite each other.
void ReplaceDlg::storeTexts(std::string* search, std::string* replacement) {
    *search = readField(*this, isBraille, IDC_SEARCH_TEXT, IDC_SEARCH_BRAILLE);
    *replacement = readField(*this, isBraille, IDC_REPLACE_TEXT, IDC_REPLACE_BRAILLE);
    (isBraille ? controller->brailleReplaceSearchText : controller->replaceSearchText) = *search;
    (isBraille ? controller->brailleReplaceReplacementText : controller->replaceReplacementText) = *replacement;
}

void ReplaceDlg::loadTexts() {
    loadField(*this, IDC_SEARCH_TEXT, IDC_SEARCH_BRAILLE, controller->replaceSearchText,
              controller->brailleReplaceSearchText);
    loadField(*this, IDC_REPLACE_TEXT, IDC_REPLACE_BRAILLE, controller->replaceReplacementText,
              controller->brailleReplaceReplacementText);
}

void ReplaceDlg::setEditor(Editor* bound) {
    if (hwnd) {
        // Only the storing matters here; the two copies handed back are dropped.
        std::string search, replacement;
        storeTexts(&search, &replacement);
    }
    editor = bound;
    layer = bound->layer();
    isBraille = layer == 2;
    loadTexts();
    const int edits[] = {IDC_SEARCH_TEXT, IDC_REPLACE_TEXT}, brailles[] = {IDC_SEARCH_BRAILLE, IDC_REPLACE_BRAILLE};
    showFor(*this, isBraille, edits, brailles, 2);
    if (isBraille) {
        configureBraille(*this, IDC_SEARCH_BRAILLE, entry, translator, upperNabcc, imeOff);
        configureBraille(*this, IDC_REPLACE_BRAILLE, entry, translator, upperNabcc, imeOff);
    }
}

INT_PTR ReplaceDlg::onInitDialog() {
    loadTexts();
    const int edits[] = {IDC_SEARCH_TEXT, IDC_REPLACE_TEXT}, brailles[] = {IDC_SEARCH_BRAILLE, IDC_REPLACE_BRAILLE};
    showFor(*this, isBraille, edits, brailles, 2);
    if (isBraille) {
        configureBraille(*this, IDC_SEARCH_BRAILLE, entry, translator, upperNabcc, imeOff);
        configureBraille(*this, IDC_REPLACE_BRAILLE, entry, translator, upperNabcc, imeOff);
    }
    checkDlgButton(IDC_MATCH_CASE, BST_CHECKED);
    checkRadioButton(IDC_UP, IDC_DOWN, IDC_DOWN);
    // No match has been found yet, so there is nothing for this button to replace.
    enableDlgItem(IDC_REPLACE_ONE, false);
    return TRUE;
}

INT_PTR ReplaceDlg::onCommand(WPARAM wParam) {
    int id = LOWORD(wParam);
    if (id == IDCANCEL) {
        // Same order as in SearchDlg: window gone, hwnd cleared, then the callback that may delete
        // this object.
        DestroyWindow(hwnd);
        hwnd = nullptr;
        if (closed)
            closed();
        return 1;
    }
    // Other commands, such as an edit's change notifications, leave before the fields are read and
    // stored.
    if (id != IDC_REPLACE_FIND && id != IDC_REPLACE_ONE && id != IDC_REPLACE_ALL)
        return 0;
    std::string search, replacement;
    storeTexts(&search, &replacement);
    bool matchCase = !isBraille && isDlgButtonChecked(IDC_MATCH_CASE) == BST_CHECKED;
    bool up = isDlgButtonChecked(IDC_UP) == BST_CHECKED;
    // Only the search text must be non-empty; an empty replacement goes through to the controller.
    if (search.empty()) {
        editor->errorBeep();
        return 1;
    }
    if (id == IDC_REPLACE_FIND) {
        // The result sets the button both ways: a failed find also disables it after an earlier
        // success.
        bool found = controller->findNextForReplace(view(search), matchCase, up);
        enableDlgItem(IDC_REPLACE_ONE, found);
    } else if (id == IDC_REPLACE_ONE) {
        controller->replaceText(view(replacement));
        // The match is used up, so another find has to succeed before the next single replacement.
        enableDlgItem(IDC_REPLACE_ONE, false);
    } else {
        // The direction is not passed on; it matters only to the single find.
        controller->replaceAllInTarget(view(search), view(replacement), matchCase);
    }
    return 1;
}
