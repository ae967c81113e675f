#ifndef EDITOR_MODEL_TESTS_MODELTESTDOCS_H
#define EDITOR_MODEL_TESTS_MODELTESTDOCS_H

#include "editor/model/tree/DocumentModel.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/Element.h"

#include <string>

// Small native documents written by hand (ASCII only, so the bytes are
// the same in every code page), shared by the model's tests.
namespace docs {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>"
                     "<!DOCTYPE doc SYSTEM \"vorel-3.0.dtd\">";

// Body: P1 (id 1), P2 (no id, a ruby in k, an empty h), P3 (id 3, marker);
// a style definition with id 7, a global head with id 5, a global foot
// without id, and an undo copy of a paragraph with id 9.
inline std::string full() {
    return std::string(kHead) +
           "<doc ver=\"3.0\"><info><kinfo pcols=\"74\" plines=\"60\"/><hinfo/><binfo/><property>"
           "<para type=\"dc:title\">T</para></property><defstyle><para style=\"h1\" id=\"7\"/></defstyle></info>"
           "<header><para page=\"global\" id=\"5\"><k pagenum=\"left\" show=\"yes\">H</k><h/><b/></para></header>"
           "<footer><para page=\"global\"><k/><h/><b/></para></footer>"
           "<body><para id=\"1\"><k>AB</k><h>ab</h><b>12</b></para>"
           "<para><k>C<ruby read=\"x\" rt=\"y\">D</ruby>E</k><h></h><b>3</b></para>"
           "<para id=\"3\" marker=\"m\"><k>F</k><h>f</h><b>4</b></para></body>"
           "<undo><undoinfo ptr=\"1\"/><undobody><transaction type=\"e\"><before>"
           "<para id=\"9\"><k>old</k><h/><b/></para></before><after/></transaction></undobody></undo></doc>";
}

// A body of n paragraphs P1..Pn with ids 1..n; k holds "Pi".
inline std::string numbered(int n) {
    std::string s = std::string(kHead) + "<doc ver=\"3.0\"><info/><header/><footer/><body>";
    for (int i = 1; i <= n; ++i) {
        std::string t = "P" + std::to_string(i);
        s += "<para id=\"" + std::to_string(i) + "\"><k>" + t + "</k><h>" + t + "</h><b>" + t + "</b></para>";
    }
    return s + "</body><undo><undoinfo/><undobody/></undo></doc>";
}

inline std::string text(const KBL::TSubString<char>& s) { return std::string(s.data(), s.length()); }
inline std::string text(const KBL::TSubString<char>* s) { return s ? text(*s) : std::string("(null)"); }
inline std::string value(const KBL::Node* n) { return n ? text(n->getNodeValue()) : std::string("(null)"); }

// The k text of a paragraph: its first text child.
inline std::string kText(const DocumentModel& m, const KBL::Node* para) {
    KBL::Element* k = m.textLayerElement(para);
    return k && k->getFirstChild() ? value(k->getFirstChild()) : std::string("(none)");
}

inline std::string attr(const DocumentModel& m, const KBL::Node* e, int nameId) {
    return m.hasAttr(e, nameId) ? text(m.attrValue(e, nameId)) : std::string("(absent)");
}

} // namespace docs

#endif
