#ifndef EDITOR_APP_SEARCHDIALOGS_SEARCHDLG_H
#define EDITOR_APP_SEARCHDIALOGS_SEARCHDLG_H

#include "editor/ui/Dlg.h"

#include <functional>
#include <string>

class BrailleTranslator;
class Editor;
class SearchController;

// What the search and replace dialogs hand their braille cell controls
// besides the translator: the braille input type and reading mode, and
// whether the search control beeps on refused keys.
struct BrailleEntrySettings {
    int inputType = 0;
    int readingMode = 2;
    bool errorBeep = true;
};

// The find dialog: modeless, without an owner, bound to the editor of the
// layer that had the focus. It collects the text and options; the search
// controller finds and selects. Its texts live in the controller, one for
// text and kana and one for braille.
class SearchDlg : public ModelessDlg {
public:
    SearchDlg(SearchController* controller, Editor* editor, VWin* owner, BrailleTranslator* translator,
              bool upperNabcc, bool imeOff);

    INT_PTR onInitDialog() override;
    INT_PTR onCommand(WPARAM wParam) override;
    void setEditor(Editor* editor);

    SearchController* controller;
    Editor* editor;
    bool isBraille;
    int layer;
    BrailleTranslator* translator;
    bool upperNabcc;
    bool imeOff;
    BrailleEntrySettings entry;
    // Called after the window is gone; the owner deletes the object then.
    std::function<void()> closed;

private:
    // The search text of the current layer kind, stored in the controller.
    std::string storeTexts();
    void loadTexts();
};

// The replace dialog: as the find dialog with a replacement text; its
// replace button works only right after a find that succeeded.
class ReplaceDlg : public ModelessDlg {
public:
    ReplaceDlg(SearchController* controller, Editor* editor, VWin* owner, BrailleTranslator* translator,
               bool upperNabcc, bool imeOff);

    INT_PTR onInitDialog() override;
    INT_PTR onCommand(WPARAM wParam) override;
    void setEditor(Editor* editor);

    SearchController* controller;
    Editor* editor;
    bool isBraille;
    int layer;
    BrailleTranslator* translator;
    bool upperNabcc;
    bool imeOff;
    BrailleEntrySettings entry;
    std::function<void()> closed;

private:
    void storeTexts(std::string* search, std::string* replacement);
    void loadTexts();
};

#endif
