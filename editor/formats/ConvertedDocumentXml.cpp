// The native document written from a converted braille file. The XML text
// is written directly, line by line, in the form the document reader takes:
// one paragraph per converted paragraph, the page heads as a global head
// and runs of page-specific heads, and an empty undo history.

#include "editor/formats/ConvertedDocumentXml.h"

#include "editor/braille/FileBytes.h"
#include "editor/formats/LegacyConverter.h"

#include <algorithm>
#include <cstdio>

namespace {

// Ends each line the writer makes, inside headElement as well as in the body loop.
const char* const kEnd = "\r\n";

bool isNumberLetter(char c) { return c >= 'A' && c <= 'J'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Page numbers beyond this are no page numbers the editor can show.
const int kMaxHeadNumber = 99999999;

// An all-blank string becomes empty: find_last_not_of gives npos and the erase then starts at 0.
void trimBlanks(std::string* s) {
    size_t end = s->find_last_not_of(' ');
    s->erase(end == std::string::npos ? 0 : end + 1);
}

const char* kindName(int kind) {
    return kind == NumberRightDown ? "right-down" : kind == NumberRight ? "right" : "none";
}

// Returns the bytes before the first form feed, or the whole string when there is none, since
// substr takes npos as "to the end". Whatever follows the feed is dropped. hadFeed may be null
// when the caller does not care about the page break.
std::string cutAtFormFeed(const std::string& s, bool* hadFeed) {
    size_t ff = s.find('\f');
    if (hadFeed != nullptr)
        *hadFeed = ff != std::string::npos;
    return s.substr(0, ff);
}

std::string number(int n) { return std::to_string(n); }

// One layer element of a head paragraph.
void headElement(std::string* out, char tag, const std::string& attributes, const std::string& text) {
    *out += '<';
    *out += tag;
    *out += attributes;
    *out += '>';
    writeEscapedText(out, text);
    *out += "</";
    *out += tag;
    *out += '>';
    *out += kEnd;
}

// The pieces of a run of page-specific heads for one layer.
struct RunPart {
    // While false, the layer has nothing of its own in the run: runAttributes writes repetition 0
    // with the global number kind, and runText gives no text.
    bool active = false;
    // Starts at 1 when a run opens and grows by one for each page decided as 1; it is written only
    // while the part is active.
    int repetition = 0;
};

// Builds the attributes of one layer in a run. Both layers of a run share the offset `start`, a
// page index counted from 0, but each has its own repetition.
std::string runAttributes(const HeadLayerState& state, int start, const RunPart& part, bool braille) {
    std::string a = " offset=\"" + number(start) + "\" repetition=\"" + number(part.active ? part.repetition : 0) +
                    "\" pagenum=\"";
    if (!part.active) {
        // The text layer has no lowered numbers, because splitHeadPageNumber sets `lowered` for
        // braille only, so "right" and "none" cover its kinds.
        a += braille ? kindName(state.globalKind) : state.globalKind == NumberRight ? "right" : "none";
        a += "\"";
    } else {
        a += kindName(state.runKind);
        a += "\"";
        // A start page is written only when the number broke the count. A number that merely
        // continues it needs none.
        if (state.runKind != NoNumber && state.runKeepsStart)
            a += " startpage=\"" + number(state.runNumber) + "\"";
    }
    return a + " show=\"yes\"";
}

std::string runText(const HeadLayerState& state, const RunPart& part) {
    if (!part.active)
        return std::string();
    // Class 0 means that the run has the global text and differs from the global head in its
    // number alone.
    return state.runClass == 0 ? state.globalText : state.runText;
}

void writeUniqHeadPara(std::string* out, int id, const HeadLayerState& text, const HeadLayerState& braille,
                       int start, const RunPart& textPart, const RunPart& braillePart, bool hasKana) {
    *out += "<para page=\"uniq\" id=\"" + number(id) + "\">" + kEnd;
    headElement(out, 'k', runAttributes(text, start, textPart, false), runText(text, textPart));
    // The kana element follows the text layer's run when the file has kana; otherwise a default
    // part makes it an inactive element, so the paragraph has its three layers in either case.
    RunPart kanaPart = hasKana ? textPart : RunPart();
    headElement(out, 'h', runAttributes(text, start, kanaPart, false), runText(text, kanaPart));
    headElement(out, 'b', runAttributes(braille, start, braillePart, true), runText(braille, braillePart));
    *out += std::string("</para>") + kEnd;
}

// The global head of a layer from its first head; the layer's state starts there.
void startLayer(HeadLayerState* state, const std::vector<std::string>& heads, bool braille) {
    *state = HeadLayerState();
    // Without heads the layer keeps the defaults: empty text, number kind "right" and no base.
    if (heads.empty())
        return;
    std::string text = heads[0];
    HeadPageNumber n = splitHeadPageNumber(&text, braille);
    // The run starts out equal to the global head, so page 0 is decided as 0 in both layers and
    // opens no run.
    state->globalText = state->runText = text;
    state->globalKind = state->runKind = !n.found ? NoNumber : n.lowered ? NumberRightDown : NumberRight;
    // Page 0 is the page of this head, so its number is the base itself: a first head numbered 5
    // makes page 3 expect 8.
    state->base = n.found ? n.number : -1;
}

} // namespace

void writeEscapedText(std::string* out, const std::string& text) {
    // Working byte by byte is sound for Shift_JIS: its trail bytes start at 0x40, above all five
    // markup characters and the line feed, so half of a double-byte character is never taken for
    // one of them.
    for (char c : text) {
        switch (c) {
        case '"':
            *out += "&quot;";
            break;
        case '&':
            *out += "&amp;";
            break;
        case '\'':
            *out += "&apos;";
            break;
        case '<':
            *out += "&lt;";
            break;
        case '>':
            *out += "&gt;";
            break;
        case '\n':
            break;
        default:
            *out += c;
        }
    }
}

// On success the number and the blanks before it are cut from the head; on failure the head stays
// as it was, trailing blanks included. The result's `found` tells the two apart.
HeadPageNumber splitHeadPageNumber(std::string* head, bool braille) {
    HeadPageNumber result;
    const std::string& s = *head;
    if (braille) {
        size_t i = s.size();
        // Walks back from the end over everything that may belong to a number. The stretch counts
        // only if a '#' stands right before it: "AB #AB" gives "AB" and 12, while "ABC" runs to
        // the start and has no number.
        while (i > 0 && (s[i - 1] == ' ' || isNumberLetter(s[i - 1]) || isDigit(s[i - 1])))
            --i;
        if (i == 0 || s[i - 1] != '#')
            return result;
        size_t hash = i - 1;
        long value = 0;
        bool any = false;
        for (size_t j = i; j < s.size(); ++j) {
            char c = s[j];
            int digit;
            if (isNumberLetter(c)) {
                digit = c == 'J' ? 0 : c - 'A' + 1;
            } else if (isDigit(c)) {
                digit = c - '0';
                // One plain digit is enough to mark the whole number as lowered.
                result.lowered = true;
            } else {
                continue;
            }
            any = true;
            // Checked before the multiplication, so value stays within kMaxHeadNumber: 9999999 may
            // still take one more digit, 10000000 may not. A fresh result is returned because
            // `lowered` may already be set.
            if (value > kMaxHeadNumber / 10)
                return HeadPageNumber();
            value = value * 10 + digit;
        }
        // A '#' followed by nothing but blanks is no number.
        if (!any)
            return HeadPageNumber();
        result.found = true;
        result.number = static_cast<int>(value);
        head->erase(hash);
    } else {
        size_t end = s.find_last_not_of(' ');
        if (end == std::string::npos || !isDigit(s[end]))
            return result;
        size_t start = end + 1;
        while (start > 0 && isDigit(s[start - 1]))
            --start;
        // At most eight digits are taken, which keeps the value within kMaxHeadNumber and
        // std::stoi within the range of int.
        if (end + 1 - start > 8)
            return result;
        result.found = true;
        result.number = std::stoi(s.substr(start, end + 1 - start));
        head->erase(start);
    }
    trimBlanks(head);
    return result;
}

// Must run once per page and in page order, since it may move the base that later pages are
// measured against. It leaves the run fields alone, so the caller can still write out the old run
// afterwards.
HeadClass classifyHead(HeadLayerState* state, const std::string* head, int page, bool braille) {
    HeadClass c;
    if (head == nullptr) {
        c.cls = 0;
        c.kind = state->globalKind;
        c.text = state->globalText;
        return c;
    }
    c.text = *head;
    HeadPageNumber n = splitHeadPageNumber(&c.text, braille);
    // The number is already off, so heads that differ only in it compare equal. The global text is
    // tested first and wins when the run has the same text.
    c.cls = c.text == state->globalText ? 0 : c.text == state->runText ? 1 : 2;
    c.kind = !n.found ? NoNumber : n.lowered ? NumberRightDown : NumberRight;
    if (n.found) {
        c.number = n.number;
        // With base 5, page 3 is expected to show 8. If it shows 20, the base becomes 17 and the
        // page is marked as a new start; page 4 with 21 then continues the count.
        if (static_cast<long>(n.number) != static_cast<long>(state->base) + page) {
            state->base = n.number - page;
            c.keepsStart = true;
        }
    }
    return c;
}

// The state must still hold the run before this page. A new start or a changed number kind forces
// a new run even when the text is the same.
int brailleHeadDecision(const HeadClass& b, const HeadLayerState& state) {
    bool restarts = b.keepsStart || b.kind != state.runKind;
    switch (b.cls) {
    case 0:
        if (restarts)
            return 2;
        // The result 1 is for a run that has the global text but another number kind, and goes on
        // with that kind.
        return b.kind == state.globalKind || state.runClass != 0 ? 0 : 1;
    case 1:
        return restarts ? 2 : 1;
    }
    return 2;
}

int textHeadDecision(int brailleClass, const HeadClass& t, const HeadLayerState& state) {
    // While the braille head is not of class 2, the text layer is measured against its own current
    // run.
    if (brailleClass != 2) {
        bool restarts = t.keepsStart || t.kind != state.runKind;
        switch (t.cls) {
        case 0:
            if (restarts)
                return 2;
            return brailleClass == 0 && t.kind != state.globalKind && state.runClass == 0 ? 1 : 0;
        case 1:
            return restarts ? 2 : 1;
        }
        return 2;
    }
    // A braille head of class 2 opens a new run anyway, so the kind is measured against the global
    // head here. The caller then needs only to know whether the result is 0, which leaves the text
    // part inactive.
    bool global = t.kind == state.globalKind;
    switch (t.cls) {
    case 0:
        return t.keepsStart || !global ? 2 : 0;
    case 1:
        return t.keepsStart || !global ? 2 : 1;
    }
    return 2;
}

void LegacyConverter::xmlDocumentBytes(const ConvertedDocument& record, const ConverterLayout& layout,
                                       int keepBrailleLines, std::string* out) const {
    out->clear();
    auto line = [out](const std::string& s) { *out += s + kEnd; };
    auto attr = [](const char* name, int value) { return std::string(" ") + name + "=\"" + number(value) + "\""; };
    line("<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>");
    line("<!DOCTYPE doc SYSTEM \"vorel-3.0.dtd\">");
    line("<doc ver=\"3.0\">");
    line("<info>");
    int inkLines[2] = {layout.text.lines, layout.kana.lines};
    // With the braille lines kept, the ink pages get as many lines as the braille page.
    if (keepBrailleLines)
        inkLines[0] = inkLines[1] = record.linesPerPage;
    line("<kinfo" + attr("pcols", layout.text.columns) + attr("plines", inkLines[0]) + "/>");
    line("<hinfo" + attr("pcols", layout.kana.columns) + attr("plines", inkLines[1]) + "/>");
    line("<binfo" + attr("pcols", record.cellsPerLine) + attr("plines", record.linesPerPage) + "/>");
    line("</info>");

    // One counter numbers the paragraphs of header, footer and body, so ids do not repeat across
    // the three.
    int id = 1;
    line("<header>");
    line("<para page=\"global\"" + attr("id", id++) + ">");
    HeadLayerState text, braille;
    std::vector<std::string> noHeads;
    const std::vector<std::string>& textHeads = keepBrailleLines ? noHeads : record.textHeads;
    const std::vector<std::string>& brailleHeads = keepBrailleLines ? noHeads : record.brailleHeads;
    startLayer(&text, textHeads, false);
    startLayer(&braille, brailleHeads, true);
    // No heads are taken from the record in this mode: the global head is empty, and the pass over
    // the pages below is skipped.
    if (keepBrailleLines) {
        for (char tag : {'k', 'h', 'b'})
            headElement(out, tag, " pagenum=\"right\"", std::string());
    } else {
        std::string shown = std::string(" pagenum=\"") + kindName(text.globalKind) + "\" show=\"yes\"";
        headElement(out, 'k', shown, text.globalText);
        headElement(out, 'h', shown, std::string());
        headElement(out, 'b', std::string(" pagenum=\"") + kindName(braille.globalKind) + "\" show=\"yes\"",
                    braille.globalText);
    }
    line("</para>");

    if (!keepBrailleLines) {
        // The layers may have different numbers of heads; past its last one a layer gets a null
        // head, which classifies as the global one.
        size_t pages = std::max(textHeads.size(), brailleHeads.size());
        int start = 0;
        RunPart textPart, braillePart;
        for (size_t i = 0; i < pages; ++i) {
            int page = static_cast<int>(i);
            const std::string* bh = i < brailleHeads.size() ? &brailleHeads[i] : nullptr;
            const std::string* th = i < textHeads.size() ? &textHeads[i] : nullptr;
            HeadClass b = classifyHead(&braille, bh, page, true);
            HeadClass t = classifyHead(&text, th, page, false);
            int B = brailleHeadDecision(b, braille);
            int T = textHeadDecision(b.cls, t, text);
            // Neither layer opens a run, so the page joins the current one and each layer counts
            // it only on its own result of 1.
            if (B != 2 && T != 2) {
                if (T == 1)
                    ++textPart.repetition;
                if (B == 1)
                    ++braillePart.repetition;
                continue;
            }
            // The finished run goes out before the states are overwritten below, because its texts
            // and kinds are read from them. A run with no active layer leaves no paragraph.
            if (textPart.active || braillePart.active)
                writeUniqHeadPara(out, id++, text, braille, start, textPart, braillePart, record.hasKana);
            // Both layers take over their new heads together, even if only one of them asked for
            // the run, because a run has a single start page.
            for (auto pair : {std::make_pair(&text, &t), std::make_pair(&braille, &b)}) {
                HeadLayerState* s = pair.first;
                const HeadClass* c = pair.second;
                s->runClass = c->cls;
                s->runKind = c->kind;
                s->runNumber = c->number;
                s->runKeepsStart = c->keepsStart;
                s->runText = c->text;
            }
            start = page;
            textPart.active = th != nullptr && T != 0;
            textPart.repetition = 1;
            braillePart.active = bh != nullptr && B != 0;
            braillePart.repetition = 1;
        }
        // The last run has no later page to close it, so it is written here.
        if (textPart.active || braillePart.active)
            writeUniqHeadPara(out, id++, text, braille, start, textPart, braillePart, record.hasKana);
    }
    line("</header>");

    line("<footer>");
    line("<para page=\"global\"" + attr("id", id++) + ">");
    for (char tag : {'k', 'h', 'b'})
        headElement(out, tag, " pagenum=\"right\"", std::string());
    line("</para>");
    line("</footer>");

    int lang = record.fromDyx ? record.mode : layout.braille.language;
    line("<body" + attr("lang", lang) + attr("startpage", record.firstPageNumber) + attr("tab", layout.braille.tab) +
         ">");
    // The longest layer sets the number of paragraphs; the shorter ones are filled with empty
    // elements.
    size_t count = std::max(record.textCount(), record.brailleCount());
    if (record.hasKana)
        count = std::max(count, record.kanaCount());
    // Carried from one round to the next: a form feed in a braille paragraph puts the following
    // paragraph on a new page. Feeds in the text and kana layers only cut their text.
    bool newPage = false;
    for (size_t i = 0; i < count; ++i) {
        line(std::string("<para") + (newPage ? " newpage=\"yes\"" : "") + attr("id", id++) + ">");
        auto layer = [&](char tag, const std::vector<std::string>& paragraphs, bool present) {
            if (!present || i >= paragraphs.size()) {
                *out += std::string("<") + tag + "></" + tag + ">" + kEnd;
                return;
            }
            *out += std::string("<") + tag + " src=\"yes\" >";
            writeEscapedText(out, cutAtFormFeed(paragraphs[i], nullptr));
            *out += std::string("</") + tag + ">" + kEnd;
        };
        layer('k', record.textParagraphs, true);
        layer('h', record.kanaParagraphs, record.hasKana);
        // A missing braille paragraph is written as an empty one, which also resets newPage.
        std::string brailleText = i < record.brailleCount() ? record.brailleParagraphs[i] : std::string();
        *out += "<b src=\"yes\" >";
        writeEscapedText(out, cutAtFormFeed(brailleText, &newPage));
        *out += std::string("</b>") + kEnd;
        line("</para>");
    }
    line("</body>");
    line("<undo>");
    line("<undoinfo ptr=\"1\"/>");
    line("<undobody>");
    line("<transaction type=\"e\" time=\"0\"/>");
    line("</undobody>");
    line("</undo>");
    line("</doc>");
}

int LegacyConverter::writeXmlDocument(const ConvertedDocument& record, const PathString& path,
                                      const ConverterLayout& layout, int keepBrailleLines) const {
    // The document is built in memory first and written in one go; any result other than Done is
    // reported as XmlCannotCreate.
    std::string bytes;
    xmlDocumentBytes(record, layout, keepBrailleLines, &bytes);
    return writeFileBytes(path, bytes) == FileBytesResult::Done ? XmlWritten : XmlCannotCreate;
}
