#ifndef EDITOR_ENGINE_EDITING_DOCUMENTCOVER_H
#define EDITOR_ENGINE_EDITING_DOCUMENTCOVER_H

#include "kbl/base/TString.h"

// The generated first (cover) and last (imprint) pages of a book: body
// paragraphs tagged "cover" or "imprint" whose lines repeat chosen document
// properties.

// Which page a run makes.
enum class CoverPageKind { Cover, Imprint };

// The lines a user can leave out, in the order of the page: eleven for the
// cover, ten for the imprint.
const int kCoverChoiceCount = 11;
const int kImprintChoiceCount = 10;
const int kMaxCoverChoices = 11;

// What the dialog gave back.
struct CoverPageAnswer {
    bool cancelled = false;
    bool remove = false;                  // 削除 instead of 作成
    bool choices[kMaxCoverChoices] = {};  // the check boxes in page order
};

// The dialog that asks for the choices (the user interface's MakeCoverDlg
// answers it; tests answer it from a script).
class CoverPageDialog {
public:
    virtual ~CoverPageDialog();
    // `exists`: the page is in the document already. `properties`: the
    // texts of the 33 document properties (Shift_JIS), by number.
    virtual CoverPageAnswer ask(CoverPageKind kind, bool exists, const KBL::TString<char> properties[33]) = 0;
};

#endif
