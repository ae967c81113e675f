#ifndef EDITOR_MODEL_TREE_TREEHELPERS_H
#define EDITOR_MODEL_TREE_TREEHELPERS_H

#include "kbl/base/TString.h"

namespace KBL {
class BufferPointer;
class Element;
class Node;
} // namespace KBL

// Small walks over the document tree that the model and its users share.
// Names are interned atoms compared by identity. Every helper accepts a
// null node and answers null, 0 or nothing for it.

// The first (last) child that is an element with that name.
KBL::Element* firstChildElement(const KBL::Node* node, const KBL::TString<char>* name);
KBL::Element* lastChildElement(const KBL::Node* node, const KBL::TString<char>* name);
// The first child that is a text node.
KBL::Node* firstTextChild(const KBL::Node* node);

// Removes and deletes every attribute of the element.
void removeAllAttributes(KBL::Element* element);
// Copies each attribute of the source onto the target, replacing one of
// the same name; the target's other attributes stay.
void copyAttributes(KBL::Element* target, const KBL::Element* source);

// Drops every CR and LF byte from the text node's value; a lead byte takes
// the byte after it along, so a trail byte is never taken for a line break.
// True when something was dropped.
bool removeLineBreaks(KBL::Node* text);

// The byte offset of a text position within all text under the element
// (text nodes in document order, ruby text included); the total length when
// the position's node is not under the element. An offset beyond its node's
// end counts as the end.
unsigned layerOffsetOf(const KBL::Node* element, const KBL::BufferPointer& pos);
// A new text position (the caller's) at that offset of all text under the
// element: in the node whose range [start, start + length) holds it, or at
// the end of the last text node for the total length; null beyond the end
// or when the element holds no text node.
KBL::BufferPointer* bufferPointerAt(const KBL::Node* element, unsigned offset);
// The text of every text node under the node, in document order.
void getNodeText(const KBL::Node* node, KBL::TString<char>* out);
// The number of bytes getNodeText would give.
unsigned nodeTextLength(const KBL::Node* node);

#endif
