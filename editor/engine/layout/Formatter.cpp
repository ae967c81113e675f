#include "editor/engine/layout/FormatterInternals.h"

using namespace formatter_internals;

Formatter::Formatter(DocumentModel* model, int columns, int linesPerPage)
    : page_column_num(columns), page_line_num(linesPerPage), lines(true), pages(true),
      owner(model) {}

Formatter::~Formatter() {
    deleteAllLines();
    // Each page deletes the nodes it shows, this layer's and the companion
    // layers' alike (the layer is not known here any more).
    while (Page* p = pages.removeFirst())
        delete p;
    deleteSpareNodes();
}

int Formatter::foldLineNumber(int i) const {
    if (i < 0 || i >= fold_count)
        return 0;
    return isInsidePage(fold_line[i]) ? fold_line[i] : 0;
}

bool Formatter::firstGlobalHFItemShow(bool isHeader) const {
    const HFItem* item = findHFItemByType(isHeader ? 0 : 1, HFItem::Global);
    return item && item->show;
}


namespace {

// A page size the layout can lay out: a plain decimal number from 1 to the
// largest the settings give. Anything else (none, a negative, empty text,
// letters) would leave the body lines without a slot on their page.
bool readPageSize(const KBL::TString<char>* text, int* value) {
    if (!text || text->length() == 0 || text->length() > 3)
        return false;
    int v = 0;
    for (const char* p = text->data(); p < text->data() + text->length(); ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
    }
    if (v < 1 || v > DocumentModel::kMaxPageSize)
        return false;
    *value = v;
    return true;
}

} // namespace

void Formatter::loadLayerInfo() {
    // A size that is no size leaves the layer with the one it had.
    KBL::Element* info = owner->layerInfoElement(layer());
    if (owner->hasAttr(info, ModelName::pcols))
        readPageSize(owner->attrValue(info, ModelName::pcols), &page_column_num);
    if (owner->hasAttr(info, ModelName::plines))
        readPageSize(owner->attrValue(info, ModelName::plines), &page_line_num);
}

void Formatter::loadDocumentDefaults() {
    const ParaLayout& d = owner->docDefaults();
    default_lang = d.lang;
    default_pind = d.pind;
    default_lhind = d.lhind;
    default_lbind = d.lbind;
    default_tab = d.tab > page_column_num ? page_column_num : d.tab;
    start_page_num = owner->startPage();
}
