#ifndef EDITOR_APP_BRAILLECTRL_BRAILLECTRLACC_H
#define EDITOR_APP_BRAILLECTRL_BRAILLECTRLACC_H

#include "editor/ui/AccEx.h"

class BrailleCtrl;

// What a screen reader hears of a braille cell control: its cells read
// back as kana (value), the cells themselves (description) and the dots
// and column of the cell at the caret (help).
class BrailleCtrlAcc : public AccExWndRef {
public:
    explicit BrailleCtrlAcc(BrailleCtrl* control);

    HRESULT name(BSTR* out) override;
    HRESULT value(BSTR* out) override;
    HRESULT description(BSTR* out) override;
    HRESULT role(VARIANT* out) override;
    HRESULT state(VARIANT* out) override;
    HRESULT help(BSTR* out) override;
    HRESULT helpTopic(BSTR* helpFile, long* topic) override;
    HRESULT keyboardShortcut(BSTR* out) override;
    HRESULT defaultAction(BSTR* out) override;
    HRESULT select(long flags) override;
    HRESULT doDefaultAction() override;

private:
    BrailleCtrl* control;
};

#endif
