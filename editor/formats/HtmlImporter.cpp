/*
 * Turns HTML text into editor paragraphs in a single pass, without building a tree. The scan
 * splits the source into tags, entities and characters; characters gather in one buffer, and block
 * tags decide when emit makes it a paragraph of the current kind. The current kind, the list depth
 * and the kinds to return to are the state shared by the tag handlers. Unknown tags are dropped
 * but the text around them is kept.
 */
#include "editor/formats/HtmlImporter.h"

#include "editor/engine/editing/Editor.h"
#include "editor/formats/ImportParagraphs.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ParaStyle.h"

#include <cstring>

namespace {

// The values index kTagNames, so both must keep the same order. H1 to H4 must stay consecutive for
// the "tag - H1" arithmetic, and HR must stay last because end tags are looked up in the first 12
// names only.
enum Tag { TITLE, BODY, SCRIPT, STYLE, H1, H2, H3, H4, LI, OL, UL, P, HR, NoTag = -1 };

// Lookup order matters: the first table name that begins the text wins.
const char* const kTagNames[] = {"TITLE", "BODY", "SCRIPT", "STYLE", "H1", "H2", "H3",
                                 "H4",    "LI",   "OL",     "UL",    "P",  "HR"};
const int kStartTags = 13;
const int kEndTags = 12; // no end tag for HR

struct Entity {
    const char* name;
    const char* replacement;
};
// Names are in upper case because beginsWith folds only the text it is given, not the name.
const Entity kEntities[] = {
    {"AMP", "&"},   {"LT", "<"},    {"GT", ">"},    {"APOS", "'"}, {"QUOT", "\""},  {"NBSP", " "},
    {"NDASH", " "}, {"MDASH", " "}, {"TILDE", "~"}, {"COPY", "(c)"}, {"PARA", " "},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `name` begins the `length` bytes at `p`, letters of the text
// taken in upper case.
bool beginsWith(const char* p, unsigned length, const char* name) {
    unsigned n = static_cast<unsigned>(std::strlen(name));
    if (n > length)
        return false;
    for (unsigned i = 0; i < n; ++i)
        if (upper(p[i]) != name[i])
            return false;
    return true;
}

// Matching by prefix lets an end tag with a trailing blank, such as "</ul >", still be found.
int lookupTag(const char* p, unsigned length, int count) {
    for (int i = 0; i < count; ++i)
        if (beginsWith(p, length, kTagNames[i]))
            return i;
    return NoTag;
}

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The bullet of the unordered list items: "・ " in Shift-JIS.
const char kBullet[] = "\x81\x45 ";

} // namespace

HtmlImporter::HtmlImporter(const KBL::TSubString<char>& source, Editor* textEditor, KBL::Element* before)
    : editor(textEditor), insertBefore(before), text(source) {}

HtmlImporter::~HtmlImporter() {}

// Resets all scanning state, so it can be called again. True means at least one paragraph was
// added.
bool HtmlImporter::run() {
    pos = 0;
    inTitle = inBody = inScript = inStyle = false;
    collected.clear();
    kind = BeforeBody;
    depth = 0;
    returnKind[0] = returnKind[1] = returnKind[2] = 0;
    produced = false;
    scan();
    return produced;
}

void HtmlImporter::skipPast(const char* terminator) {
    const char* p = text.data();
    unsigned n = text.length();
    unsigned t = static_cast<unsigned>(std::strlen(terminator));
    for (unsigned i = pos; i + t <= n; ++i) {
        if (std::memcmp(p + i, terminator, t) == 0) {
            pos = i + t;
            return;
        }
    }
    // A missing terminator consumes the rest of the text, which ends the scan.
    pos = n;
}

void HtmlImporter::scan() {
    const char* p = text.data();
    const unsigned n = text.length();
    while (pos < n) {
        const char* at = p + pos;
        unsigned left = n - pos;
        // The longer openings must be tested before the plain '<', which would otherwise take them
        // as start tags. "<!DOCTYPE html>" does go there: its name matches no tag, so it is
        // skipped up to '>'.
        if (beginsWith(at, left, "<?")) {
            pos += 2;
            skipPast("?>");
        } else if (beginsWith(at, left, "<!--")) {
            pos += 4;
            skipPast("-->");
        } else if (beginsWith(at, left, "</")) {
            pos += 2;
            unsigned start = pos;
            while (pos < n && p[pos] != '>')
                ++pos;
            int tag = lookupTag(p + start, pos - start, kEndTags);
            if (pos < n)
                ++pos;
            endTag(tag);
        } else if (*at == '<') {
            ++pos;
            unsigned start = pos;
            while (pos < n && !isBlank(p[pos]) && p[pos] != '>' && !beginsWith(p + pos, n - pos, "/>"))
                ++pos;
            int tag = lookupTag(p + start, pos - start, kStartTags);
            bool act = true;
            if (pos < n && p[pos] == '>') {
                // The name loop stops at a slash only when '>' follows, so 2 can be added without
                // a further check. A self-closed tag such as "<p/>" is consumed without calling
                // startTag.
                ++pos;
            } else if (pos < n && p[pos] == '/') {
                pos += 2;
                act = false;
            } else if (pos < n) {
                // Attributes: up to the tag's end, whichever form it takes.
                while (pos < n && p[pos] != '>')
                    ++pos;
                if (pos < n) {
                    // The same rule for tags with attributes: in "<p class=x />" the character
                    // before '>' is a slash, so the tag has no effect.
                    act = p[pos - 1] != '/';
                    ++pos;
                }
            }
            if (act)
                startTag(tag);
        } else if (*at == '&') {
            ++pos;
            const Entity* found = nullptr;
            for (const Entity& e : kEntities) {
                if (beginsWith(p + pos, n - pos, e.name)) {
                    found = &e;
                    break;
                }
            }
            if (found) {
                pos += static_cast<unsigned>(std::strlen(found->name));
                if (pos < n && p[pos] == ';')
                    ++pos;
                for (const char* r = found->replacement; *r; ++r)
                    addChar(*r);
            } else {
                // Only the '&' has been consumed, so what follows is read as ordinary text:
                // "&#65;" comes out unchanged.
                addChar('&');
            }
        } else {
            addChar(*at);
            ++pos;
        }
    }
}

// Line breaks are dropped without leaving a blank, so "ab", a line break and "cd" give "abcd".
void HtmlImporter::addChar(char c) {
    if (inScript || inStyle || c == '\r' || c == '\n')
        return;
    collected.append(c);
}

// Empty text makes no paragraph unless the kind is Rule, so the tag handlers can call this freely:
// "</p><p>" adds nothing for the second tag.
void HtmlImporter::emit(int k) {
    if (collected.length() == 0 && k != Rule) {
        collected.clear();
        return;
    }
    int type = ParaStyle::None;
    const char* intro = nullptr;
    bool restart = false;
    if (k >= Heading1 && k < Heading1 + 4) {
        type = ParaStyle::H1 + (k - Heading1);
    } else if (k >= Ordered1 && k < Ordered1 + 3) {
        type = ParaStyle::Li1 + (k - Ordered1);
        // The digit follows the list level, not the item: Ordered1 + 1 is level two and gets Li2
        // with "2 ".
        intro = k == Ordered1 ? "1 " : k == Ordered1 + 1 ? "2 " : "3 ";
    } else if (k >= Unordered1 && k < Unordered1 + 3) {
        type = ParaStyle::Li1 + (k - Unordered1);
        intro = kBullet;
    } else if (k >= FirstOrdered1 && k < FirstOrdered1 + 3) {
        type = ParaStyle::Li1 + (k - FirstOrdered1);
        intro = k == FirstOrdered1 ? "1 " : k == FirstOrdered1 + 1 ? "2 " : "3 ";
        restart = true;
    } else if (k >= ListItem1 && k < ListItem1 + 3) {
        type = ParaStyle::Li1 + (k - ListItem1);
        intro = kBullet;
    } else if (k == Rule) {
        type = ParaStyle::Hr;
    }
    ParaStyle typeStyle = importStyleOfType(*editor->documentModel(), type);
    // The list marks go on a copy; the unchanged style of the type is passed along with it.
    ParaStyle style = typeStyle;
    if (intro)
        style.intro.assign(intro);
    if (restart) {
        style.restart = 1;
        style.startnum = 1;
    }
    if (addImportedParagraph(editor, insertBefore, collected, style, typeStyle))
        produced = true;
    collected.clear();
}

// Emits the text before the list under the outer kind, then goes one level down. A second-level OL
// sets depth 2, kind FirstOrdered1 + 1 and returnKind[1] to Ordered1 + 1, so numbering continues
// after a deeper list closes. Beyond level three only the depth is counted.
void HtmlImporter::openList(int firstKind, int returnTo) {
    emit(kind);
    ++depth;
    if (depth >= 1 && depth <= 3) {
        kind = firstKind + depth - 1;
        returnKind[depth - 1] = returnTo + depth - 1;
    }
}

void HtmlImporter::startTag(int tag) {
    switch (tag) {
    case TITLE:
        // Text gathered before the title is discarded, so that it can't end up in the title
        // paragraph.
        collected.clear();
        inTitle = true;
        break;
    case BODY:
        inBody = true;
        kind = Plain;
        break;
    case SCRIPT:
        inScript = true;
        break;
    case STYLE:
        inStyle = true;
        break;
    case H1:
    case H2:
    case H3:
    case H4:
        emit(kind);
        kind = Heading1 + (tag - H1);
        break;
    case LI:
        emit(kind);
        break;
    case OL:
        openList(FirstOrdered1, Ordered1);
        break;
    case UL:
        openList(ListItem1, Unordered1);
        break;
    case P:
        emit(kind);
        kind = Plain;
        break;
    case HR:
        emit(kind);
        // The first call has emptied the buffer, so the rule paragraph carries no text.
        emit(Rule);
        break;
    default:
        break;
    }
}

void HtmlImporter::endTag(int tag) {
    switch (tag) {
    case TITLE:
        inTitle = false;
        emit(TitleKind);
        break;
    case BODY:
        emit(kind);
        inBody = false;
        break;
    case SCRIPT:
        inScript = false;
        break;
    case STYLE:
        inStyle = false;
        break;
    case H1:
    case H2:
    case H3:
    case H4:
        emit(Heading1 + (tag - H1));
        kind = Plain;
        break;
    case P:
        emit(Plain);
        kind = Plain;
        break;
    case LI:
        // The item must be emitted before the kind changes, otherwise the first item would lose
        // its numbering restart.
        emit(kind);
        // Later items of the same ordered list do not restart the numbering.
        if (kind >= FirstOrdered1 && kind < FirstOrdered1 + 3)
            kind = Ordered1 + (kind - FirstOrdered1);
        break;
    case OL:
    case UL: {
        emit(kind);
        int before = depth;
        // A closing tag without an open list must not take the depth below zero.
        if (before == 0) {
            depth = 0;
            returnKind[0] = 0;
            kind = Plain;
            break;
        }
        --depth;
        if (before == 1) {
            kind = Plain;
            returnKind[0] = 0;
        } else if (before == 2) {
            kind = returnKind[0];
            returnKind[1] = 0;
        } else if (before == 3) {
            kind = returnKind[1];
            returnKind[2] = 0;
        } else if (before == 4) {
            // Level three is still open here, so its return kind is kept. From a depth of 5 or
            // more only the counter changes.
            kind = returnKind[2];
        }
        break;
    }
    default:
        break;
    }
}
