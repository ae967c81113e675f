#ifndef EDITOR_MODEL_TREE_DOCUMENTMODEL_H
#define EDITOR_MODEL_TREE_DOCUMENTMODEL_H

#include "editor/model/files/FileFormat.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/Mp.h"
#include "editor/model/layout/ParaLayout.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/files/PathString.h"

#include "kbl/base/NDLinkList.h"
#include "kbl/base/TString.h"

class CandidateIndexInfo;
class Document;
class LayerFormatter;
class ModelParts;
class ParaStyle;
class UndoHistory;

namespace KBL {
class Attr;
class BufferPointer;
class Document;
class Element;
class Node;
class OFlow;
} // namespace KBL

// The in-memory form of one open document: the XML tree of the native
// format, in which every paragraph holds a text layer `k` (layer 0), a kana
// layer `h` (1) and a braille layer `b` (2); besides it the selection of
// each layer, the file and its format, the document's default paragraph
// styles and the flags the controller asks before closing.
//
// Who deletes whom: the model owns its tree, its three layer formatters,
// its undo history and its twelve default styles. Each paragraph element
// owns its extension; the model's list of extensions only links them. The
// owning controller is not owned.
//
// Every accessor tolerates a tree that lacks parts of the format (no tree
// at all, no `info`, `body`, `header`, `footer` or `undo`): what is missing
// reads as null, 0 or nothing. Setters change the tree only; marking the
// document modified, recording undo and laying out belong to the caller.
class DocumentModel {
public:
    DocumentModel(Document* owner, bool undoEnabled, int maxUndoCount, const ModelParts* parts = nullptr);
    virtual ~DocumentModel();
    DocumentModel(const DocumentModel&) = delete;
    DocumentModel& operator=(const DocumentModel&) = delete;

    // ---- the tree and its names
    KBL::Document* dom() const { return dom_; }
    // Takes the tree (the model deletes it, and the one it replaces),
    // interns the names, forgets the selections and starts the paragraph
    // numbering again from the numbers in the new tree.
    void setDom(KBL::Document* doc);
    void internNames();
    // The interned name of a ModelName::Id; null before a tree is set.
    const KBL::TString<char>* name(int nameId) const;
    const KBL::TString<char>* layerNameId(int layer) const;
    bool isNamed(const KBL::Node* node, int nameId) const;
    bool isElementNamed(const KBL::Node* node, int nameId) const;
    KBL::Element* rootElement() const;
    KBL::Attr* getVersionAttr() const;

    // ---- file and flags
    void setFile(const PathString& path, const DocFileSpec& spec);
    bool hasFile() const { return has_file; }
    const PathString& filePath() const { return file_path; }
    FileFormat& fileFormat() { return file_format; }
    const FileFormat& fileFormat() const { return file_format; }
    bool isReadOnly() const { return file_format.readOnly != 0; }
    void setModified(bool flag);
    bool isModified() const { return modified; }
    void setDisposable(bool flag) { disposable = flag; }
    bool isDisposable() const { return disposable; }
    bool isAutosaveDirty() const { return autosave_dirty; }
    void clearAutosaveDirty() { autosave_dirty = false; }
    Document* owner() const { return owner_; }

    // The document-wide paragraph defaults read from `body`.
    ParaLayout& docDefaults() { return doc_defaults; }
    const ParaLayout& docDefaults() const { return doc_defaults; }
    // The document's default style of a type 0 to 11; null for others.
    ParaStyle* paraStyle(int type) const;

    // ---- parts made by the parts maker
    LayerFormatter* formatter(int layer) const;
    UndoHistory* undoHistory() const { return undo_history; }
    void formatAllLayers();
    void loadLayerGeometry();
    bool firstGlobalHFItemFlag(bool isHeader) const;

    // ---- element accessors
    KBL::Element* infoElement() const;
    KBL::Element* bodyElement() const;
    KBL::Element* headerElement() const;
    KBL::Element* footerElement() const;
    KBL::Element* defStyleElement() const;
    KBL::Element* propertyElement() const;
    KBL::Element* undoElement() const;
    KBL::Element* undoBodyElement() const;
    KBL::Element* undoInfoElement() const;
    KBL::Element* textInfoElement() const;
    KBL::Element* kanaInfoElement() const;
    KBL::Element* brailleInfoElement() const;
    // kinfo, hinfo or binfo for layer 0, 1, 2; null for others.
    KBL::Element* layerInfoElement(int layer) const;
    KBL::Element* headerChild(const KBL::Node* element) const;
    KBL::Element* footerChild(const KBL::Node* element) const;
    KBL::Element* firstPara() const;
    KBL::Element* lastPara() const;
    // The next (previous) sibling that is a `para` element, in any container.
    KBL::Element* nextPara(const KBL::Node* para) const;
    KBL::Element* prevPara(const KBL::Node* para) const;
    KBL::Element* layerElement(const KBL::Node* para, int layer) const;
    KBL::Element* textLayerElement(const KBL::Node* para) const { return layerElement(para, 0); }
    KBL::Element* kanaLayerElement(const KBL::Node* para) const { return layerElement(para, 1); }
    KBL::Element* brailleLayerElement(const KBL::Node* para) const { return layerElement(para, 2); }
    KBL::Element* enclosingLayerElement(const KBL::Node* node, int layer) const;
    KBL::Node* enclosingLayerNode(const KBL::Node* node, int layer) const;
    // The nearest `para` element at or above the node.
    KBL::Element* enclosingPara(const KBL::Node* node) const;
    unsigned paraCount() const;
    // The container of a position kind: body, header, footer, the style
    // definitions or the properties; null for the others.
    KBL::Element* containerOfPtype(int ptype) const;

    // ---- paragraphs
    KBL::Element* newParaElement();
    KBL::Element* newEmptyPara();
    // The same, the layer's text node holding the text (null: empty);
    // *layerElement, when asked for, is that layer's element.
    KBL::Element* newParaWithText(int layer, const KBL::TSubString<char>* text, KBL::Element** layerElement);
    // Into the parent of ref, after or before it; null when ref has none.
    KBL::Element* insertNewPara(KBL::Node* ref, bool after);
    // At the end of the body, or before ref.
    KBL::Element* addNewPara(KBL::Node* ref);
    // As insertNewPara, the layer's text node made with the text and the
    // layer element returned through *layerElement: a file brings its
    // paragraphs by the thousand, each with one layer's text.
    KBL::Element* insertNewParaWithText(KBL::Node* ref, bool after, int layer, const KBL::TSubString<char>& text,
                                        KBL::Element** layerElement);
    // Removes and deletes the body's first paragraph.
    void removePara();
    // The paragraph's extension, made and registered when missing, with
    // its number.
    ParaNodeExt* ensureParaExt(KBL::Element* para);

    // ---- paragraph numbers
    // The id attribute as an unsigned number; 0 when absent or not a number.
    unsigned paraId(const KBL::Node* para) const;
    unsigned lastParaId() const { return last_para_id; }
    // Gives a paragraph without a usable id the next free number and keeps
    // the number in its extension. The first number handed out for a tree
    // comes after every id already in it (body, running heads, style
    // definitions and undo copies), whatever the order paragraphs are met.
    unsigned ensureParaId(KBL::Element* para);
    void setIdAttr(KBL::Element* element, unsigned n);
    void setRefIdAttr(KBL::Element* element, unsigned n);
    // The largest id anywhere in the tree (property paragraphs aside),
    // never below a number already handed out.
    void recountParaIds();
    // recountParaIds, then ids for every paragraph of the body, the
    // running heads and the style definitions that lacks one.
    void numberParas();
    KBL::Element* findParaByExtId(unsigned n) const;
    // Called by a dying extension.
    void removeParaExt(ParaNodeExt* ext);
    const KBL::NDLinkList<ParaNodeExt>& paraExts() const { return para_exts; }

    // ---- attributes
    KBL::Attr* createAttribute(int nameId, const char* value = nullptr);
    KBL::Attr* attrNode(const KBL::Node* element, int nameId) const;
    bool hasAttr(const KBL::Node* element, int nameId) const { return attrNode(element, nameId) != nullptr; }
    // The value, or the shared empty text when absent.
    const KBL::TString<char>* attrValue(const KBL::Node* element, int nameId) const;
    // Sets an attribute, creating it when absent.
    void setAttr(KBL::Element* element, int nameId, const KBL::TSubString<char>& value);
    void setAttr(KBL::Element* element, int nameId, const char* value);
    void setIntAttr(KBL::Element* element, int nameId, int n);
    void setUnsignedAttr(KBL::Element* element, int nameId, unsigned n);
    void removeAttr(KBL::Element* element, int nameId);
    // setAttr with the value as units and a count (no string made for it).
    void setAttrUnits(KBL::Element* element, int nameId, const char* units, unsigned length);
    // Adds the attribute with the value (not null) when the element has
    // none of that name, looking and adding in one walk; false, and the
    // element unchanged, when it has one.
    bool setAttrIfMissing(KBL::Element* element, int nameId, const char* value);

    void readHFAttributes(const KBL::Node* layerElement, bool* show, int* pageNumKind, bool* source) const;
    int readOffsetAttr(const KBL::Node* element) const;
    int readRepetitionAttr(const KBL::Node* element) const;
    int readStartPageAttr(const KBL::Node* element, bool* present) const;
    void readLangAttr(const KBL::Node* element, ParaLayout* layout) const;
    void readParaLayoutAttrs(const KBL::Node* element, ParaLayout* layout) const;
    int getLangAttr(const KBL::Node* element) const;
    void setLangAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::lang, n); }
    void setTabAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::tab, n); }
    void setPindAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::pind, n); }
    void setLhindAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::lhind, n); }
    void setLbindAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::lbind, n); }
    void setPlinesAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::plines, n); }
    void setPcolsAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::pcols, n); }
    void removeLangAttr(KBL::Element* e) { removeAttr(e, ModelName::lang); }

    // ---- candidate index records
    // Gives the element the seven attributes the record has and takes away
    // those it lacks.
    void writeCandidateAttributes(KBL::Element* element, const CandidateIndexInfo& info);
    // A new record from the seven attributes (the caller's); null when one
    // is missing or a text is malformed.
    CandidateIndexInfo* readCandidateAttributes(const KBL::Node* element) const;
    void removeCandidateAttributes(KBL::Element* element);
    // Reads the paragraph's record into its extension when it has all seven
    // attributes and the record fits the paragraph's three layers; a record
    // that does not fit is dropped. True when a record was stored.
    bool loadCandidateInfo(KBL::Element* para);

    // ---- layer clean-up
    // Every ruby child gets a text node somewhere before and after it and
    // one inside, so that positions can stand on either side of it.
    void ensureTextAroundRuby(KBL::Element* layerElement);

    // ---- selections
    const Mp& begMp(int layer) const;
    const Mp& endMp(int layer) const;
    void setCaret(int layer, const Mp& mp);
    void setSelection(int layer, const Mp& beg, const Mp& end);
    void getSelection(int layer, Mp* beg, Mp* end) const;
    void getOrderedSelection(int layer, Mp* first, Mp* last) const;
    void moveCaretsToPara(KBL::Element* para);
    void syncSelections(int layer);
    bool canMapSelection(const Mp& mp, int from, int to) const;

    // ---- position mapping between layers through the candidate record
    void mapTextPosToLayer(const Mp& pos, int target, Mp* out) const;
    void mapKanaPosToText(const Mp& pos, Mp* out) const;
    void mapBraillePosToText(const Mp& pos, Mp* out) const;
    void syncFromText();
    void syncFromKana();
    void syncFromBraille();
    void selectWholeParagraphs(int source, int target);

    // ---- loading and version upgrade
    // Results of load.
    enum LoadResult { LoadOk = 0, LoadUnreadable = 1, LoadMalformed = 2, LoadOldBeta = 4, LoadDomError = 5 };
    // The most lines per page and columns per line the settings give a
    // layer; a file asking for more (or for none) is refused.
    static const int kMaxPageSize = 200;
    // Reads a native file of any version into this new model and brings it
    // to version 3.0 in memory; the file description is not used.
    int load(const PathString& path, const DocFileSpec* spec);
    // 3, 2 or 1, or 0 for a file that is taken as it stands. The identifier
    // "vorel.dtd" with `ver` "2.0" becomes "vorel-2.0.dtd" on the way.
    int detectVersion();
    // The old beta test on the document type as the file had it.
    bool isNotOldBeta() const;
    bool upgradeFrom2();
    bool upgradeFrom1();
    // The document type and the root's `ver` made 3.0's; false without a root.
    bool relabelAsVersion3();
    void buildAllParaExts();
    void loadDefStyles();

    // ---- writing and down-conversion; the open document never changes
    bool writeVrf3(const PathString& path) const;
    bool writeVrf2(const PathString& path) const;
    bool writeVrf(const PathString& path) const;
    // A copy of the tree in memory, with its own names and without the
    // model's extensions and positions; the caller's.
    KBL::Document* cloneDom() const;
    static void convertToVersion2(KBL::Document* dom);
    // Writes the tree as convertToVersion2 would leave a copy of it,
    // changing nothing in it.
    static void writeVersion2(KBL::Document* dom, KBL::OFlow* flow);
    static KBL::Element* version2Root(KBL::Document* dom, const KBL::Node* root);
    static void paraToVersion2(KBL::Document* dom, KBL::Element* para);
    static void convertToVersion1(KBL::Document* dom);

    // ---- document properties (numbers 0 to 32)
    static const int kPropertyCount = 33;
    static const char* propertyName(int number);
    // The value text of the property, made with its paragraph when missing.
    KBL::TString<char>* propertyValue(int number);
    KBL::Element* findPropertyPara(int number) const;
    void ensureProperties();

    // ---- style definitions and paragraph styles
    KBL::Element* findDefStylePara(int type) const;
    bool readDefStyle(int type, ParaStyle* style) const;
    void writeDefStyle(const ParaStyle& style);
    void readStyleAttributes(const KBL::Node* element, ParaStyle* style) const;
    void removeStyleAttributes(KBL::Element* element);
    // Whether the element holds any attribute removeStyleAttributes removes.
    bool hasStyleAttributes(const KBL::Element* element) const;
    void setParaStyle(KBL::Element* para, const ParaStyle& style, const ParaStyle& typeDefault);
    bool getParaStyle(const KBL::Node* para, ParaStyle* style) const;
    void clearParaLayers(KBL::Element* para);

    // ---- paragraph attributes
    bool hasNewPage(const KBL::Node* para) const { return hasAttr(para, ModelName::newpage); }
    void setNewPage(KBL::Element* para, bool on);
    void removeTab(KBL::Element* para) { removeAttr(para, ModelName::tab); }
    unsigned refIdOf(const KBL::Node* para) const;
    void copyParaAttributes(KBL::Element* target, const KBL::Element* source);
    bool autoSetInfoLang(KBL::Element* layerElement, int currentRule);
    bool isInRuby(const KBL::BufferPointer& pos) const;

    // ---- running head and foot settings: each returns `changed` when old
    // equals new and touches nothing, otherwise writes and returns true
    bool applyLangAttr(bool changed, KBL::Element* e, int oldValue, int newValue);
    bool applyShowAttr(bool changed, KBL::Element* e, bool oldValue, bool newValue);
    bool applySrcAttr(bool changed, KBL::Element* e, bool oldValue, bool newValue);
    bool applyPagenumAttr(bool changed, KBL::Element* e, int oldValue, int newValue);
    bool applyOffsetAttr(bool changed, KBL::Element* e, int oldValue, int newValue);
    bool applyRepetitionAttr(bool changed, KBL::Element* e, int oldValue, int newValue);
    bool applyStartPageAttr(bool changed, KBL::Element* e, bool oldFlag, int oldValue, bool newFlag, int newValue);
    void setOffsetAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::offset, n); }
    void setRepetitionAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::repetition, n); }
    void setStartPageAttr(KBL::Element* e, int n) { setIntAttr(e, ModelName::startpage, n); }
    static const char* pageNumKindName(int kind);
    KBL::Element* findParaByType(const KBL::Node* container, const char* page, const KBL::Node* after) const;
    void shiftUniqHFOffsets(bool isHeader);
    void findTaggedRange(const char* tag, KBL::Element** first, KBL::Element** last) const;

    // ---- layer geometry and fold lines
    void setLayerPageSize(int layer, int columns, int lines);
    void setFold(int layer, const int lines[3], const char* const patterns[3], int foldPageKind);
    // The patterns are new strings, the caller's (null when absent).
    void getFold(int layer, int lines[3], KBL::TString<char>* patterns[3], int* foldPageKind) const;

    // ---- running-head paragraphs
    KBL::Element* hfContainer(bool isHeader) const { return isHeader ? headerElement() : footerElement(); }
    KBL::Element* findHFPara(bool isHeader, const char* scope) const;
    KBL::Element* globalHFPara(bool isHeader) const { return findHFPara(isHeader, "global"); }
    KBL::Element* evenHFPara(bool isHeader) const { return findHFPara(isHeader, "even"); }
    KBL::Element* uniqHFPara(bool isHeader, bool last) const;
    void uniqHFParaRange(bool isHeader, KBL::Element** first, KBL::Element** last) const;
    KBL::Element* addEvenHFPara(bool isHeader);
    // The first and last page of the range in each layer's pagination
    // (text, kana, braille).
    KBL::Element* addUniqHFPara(const int firstPages[3], const int lastPages[3], bool isHeader);
    KBL::Element* insertUniqHFPara(KBL::Element* after, bool isHeader, const bool show[3], const int pagenum[3],
                                   const int offset[3], const int repetition[3], const bool hasStartPage[3],
                                   const int startPage[3]);
    void removeHFPara(KBL::Element* para, bool isHeader);
    void removeShowAttrs(KBL::Element* para);
    void shiftUniqOffsets(KBL::Element* para);

    // ---- ruby
    KBL::Element* wrapInRuby(KBL::Element* layerElement, unsigned offset, unsigned length, const char* read,
                             const char* rt);
    // Replaces the ruby by its text, merged with its neighbours; `pos`, when
    // given, gets where that text begins (the caller's, null when not wanted).
    void unwrapRuby(KBL::Element* ruby, KBL::BufferPointer** pos);
    // The same in any tree, a copy made for writing included.
    static void unwrapRubyInTree(KBL::Document* dom, KBL::Element* ruby, KBL::BufferPointer** pos);
    void appendParaText(KBL::Element* target, const KBL::Element* source);

    // ---- body settings and paragraphs
    void readBodyAttributes();
    int startPage() const;
    void setStartPage(int n);
    void setDocTab(int n);
    void setDocLang(int n);
    int docLang() const;
    void clearContents();
    void buildParaExt(KBL::Element* para, bool normalise);
    KBL::Element* findParaBySbtifId(const char* text) const;
    void moveCaretsToTop();
    void moveCaretsToBottom();

    // ---- index paragraphs
    bool hasIndexPara() const;
    void findIndexRange(KBL::Element** first, KBL::Element** last) const;
    KBL::Element* makeIndex(KBL::Node* after);

    // ---- text output
    bool writeText(const PathString& path, const DocFileSpec& spec) const;
    bool writeBrl(const PathString& path, const DocFileSpec& spec) const;
    // The braille layout as a .dyx file for export and for braille
    // printing of pages first..last (1-based); the layers must be laid out.
    // False without a braille layout, on a bad page range (no file is
    // made) or when the write fails.
    bool writeDyx(const PathString& path, bool pad, bool keepBreak) const;
    bool writeDyxForPrint(const PathString& path, int first, int last, bool kana, bool extended) const;

private:
    // ---- loading
    struct LoadWalk;
    // A 3.0 file with every part, which no upgrade step touches.
    bool isCurrentComplete() const;
    // Drops the texts that are only a line end under parent and raises the
    // walk's largest paragraph number by those inside root (null: parent is
    // inside it), property paragraphs aside; the paragraphs of the walk's
    // containers are only listed.
    void dropNewlineTexts(KBL::Node* parent, const KBL::Node* root, LoadWalk* walk);
    // buildAllParaExts finishing the walk's work on the paragraphs it listed.
    void buildLoadedParaExts(LoadWalk* walk);
    // The walked paragraphs' largest number as the one counted, unless the
    // ids have been counted already.
    void takeWalkedIds(unsigned largestId);
    // Whether every layer's lines per page and columns per line that the
    // file gives lie within 1 to kMaxPageSize.
    bool layerGeometryFits() const;
    // Numbers every paragraph that has an id afresh from 1 in the tree's
    // order, paragraphs of one id (an undo copy and its original) to one
    // new number, and turns the references to them along.
    void renumberParaIds();
    // Line breaks out of the paragraph's layers, an empty text in a layer
    // without one, texts around ruby; and its candidate record, when the
    // attributes hold one that fits the layers as they were (the caller's).
    CandidateIndexInfo* normaliseLayers(KBL::Element* para);
    // The paragraph's id, or the next free one given to it.
    unsigned idOrNewId(KBL::Element* para);
    // The next free id, given to the paragraph.
    unsigned giveNewId(KBL::Element* para);
    // The paragraph's extension, made when missing, without numbering it.
    ParaNodeExt* attachParaExt(KBL::Element* para);
    // The attribute of that name, made and added when missing (*added
    // says so), in one walk; null without a name or a document to make it.
    KBL::Attr* attrNodeOrNew(KBL::Element* element, int nameId, bool* added);
    // The seven candidate attribute values of an element in the order of
    // the native format; false when one is missing.
    bool candidateTexts(const KBL::Node* element, const KBL::TSubString<char>* values[7]) const;

    static bool validLayer(int layer) { return layer >= 0 && layer <= 2; }
    KBL::Element* childOfRoot(int nameId) const;
    const CandidateIndexInfo* candidateOf(const KBL::Element* para) const;
    void mapLayerPosToText(const Mp& pos, int source, Mp* out) const;
    void syncFrom(int source);
    void clearSelections();
    void deleteDom();

    Document* owner_;
    KBL::Document* dom_ = nullptr;
    const KBL::TString<char>* name_ids[ModelName::count];
    bool has_file = false;
    PathString file_path;
    FileFormat file_format;
    bool modified = false;
    bool disposable = false;
    bool autosave_dirty = false;
    ParaLayout doc_defaults;
    ParaStyle* default_styles[12];
    LayerFormatter* layer_formatters[3];
    UndoHistory* undo_history;
    Mp beg_mp[3];
    Mp end_mp[3];
    unsigned last_para_id = 0;
    // False until the ids of the present tree have been counted; the first
    // number handed out counts them first.
    bool ids_counted = false;
    // Set while the model tears its tree down, when the extensions only
    // unlink themselves.
    bool closing = false;
    KBL::NDLinkList<ParaNodeExt> para_exts{false};
};

#endif
