#ifndef EDITOR_TESTSUPPORT_TREEDUMP_H
#define EDITOR_TESTSUPPORT_TREEDUMP_H

#include <string>

namespace KBL {
class Node;
}

// A canonical text form of a tree for tests to compare: one line per node,
// indented two spaces per level. An element line is its name followed by
// its attributes in name order as name="value"; a text line is the text in
// double quotes; comments, processing instructions, the XML declaration and
// the document type have lines of their own ("<!--...-->", "<?target data>",
// "?xml" with its pseudo-attributes, "!DOCTYPE name" with its identifiers).
// In values and texts the bytes below 0x20, 0x7F, the double quote and the
// backslash are written as \xNN; every other byte (Shift_JIS included)
// stands as it is. Extensions, positions and the layout are not part of it.
std::string dumpTree(const KBL::Node* node);

#endif
