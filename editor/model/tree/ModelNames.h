#ifndef EDITOR_MODEL_TREE_MODELNAMES_H
#define EDITOR_MODEL_TREE_MODELNAMES_H

// The element and attribute names of the native document format. A model
// interns them into its tree's atom table in this fixed order and tests names
// by the atom's identity, so the order is part of the model's interface: the
// undo history and the layout index the table by these numbers.
namespace ModelName {

enum Id : int {
    doc, ver, info, kinfo, hinfo, binfo, body, para, k, h,
    b, part, src, startpage, header, footer, show, pagenum, newpage, marker,
    lang, pind, lhind, lbind, tab, pcols, plines, ekp, page, repetition,
    fold1, fold2, fold3, foldpat1, foldpat2, foldpat3, foldpage, property, defstyle, style,
    intro, startnum, id, refid, tag, offset, v5beta, ruby, read, rt,
    undo, undoinfo, ptr, undobody, transaction, before, after, selection, type, time,
    x, pagelinenum, columnnum, endpagenum, endpagelinenum, endcolumnnum, para_pos, ptype, hk, hkidx,
    zkidx, bridx, ce, zkce, brce,
    count
};

// The text of each name, indexed by Id.
extern const char* const texts[count];

} // namespace ModelName

#endif
