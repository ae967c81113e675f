#ifndef EDITOR_MODEL_TREE_PARASTYLE_H
#define EDITOR_MODEL_TREE_PARASTYLE_H

#include "kbl/base/TString.h"

// A paragraph style: the indents it fixes and the introductory text put
// before the paragraph (a bullet or a numbering template whose digits the
// layout fills from the level counters; for a rule the rule number).
class ParaStyle {
public:
    enum Type : int {
        H1 = 0, H2, H3, H4, Li1, Li2, Li3, Title, Center, Right, Hr, Index,
        None = 12,
        // Display-only kinds of the layout's running lines.
        Header = 13, Footer = 14, Fold = 15
    };
    // The style types that have an XML name.
    static const int kNamedTypes = 12;

    explicit ParaStyle(int styleType = None);
    ParaStyle(const ParaStyle& other) = default;
    ParaStyle& operator=(const ParaStyle& other) = default;
    void assign(const ParaStyle& other) { *this = other; }

    // The built-in defaults of the type; unknown types get those of None.
    void setDefaults(int styleType);

    // The format's name of types 0 to 11; null for any other.
    static const char* xmlName(int styleType);
    // Exact, case-sensitive; a name outside the table gives None.
    static int typeOfXmlName(const KBL::TSubString<char>& name);
    static int typeOfXmlName(const char* name);
    // Shift_JIS; "unknown style" outside 0 to 15.
    static const char* displayName(int index);

    int type = None;
    int pind = 0;
    int lhind = 0;
    int lbind = 0;
    KBL::TString<char> intro; // Shift_JIS
    int restart = 0;          // set: the counter restarts at startnum here
    int startnum = 1;
    int ruleNumber = 0;       // for Hr: written as the intro attribute
};

#endif
