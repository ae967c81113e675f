/*
 * Implements nodes that keep their text in nodeValue. The subclasses pass their type and the
 * owner's name for it up to one shared constructor. They clone by copy construction and write
 * themselves through an XMLOutputter, each with its own call for the text.
 */
#include "kbl/base/CharacterData.h"

#include "kbl/base/Document.h"
#include "kbl/base/XMLOutputter.h"

namespace KBL {

CharacterData::CharacterData(Document* owner, unsigned short type, const TString<char>* name,
                             const TSubString<char>* data)
    : Node(owner, type, data) {
    nodeName = name;
}

CharacterData::~CharacterData() {}

void CharacterData::appendData(const TSubString<char>& text) { nodeValue.append(text); }

bool CharacterData::insertData(unsigned offset, const TSubString<char>& text) {
    // An offset equal to the length passes, so text can go in at the end: with 5 bytes, 5 passes
    // and 6 does not.
    if (offset > nodeValue.length())
        return false;
    return nodeValue.insert(offset, text);
}

bool CharacterData::deleteData(unsigned offset, unsigned count) {
    return nodeValue.erase(offset, count);
}

// The name is fetched through owner, so owner must not be null.
Text::Text(Document* owner, const TSubString<char>* data)
    : CharacterData(owner, TEXT_NODE, owner->textName(), data) {}

Node* Text::cloneNode(bool) const { return new Text(*this); }

void Text::output(XMLOutputter& out) const { out.putEscaped(nodeValue); }

CDATASection::CDATASection(Document* owner, const TSubString<char>* data)
    : Text(owner, CDATA_SECTION_NODE, owner->cdataSectionName(), data) {}

Node* CDATASection::cloneNode(bool) const { return new CDATASection(*this); }

void CDATASection::output(XMLOutputter& out) const {
    out.putLiteral("<![CDATA[");
    // XML recognizes no entity references inside a CDATA section, so the text does not go through
    // putEscaped.
    out.putCDATAText(nodeValue);
    out.putLiteral("]]>");
}

Comment::Comment(Document* owner, const TSubString<char>* data)
    : CharacterData(owner, COMMENT_NODE, owner->commentName(), data) {}

Node* Comment::cloneNode(bool) const { return new Comment(*this); }

void Comment::output(XMLOutputter& out) const {
    out.putLiteral("<!--");
    out.putCommentText(nodeValue);
    out.putLiteral("-->");
}

} // namespace KBL
