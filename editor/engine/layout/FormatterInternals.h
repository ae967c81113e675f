#ifndef EDITOR_ENGINE_LAYOUT_FORMATTERINTERNALS_H
#define EDITOR_ENGINE_LAYOUT_FORMATTERINTERNALS_H

// What the formatter's own files share: byte helpers and the records of a
// paragraph's layout facts. Not for use outside the formatter.

#include "editor/engine/layout/Formatter.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocIterators.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/tree/LevelCounter.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/files/PathString.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/Node.h"
#include "kbl/base/CharacterData.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <optional>

namespace formatter_internals {

inline bool isLead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The same as a table, for the walks over every byte of a layer.
struct LeadByteTable {
    bool lead[256];
    LeadByteTable() {
        for (int c = 0; c < 256; ++c)
            lead[c] = isLead(static_cast<unsigned char>(c));
    }
    bool operator[](unsigned char c) const { return lead[c]; }
};
inline const LeadByteTable kLeadByte;

inline std::string str(const KBL::TSubString<char>& s) { return std::string(s.data(), s.length()); }

inline const char* const kPageTypes[3] = {"global", "even", "uniq"};

// Asks for every cache line of the n bytes at p (null: none) to be
// loaded, for reading or, with forWriting, for writing; the bytes need not
// start on a line.
inline void prefetchBytes(const void* p, size_t n, bool forWriting = false) {
    const char* bytes = static_cast<const char*>(p);
    for (size_t at = 0; bytes && at < n + 63; at += 64) {
        if (forWriting)
            __builtin_prefetch(bytes + at, 1);
        else
            __builtin_prefetch(bytes + at);
    }
}
// The first layer element of each layer among the paragraph's children
// and whether it is a translation source, in one walk over the children.
void scanLayers(const DocumentModel* m, const KBL::Node* para, const KBL::TString<char>* srcName,
                KBL::Element* found[3], bool source[3]);
// Whether each layer element of the paragraph other than `own`'s layer
// is not a translation source: its element missing counts as not a
// source.
void notSourceFlags(const DocumentModel* m, const KBL::Node* para, int own,
                    const KBL::TString<char>* srcName, bool out[3]);

} // namespace formatter_internals


// The names the layout looks for, as the document's atoms, in the order
// of the layout attributes below.
struct Formatter::AttrNames {
    enum { Count = 9 };
    const KBL::TString<char>* atom[Count];
    explicit AttrNames(const DocumentModel* m) {
        static const int ids[Count] = {ModelName::lang, ModelName::pind,    ModelName::lhind,
                                       ModelName::lbind, ModelName::tab,    ModelName::newpage,
                                       ModelName::style, ModelName::id,     ModelName::src};
        for (int i = 0; i < Count; ++i)
            atom[i] = m->name(ids[i]);
    }
};

// The attributes the layout reads of a paragraph or a layer element, found
// in one walk over the element's attributes: paragraphs carry many (their
// id, reading-candidate records, marks), and a lookup of each name on its
// own costs more than the walk. Names are the document's interned atoms,
// so they compare by address.
struct Formatter::LayoutAttrs {
    enum { Lang, Pind, Lhind, Lbind, Tab, NewPage, Style, Id, Src, Count };
    static_assert(static_cast<int>(Count) == static_cast<int>(AttrNames::Count), "one name for each attribute");
    KBL::Node* found[Count] = {};

    using Names = AttrNames;

    LayoutAttrs() = default;
    LayoutAttrs(const Names& names, const KBL::Node* el) {
        if (!el || el->getNodeType() != KBL::Node::ELEMENT_NODE)
            return;
        const KBL::NamedNodeMap* attrs = el->getAttributes();
        if (!attrs || attrs->isEmpty())
            return;
        attrs->forEach([&](KBL::Node* a) {
            const KBL::TString<char>* n = a->getNodeName();
            for (int i = 0; i < Count; ++i)
                if (n == names.atom[i]) {
                    found[i] = a;
                    break;
                }
        });
    }
    bool has(int which) const { return found[which] != nullptr; }
    void readInt(int which, int& out) const {
        if (found[which])
            out = found[which]->getNodeValueInt();
    }
};

// What the layout of every layer reads of a paragraph: its attributes,
// extension and style, and whether the next one starts a new page.
struct Formatter::ParaFacts {
    KBL::Element* para = nullptr;
    LayoutAttrs attrs;
    ParaNodeExt* ext = nullptr;
    KBL::Element* next = nullptr;
    LayoutAttrs next_attrs;
    bool next_new_page = false;
    std::optional<ParaStyle> style;
};

#endif
