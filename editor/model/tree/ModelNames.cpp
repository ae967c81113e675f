/*
 * Supplies the string for each ModelName::Id at the index of its enumerator, so texts[para] is
 * texts[7], "para".
 */
#include "editor/model/tree/ModelNames.h"

namespace ModelName {

// The array is sized by count: a surplus string fails to compile, but a missing one leaves a null
// pointer at the end.
const char* const texts[count] = {
    "doc", "ver", "info", "kinfo", "hinfo", "binfo", "body", "para", "k", "h",
    "b", "part", "src", "startpage", "header", "footer", "show", "pagenum", "newpage", "marker",
    "lang", "pind", "lhind", "lbind", "tab", "pcols", "plines", "ekp", "page", "repetition",
    "fold1", "fold2", "fold3", "foldpat1", "foldpat2", "foldpat3", "foldpage", "property", "defstyle", "style",
    "intro", "startnum", "id", "refid", "tag", "offset", "v5beta", "ruby", "read", "rt",
    "undo", "undoinfo", "ptr", "undobody", "transaction", "before", "after", "selection", "type", "time",
    "x", "pagelinenum", "columnnum", "endpagenum", "endpagelinenum", "endcolumnnum", "para_pos", "ptype", "hk", "hkidx",
    "zkidx", "bridx", "ce", "zkce", "brce",
};

} // namespace ModelName
