#ifndef KBL_BASE_CHARACTERDATA_H
#define KBL_BASE_CHARACTERDATA_H

#include "kbl/base/Node.h"

namespace KBL {

// Nodes whose content is their value: text, CDATA sections and comments.
// The data operations change the value only; they move no position.
class CharacterData : public Node {
public:
    ~CharacterData() override;

    unsigned getLength() const { return nodeValue.length(); }
    void appendData(const TSubString<char>& text);
    // False, with the data unchanged, when the offset is beyond the end.
    bool insertData(unsigned offset, const TSubString<char>& text);
    // False, with the data unchanged, when the range does not fit.
    bool deleteData(unsigned offset, unsigned count);

protected:
    CharacterData(Document* owner, unsigned short type, const TString<char>* name,
                  const TSubString<char>* data);
    CharacterData(const CharacterData& src) : Node(src) {}
};

class Text : public CharacterData {
public:
    // A null data pointer gives an empty text.
    Text(Document* owner, const TSubString<char>* data);
    Text(const Text& src) : CharacterData(src) {}

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

protected:
    Text(Document* owner, unsigned short type, const TString<char>* name,
         const TSubString<char>* data)
        : CharacterData(owner, type, name, data) {}
};

class CDATASection : public Text {
public:
    CDATASection(Document* owner, const TSubString<char>* data);
    CDATASection(const CDATASection& src) : Text(src) {}

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;
};

class Comment : public CharacterData {
public:
    Comment(Document* owner, const TSubString<char>* data);
    Comment(const Comment& src) : CharacterData(src) {}

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;
};

} // namespace KBL

#endif
