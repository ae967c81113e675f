#ifndef EDITOR_MODEL_LAYOUT_PARALAYOUT_H
#define EDITOR_MODEL_LAYOUT_PARALAYOUT_H

// The layout values a paragraph takes from its own attributes, its style or
// the document: translation rule and indents in columns, and the tab unit.
struct ParaLayout {
    int lang = 2;
    int pind = 0;
    int lhind = 0;
    int lbind = 0;
    int tab = 8;
};

#endif
