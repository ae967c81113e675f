#ifndef EDITOR_MODEL_TREE_MP_H
#define EDITOR_MODEL_TREE_MP_H

#include "kbl/base/BufferPointer.h"

namespace KBL {
class Element;
}

// Position kinds: which container of the document a position lies in.
enum PositionType : int {
    PT_NONE = 0,
    PT_NORMAL = 1, // body
    PT_HEADER = 2, // running heads
    PT_FOOTER = 3, // running feet
    PT_FOLD = 4,   // a generated fold line; no container
    PT_STYLE = 5,  // style definitions
    PT_PROP = 6    // document properties
};

// A place in the document tree independent of layout: the kind, the
// paragraph, a text position, and for places that exist only on a laid-out
// page (running heads, fold lines) the page and the line on it.
//
// An Mp owns its text position and nothing else; positions are copied,
// never shared. Its own operations make the text position a plain
// BufferPointer; a derived editor position may hold a layout-bound one.
class Mp {
public:
    Mp() = default;
    Mp(int type, const KBL::BufferPointer* pos, KBL::Element* paragraph, int pageNum, int pageLineNum);
    Mp(const Mp& other) { assign(other); }
    Mp& operator=(const Mp& other) {
        if (this != &other)
            assign(other);
        return *this;
    }
    virtual ~Mp();

    void assign(const Mp& other);
    void set(int type, const KBL::BufferPointer* pos, KBL::Element* paragraph, int pageNum, int pageLineNum);
    virtual void clear();

    // Same kind, paragraph and text position; page and line count only for
    // the kinds that live on a page. Two positions without text positions
    // are equal when the rest is.
    bool equals(const Mp& other) const;
    // Document order by the kind of a alone: body positions by their text
    // positions, page positions by page, line and then text position, every
    // other kind 0.
    static int compare(const Mp& a, const Mp& b);
    // The name the layout dump prints for a kind; "PT_UNKNOWN" outside 0..6.
    static const char* ptypeName(int type);

    int ptype = PT_NONE;
    KBL::Element* para = nullptr; // not owned
    int page_num = 0;
    int page_line_num = 0;
    KBL::BufferPointer* bp = nullptr; // owned; may be null

protected:
    void setPosition(const KBL::BufferPointer* pos);
};

#endif
