#include "editor/engine/editing/DocumentCover.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/Mp.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/DOMException.h"
#include "kbl/base/Element.h"

#include <vector>

CoverPageDialog::~CoverPageDialog() = default;

namespace {

// One generated line: its style (-1 none, else a style type), the property
// number whose text it shows (-1 none), a fixed text put before it, and the
// check box that includes it (-1: always written).
struct CoverLine {
    int style;
    int property;
    const char* lead; // Shift_JIS
    int choice;
};

const int kNone = -1;
const int kCenter = ParaStyle::Center;
const int kRule = ParaStyle::Hr;
// The imprint's own rule: indented like its lines' column of values.
const int kImprintRule = 100;

// Property numbers.
enum {
    Title = 0, Creator = 1, Publisher = 4, Contributor = 5, Date = 6, Subtitle = 18, Version = 19,
    BookNumTitle = 21, TotalBookNumTitle = 22, PrintVerDate = 23, PublisherAddress = 24, TibDate = 25,
    TibOrganization = 26, TibOrgAddress = 27, TibTranslator = 28, TibReviser = 29
};

const CoverLine kCover[] = {
    {kNone, -1, nullptr, -1},
    {kNone, -1, nullptr, -1},
    {kRule, -1, nullptr, -1},
    {kCenter, Title, nullptr, 0},              // タイトル
    {kCenter, Subtitle, nullptr, 1},           // サブタイトル
    {kCenter, Version, nullptr, 2},            // 版・バージョン
    {kRule, -1, nullptr, -1},
    {kCenter, BookNumTitle, nullptr, 3},       // 巻数表題
    {kCenter, TotalBookNumTitle, nullptr, 4},  // 全巻数表題
    {kCenter, Date, nullptr, 5},               // 日付
    {kCenter, Creator, nullptr, 6},            // 著者
    {kCenter, Contributor, nullptr, 7},        // 監修者
    {kCenter, Publisher, nullptr, 8},          // 組織名/出版社
    {kRule, -1, nullptr, -1},
    {kCenter, TibOrganization, nullptr, 9},    // 点訳団体
    {kCenter, TibTranslator, nullptr, 10},     // 点訳者
    {kNone, -1, nullptr, -1},
    {kNone, -1, nullptr, -1},
};

const CoverLine kImprint[] = {
    {kCenter, -1, "\x89\x9c\x95\x74", -1},                        // 奥付, on a new page
    {kNone, Title, nullptr, 0},                                   // タイトル
    {kNone, PrintVerDate, nullptr, 1},                            // 版刷出版年月日
    {kNone, Creator, "\x92\x98\x8e\xd2\x20", 2},                  // 著者
    {kNone, Publisher, "\x94\xad\x8d\x73\x8f\x8a\x20", 3},        // 組織名/出版社: 発行所
    {kNone, PublisherAddress, nullptr, 4},                        // 出版社住所
    {kImprintRule, -1, nullptr, -1},
    {kNone, TibDate, nullptr, 5},                                 // 点訳年月日
    {kNone, TibOrganization, nullptr, 6},                         // 点訳団体
    {kNone, TibOrgAddress, nullptr, 7},                           // 点訳団体住所
    {kNone, TibTranslator, nullptr, 8},                           // 点訳者
    {kNone, TibReviser, nullptr, 9},                              // 点訳校正者
};

const char kCoverTag[] = "cover";
const char kImprintTag[] = "imprint";

void readProperties(const DocumentModel& m, KBL::TString<char> out[33]) {
    for (int i = 0; i < DocumentModel::kPropertyCount && i < 33; ++i)
        if (KBL::Element* p = m.findPropertyPara(i))
            getNodeText(p, &out[i]);
}

// The line's text: its lead and its property.
KBL::TString<char> lineText(const CoverLine& line, const KBL::TString<char> properties[33]) {
    KBL::TString<char> text;
    if (line.lead)
        text.append(line.lead);
    if (line.property >= 0)
        text.append(KBL::TSubString<char>(properties[line.property]));
    return text;
}

bool wanted(const CoverLine& line, const CoverPageAnswer& answer) {
    return line.choice < 0 || (line.choice < kMaxCoverChoices && answer.choices[line.choice]);
}

// A new paragraph for the line beside ref, filled through the text editor
// and translated into the other layers.
KBL::Element* insertLine(Document& doc, KBL::Element* ref, bool after, const CoverLine& line,
                         const KBL::TString<char> properties[33], bool imprint) {
    const char* tag = imprint ? kImprintTag : kCoverTag;
    DocumentModel& m = *doc.model();
    Editor* text = doc.editor(0);
    KBL::TString<char> value = lineText(line, properties);
    int style = line.style == kImprintRule ? kRule : line.style;
    KBL::Element* p = text->insertParagraphWithAttr(ref, after, KBL::TSubString<char>(value), style, tag);
    if (!p)
        return nullptr;
    if (line.style == kImprintRule) {
        ParaStyle rule(ParaStyle::Hr);
        if (!m.readDefStyle(ParaStyle::Hr, &rule))
            rule.setDefaults(ParaStyle::Hr);
        rule.pind = 11;
        rule.lbind = 11;
        ParaStyle builtIn(ParaStyle::Hr);
        builtIn.setDefaults(ParaStyle::Hr);
        const ParaStyle* def = m.paraStyle(ParaStyle::Hr);
        m.setParaStyle(p, rule, def ? *def : builtIn);
    } else if (line.style == kNone && imprint) {
        m.setPindAttr(p, 2);
    }
    text->translateParagraph(p);
    return p;
}

// Removes the tagged paragraphs between first and last (both tagged); the
// first and last paragraph left of that range go to keptFirst and keptLast
// when given, null when none is left.
void removeTagged(DocumentModel& m, KBL::Element* first, KBL::Element* last, const char* tag,
                  KBL::Element** keptFirst = nullptr, KBL::Element** keptLast = nullptr) {
    KBL::Element *a = nullptr, *b = nullptr;
    std::vector<KBL::Element*> gone;
    for (KBL::Element* p = first; p; p = m.nextPara(p)) {
        if (m.attrValue(p, ModelName::tag)->equals(tag))
            gone.push_back(p);
        else {
            if (!a)
                a = p;
            b = p;
        }
        if (p == last)
            break;
    }
    for (KBL::Element* p : gone) {
        p->getParentNode()->removeChild(p);
        delete p;
    }
    if (keptFirst)
        *keptFirst = a;
    if (keptLast)
        *keptLast = b;
}

// What both commands read before they change anything: the pages of the
// tag already there, the properties the pages are filled from and the
// dialog's answer.
struct PageRun {
    KBL::Element* oldFirst = nullptr;
    KBL::Element* oldLast = nullptr;
    CoverPageAnswer answer;
    KBL::TString<char> properties[33];
};

// The start both commands share. True when the run goes ahead; otherwise
// *result is what the command answers: false for a read-only document, true
// for a query or a run with nothing to do (cancelled, or nothing to delete;
// the first paragraph then keeps a new-page mark the user gave it).
bool startPageRun(Document& doc, bool query, const char* tag, CoverPageKind kind, PageRun* run, bool* result) {
    *result = !doc.isReadOnly();
    if (!*result || query)
        return false;
    DocumentModel& m = *doc.model();
    m.findTaggedRange(tag, &run->oldFirst, &run->oldLast);
    readProperties(m, run->properties);
    CoverPageDialog* dialog = doc.services().coverDialog;
    if (!dialog)
        return false;
    run->answer = dialog->ask(kind, run->oldFirst != nullptr, run->properties);
    return !run->answer.cancelled && !(run->answer.remove && !run->oldFirst);
}

} // namespace

bool Document::makeCover(bool query) {
    PageRun run;
    bool result;
    if (!startPageRun(*this, query, kCoverTag, CoverPageKind::Cover, &run, &result))
        return result;
    DocumentModel& m = *model();
    EditUndo* undo = services_.undo;
    if (undo)
        undo->addMark();
    // A cursor standing on a running head comes into the body first, so
    // that the step records a place the undo can find again.
    relocateCursor();
    KBL::Element* follower = run.oldLast ? m.nextPara(run.oldLast) : m.firstPara();
    if (!run.answer.remove) {
        if (undo)
            undo->beginParaEdit(0, PT_NORMAL, nullptr, nullptr);
        KBL::Element* anchor = m.firstPara();
        KBL::Element *first = nullptr, *last = nullptr;
        for (const CoverLine& line : kCover) {
            if (!wanted(line, run.answer))
                continue;
            KBL::Element* p = insertLine(*this, anchor, false, line, run.properties, false);
            if (!first)
                first = p;
            last = p;
        }
        if (undo)
            undo->endParaEdit(0, PT_NORMAL, first, last);
    }
    // The body starts on a page of its own after the cover.
    if (follower) {
        if (undo)
            undo->beginParaEdit(0, PT_NORMAL, follower, follower);
        m.setNewPage(follower, !run.answer.remove);
        if (undo)
            undo->endParaEdit(0, PT_NORMAL, follower, follower);
    }
    if (undo)
        undo->beginSelection(0);
    m.moveCaretsToTop();
    if (undo)
        undo->endSelection(0);
    if (!run.oldFirst && !run.answer.remove) {
        // Running heads placed on given pages move one page on, and the
        // cover's page gets a head that shows nothing.
        KBL::Element *hf1, *hf2;
        m.uniqHFParaRange(true, &hf1, &hf2);
        if (hf1) {
            if (undo)
                undo->beginParaEdit(0, PT_HEADER, hf1, hf2);
            m.shiftUniqHFOffsets(true);
            m.formatAllLayers();
            if (undo)
                undo->endParaEdit(0, PT_HEADER, hf1, hf2);
        }
        if (undo)
            undo->beginParaEdit(0, PT_HEADER, nullptr, nullptr);
        KBL::Element* head = nullptr;
        const int firstPages[3] = {1, 1, 1};
        try {
            head = m.addUniqHFPara(firstPages, firstPages, true);
            m.removeShowAttrs(head);
        } catch (const KBL::DOMException&) {
            // A header without a global or even-page head has no place for
            // a page-specific one; the cover then shows the heads as is.
            head = nullptr;
        }
        if (undo)
            undo->endParaEdit(0, PT_HEADER, head, head);
        m.moveCaretsToTop();
        m.formatAllLayers();
    } else if (run.oldFirst) {
        if (undo)
            undo->beginParaEdit(0, PT_NORMAL, run.oldFirst, run.oldLast);
        KBL::Element *keptFirst, *keptLast;
        removeTagged(m, run.oldFirst, run.oldLast, kCoverTag, &keptFirst, &keptLast);
        m.moveCaretsToTop();
        m.formatAllLayers();
        if (undo)
            undo->endParaEdit(0, PT_NORMAL, keptFirst, keptLast);
    }
    setModified(true);
    if (services_.view)
        services_.view->refreshLayers();
    if (undo)
        undo->addMark();
    return true;
}

bool Document::makeImprint(bool query) {
    PageRun run;
    bool result;
    if (!startPageRun(*this, query, kImprintTag, CoverPageKind::Imprint, &run, &result))
        return result;
    DocumentModel& m = *model();
    EditUndo* undo = services_.undo;
    KBL::Element* formerLast = m.lastPara();
    // The transaction covers every paragraph the run changes: a new
    // imprint goes behind the last paragraph and an old one may stand
    // anywhere before it; a deleted one is saved with the paragraph before
    // it, which then stands for the range.
    KBL::Element* before = run.oldFirst ? m.prevPara(run.oldFirst) : nullptr;
    KBL::Element *saveFirst, *saveLast;
    if (run.answer.remove) {
        saveFirst = before ? before : run.oldFirst;
        saveLast = run.oldLast;
    } else {
        saveFirst = run.oldFirst ? run.oldFirst : formerLast;
        saveLast = formerLast;
    }
    // Neither of these two changes; they find the range again afterwards.
    KBL::Element* outsideBefore = saveFirst ? m.prevPara(saveFirst) : nullptr;
    KBL::Element* outsideAfter = saveLast ? m.nextPara(saveLast) : nullptr;
    if (undo) {
        undo->addMark();
        undo->beginParaEdit(0, PT_NORMAL, saveFirst, saveLast);
    }
    KBL::Element* first = nullptr;
    if (!run.answer.remove) {
        KBL::Element* anchor = formerLast;
        for (const CoverLine& line : kImprint) {
            if (!wanted(line, run.answer))
                continue;
            KBL::Element* p = insertLine(*this, anchor, true, line, run.properties, true);
            if (!p)
                continue;
            if (!first) {
                first = p;
                m.setNewPage(p, true);
            }
            anchor = p;
        }
    }
    if (run.oldFirst)
        removeTagged(m, run.oldFirst, run.oldLast, kImprintTag);
    m.moveCaretsToTop();
    m.moveCaretsToPara(m.lastPara());
    m.formatAllLayers();
    setModified(true);
    if (services_.view)
        services_.view->refreshLayers();
    if (undo) {
        KBL::Element* endFirst = outsideBefore ? m.nextPara(outsideBefore) : m.firstPara();
        KBL::Element* endLast = outsideAfter ? m.prevPara(outsideAfter) : m.lastPara();
        if (endFirst == outsideAfter || (outsideBefore && endLast == outsideBefore))
            endFirst = endLast = nullptr;
        undo->endParaEdit(0, PT_NORMAL, endFirst, endLast);
        undo->addMark();
    }
    return true;
}
