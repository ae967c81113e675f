// The document type declaration and its internal subset, read into the
// document's own DocumentType node. Nothing external is ever read: external
// identifiers are stored, and parameter-entity references are checked for a
// declaration but insert nothing.

#include "kbl/base/XMLParser.h"

#include <memory>

#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/DtdElement.h"
#include "kbl/base/NamedNodeMap.h"

namespace KBL {

namespace {

// The characters of a public identifier, without and with the apostrophe.
const char kPubidChars[] =
    " \r\nabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-()+,./:=?;!*#@$_%'";
// sizeof counts the closing null, so subtracting 2 drops that null and the last character. The
// apostrophe must therefore stay last in kPubidChars, and the full set is sizeof minus 1.
const unsigned kPubidCharsNoApostrophe = sizeof kPubidChars - 2;

// Attribute types by keyword, in the order they must be tried: a keyword
// that is the start of another comes after it.
struct AttTypeKeyword {
    const char* keyword;
    unsigned length;
    int type;
};

// Keywords are matched as plain prefixes. Were ID tried first, "IDREFS" would match it and leave
// "REFS" where parseAttlistDecl requires a space. The numbers 9 and 10 are tested literally in
// parseAttType, since those two types go on with a value list.
const AttTypeKeyword kAttTypes[] = {
    {"CDATA", 5, 1},    {"IDREFS", 6, 4},   {"IDREF", 5, 3},    {"ID", 2, 2},
    {"ENTITIES", 8, 8}, {"ENTITY", 6, 7},   {"NMTOKENS", 8, 6}, {"NMTOKEN", 7, 5},
    {"NOTATION", 8, 9}, {"(", 1, 10},
};

// A unit's kind is one KIND_ bit, with at most one OCCURS_ bit or'ed in by readOccurrence. For
// example `(a,b)*` gives 0x40 | 0x4000 = 0x4040, so the KIND_ part has to be tested as a bit and
// not by equality.
enum ContentKind {
    KIND_EMPTY = 0x1,
    KIND_ANY = 0x2,
    KIND_PCDATA = 0x4,
    KIND_NAME = 0x8,
    // `(#PCDATA)` with no element names.
    KIND_MIXED_TEXT = 0x10,
    // `(#PCDATA|a)*`. The star is mandatory in this form, so it is checked but not recorded as an
    // OCCURS_ bit.
    KIND_MIXED = 0x20,
    KIND_SEQUENCE = 0x40,
    KIND_CHOICE = 0x80,
    OCCURS_OPTIONAL = 0x1000,
    OCCURS_ONE_OR_MORE = 0x2000,
    OCCURS_ANY = 0x4000
};

} // namespace

void XMLParser::parseDoctype()
{
    // The node joins the document before anything is read, so the declarations below go into a
    // node that is already in the tree.
    document->appendChild(documentType);
    requireSpace();
    TString<char> name;
    readNameInto(&name);
    documentType->setNodeName(name);
    if (skipSpace(nullptr)) {
        if (skipIf("SYSTEM", 6))
            parseSystemId(documentType);
        else if (skipIf("PUBLIC", 6))
            parsePublicId(documentType);
    }
    skipSpace(nullptr);
    if (skipIf("[", 1)) {
        // Each pass takes one item of the internal subset. The first thing that no branch
        // recognises, the end of input included, leaves the loop and must then be the "]", or
        // error 134 is reported.
        for (;;) {
            int c = peek();
            if (c == '%') {
                consume(1);
                skipParameterReference();
            } else if (c >= 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
                // Given a node instead of null, skipSpace keeps the white space as a child. That
                // child is then the last one and is recorded in its place among the declarations,
                // as is done for processing instructions and comments.
                skipSpace(documentType);
                documentType->addDeclaration(documentType->getLastChild());
            } else if (skipIf("<!ELEMENT", 9)) {
                parseElementDecl();
            } else if (skipIf("<!ATTLIST", 9)) {
                parseAttlistDecl();
            } else if (skipIf("<!ENTITY", 8)) {
                parseEntityDecl();
            } else if (skipIf("<!NOTATION", 10)) {
                parseNotationDecl();
            } else if (skipIf("<?", 2)) {
                parsePI(documentType);
                documentType->addDeclaration(documentType->getLastChild());
            } else if (skipIf("<!--", 4)) {
                parseComment(documentType);
                documentType->addDeclaration(documentType->getLastChild());
            } else {
                break;
            }
        }
        if (!skipIf("]", 1))
            fail(134);
        skipSpace(nullptr);
    }
    if (!skipIf(">", 1))
        fail(135);
}

void XMLParser::skipParameterReference()
{
    // The "%" has been consumed by the caller. Declarations are registered as they are read, so
    // the entity has to be declared before the reference to it; otherwise error 168 is reported.
    TString<char> name;
    readNameInto(&name);
    if (!skipIf(";", 1))
        fail(110);
    if (documentType->parameterEntities.getNamedItem(name) == nullptr)
        fail(168);
}

// ------------------------------------------------------- external identifiers

void XMLParser::setPublicId(Node* node, const TSubString<char>* value)
{
    // The cast is unchecked: the node passed in must really be an External, as the document type,
    // the entities and the notations handed over here are.
    static_cast<External*>(node)->setPublicId(value);
}

void XMLParser::setSystemId(Node* node, const TSubString<char>* value)
{
    static_cast<External*>(node)->setSystemId(value);
}

void XMLParser::parseSystemId(Node* node)
{
    requireSpace();
    std::unique_ptr<TString<char>> literal(readSystemLiteral(false));
    setSystemId(node, literal.get());
}

void XMLParser::parsePublicId(Node* node)
{
    // Both literals are mandatory here, unlike in parseNotationPublicId, where the system literal
    // may be left out.
    requireSpace();
    std::unique_ptr<TString<char>> pubid(readPubidLiteral());
    setPublicId(node, pubid.get());
    requireSpace();
    std::unique_ptr<TString<char>> literal(readSystemLiteral(false));
    setSystemId(node, literal.get());
}

TString<char>* XMLParser::readSystemLiteral(bool optional)
{
    int quote = peek();
    if (quote != '"' && quote != '\'') {
        // With `optional` set, a missing quote is no error: null is returned and nothing has been
        // consumed, so the caller can go on at the same character.
        if (optional)
            return nullptr;
        fail(138);
    }
    consume(1);
    // Only the quote that opened the literal closes it, so the other kind may appear inside. If
    // the input ends first, the check for the closing quote fails with 136 for a double and 137
    // for a single quote.
    const char* q = quote == '"' ? "\"" : "'";
    std::unique_ptr<TString<char>> text(readUntil(q, 1));
    if (!skipIf(q, 1))
        fail(quote == '"' ? 136 : 137);
    return text.release();
}

TString<char>* XMLParser::readPubidLiteral()
{
    int quote = peek();
    if (quote != '"' && quote != '\'')
        fail(143);
    consume(1);
    const bool dq = quote == '"';
    std::unique_ptr<TString<char>> text(new TString<char>);
    // Inside single quotes the apostrophe is left out of the set, so that the span stops at the
    // closing quote. A character outside the set stops it too: `"a<b"` reads "a", finds "<" where
    // the quote should be and fails with 140.
    if (!readSpan(kPubidChars, dq ? sizeof kPubidChars - 1 : kPubidCharsNoApostrophe, text.get()))
        fail(dq ? 139 : 141);
    if (!skipIf(dq ? "\"" : "'", 1))
        fail(dq ? 140 : 142);
    return text.release();
}

// ------------------------------------------------------ element declarations

void XMLParser::parseElementDecl()
{
    requireSpace();
    TString<char> name;
    readNameInto(&name);
    DtdElement* decl = new DtdElement(document, &name);
    // The declaration is handed to the document type before its content model is read, so an error
    // further on does not leave it unowned.
    documentType->addElementDecl(decl, true);
    DtdECUnit* root = &decl->contentModel;
    root->kind = 0;
    requireSpace();
    if (skipIf("EMPTY", 5)) {
        root->kind = KIND_EMPTY;
    } else if (skipIf("ANY", 3)) {
        root->kind = KIND_ANY;
    } else if (skipIf("(", 1)) {
        skipSpace(nullptr);
        // Tested ahead of the general group, because "#PCDATA" is not a name and parseGroupBody
        // could not read it.
        if (skipIf("#PCDATA", 7)) {
            DtdECUnit* pcdata = new DtdECUnit(document);
            pcdata->kind = KIND_PCDATA;
            skipSpace(nullptr);
            if (skipIf("|", 1)) {
                root->kind = KIND_MIXED;
                root->addChild(pcdata);
                // At least one name must follow each "|". For `(#PCDATA|b|i)*` the root ends up
                // with three children: the text unit, then b, then i.
                do {
                    skipSpace(nullptr);
                    TString<char> child;
                    readNameInto(&child);
                    DtdECUnit* unit = new DtdECUnit(document);
                    unit->kind = KIND_NAME;
                    unit->setName(child);
                    root->addChild(unit);
                    skipSpace(nullptr);
                } while (skipIf("|", 1));
                skipSpace(nullptr);
                if (!skipIf(")", 1))
                    fail(144);
                if (!skipIf("*", 1))
                    fail(145);
            } else if (skipIf(")", 1)) {
                root->kind = KIND_MIXED_TEXT;
                root->addChild(pcdata);
            } else {
                // The unit has not been added to the root on this path, so it must be deleted
                // before fail leaves the method.
                delete pcdata;
                fail(146);
            }
        } else {
            root->kind = KIND_SEQUENCE;
            // The outermost group counts as depth 1 and reports a missing ")" as 147; nested
            // groups report 149.
            parseGroupBody(root, 147, 1);
        }
    }
    skipSpace(nullptr);
    if (!skipIf(">", 1))
        fail(148);
}

// The particles of a group after its "(" up to and with its ")" and the
// occurrence mark. The first separator decides the group's kind; the other
// separator then ends the list, and the missing ")" is reported.
void XMLParser::parseGroupBody(DtdECUnit* group, int closeError, unsigned depth)
{
    // A group with a single particle, such as `(a)`, has no separator to decide its kind and stays
    // a sequence of one child.
    group->kind = KIND_SEQUENCE;
    parseContentParticleInto(group, depth);
    skipSpace(nullptr);
    if (lookingAtChar('|')) {
        group->kind = KIND_CHOICE;
        while (skipIf("|", 1)) {
            skipSpace(nullptr);
            parseContentParticleInto(group, depth);
            skipSpace(nullptr);
        }
    } else {
        while (skipIf(",", 1)) {
            skipSpace(nullptr);
            parseContentParticleInto(group, depth);
            skipSpace(nullptr);
        }
    }
    if (!skipIf(")", 1))
        fail(closeError);
    // This comes last because the mark is or'ed into the kind, which must be final by now:
    // `(a|b)+` gives 0x80 | 0x2000 = 0x2080.
    readOccurrence(group);
}

void XMLParser::readOccurrence(DtdECUnit* unit)
{
    // No space is skipped first: a mark counts only directly after the name or the ")" it belongs
    // to. Without a mark the kind is left alone, meaning exactly once.
    if (skipIf("?", 1))
        unit->kind |= OCCURS_OPTIONAL;
    else if (skipIf("*", 1))
        unit->kind |= OCCURS_ANY;
    else if (skipIf("+", 1))
        unit->kind |= OCCURS_ONE_OR_MORE;
}

void XMLParser::parseContentParticleInto(DtdECUnit* group, unsigned depth)
{
    // The unit belongs to its group from the start, so an error part way
    // leaves nothing unowned.
    DtdECUnit* unit = new DtdECUnit(document);
    unit->kind = 0;
    group->addChild(unit);
    fillContentParticle(unit, depth);
}

void XMLParser::fillContentParticle(DtdECUnit* unit, unsigned depth)
{
    if (skipIf("(", 1)) {
        // Groups nest by recursion through parseGroupBody and parseContentParticleInto, so this
        // limit also bounds the stack. XML_MAX_NESTING levels are accepted, and one more fails
        // with 164.
        if (depth + 1 > XML_MAX_NESTING)
            fail(164);
        skipSpace(nullptr);
        parseGroupBody(unit, 149, depth + 1);
    } else {
        TString<char> name;
        readNameInto(&name);
        unit->setName(name);
        // Plain assignment, so it has to precede readOccurrence, whose bit it would otherwise wipe
        // out.
        unit->kind = KIND_NAME;
        readOccurrence(unit);
    }
}

DtdECUnit* XMLParser::parseContentParticle()
{
    // This unit has no group to own it, so the smart pointer frees it if reading fails; on success
    // the caller owns it.
    std::unique_ptr<DtdECUnit> unit(new DtdECUnit(document));
    fillContentParticle(unit.get(), 1);
    return unit.release();
}

// ------------------------------------------------ attribute-list declarations

void XMLParser::parseAttlistDecl()
{
    requireSpace();
    TString<char> name;
    readNameInto(&name);
    DtdElement* element = documentType->findElementDecl(name);
    // The element has to be declared before its attribute list unless the option allows otherwise.
    // With the option set, the list is still fully parsed, so errors in its syntax are reported
    // all the same.
    if (element == nullptr && !(options & XML_ALLOW_UNDECLARED_ATTLIST))
        fail(150);
    // The last definition kept from this declaration. It being null marks the next one as the
    // first, and at the ">" it receives the closing mark. A list without attributes marks nothing.
    DtdAttlist* previous = nullptr;
    for (;;) {
        skipSpace(nullptr);
        if (skipIf(">", 1)) {
            if (previous != nullptr)
                previous->lastOfDeclaration = 1;
            return;
        }
        TString<char> attName;
        // The first read must find something or error 101 is reported. The second adds what
        // follows to the same name and may find nothing, so its result is not looked at.
        if (!readClass(0xC3, &attName))
            fail(101);
        readClass(0xBF, &attName);
        DtdAttlist* definition = new DtdAttlist(document, &attName);
        definition->firstOfDeclaration = previous == nullptr ? 1 : 0;
        // Without an element declaration the definition is read and dropped.
        std::unique_ptr<DtdAttlist> dropped;
        if (element != nullptr) {
            // Attached before the type and default are read, so an error in either leaves the
            // definition with its element.
            element->appendChild(definition);
            documentType->addDeclaration(definition);
            previous = definition;
        } else {
            dropped.reset(definition);
        }
        requireSpace();
        parseAttType(definition);
        requireSpace();
        parseDefaultDecl(definition);
    }
}

void XMLParser::parseAttType(DtdAttlist* definition)
{
    const AttTypeKeyword* found = nullptr;
    for (const AttTypeKeyword& k : kAttTypes) {
        if (skipIf(k.keyword, k.length)) {
            found = &k;
            break;
        }
    }
    if (found == nullptr)
        return;
    definition->attributeType = found->type;
    // NOTATION still needs a space and its "(" here, while for type 10 the "(" was itself the
    // keyword and is already consumed.
    if (found->type == 9) {
        requireSpace();
        if (!skipIf("(", 1))
            fail(151);
        parseAttValueList(definition, &XMLParser::readName, 152);
    } else if (found->type == 10) {
        skipSpace(nullptr);
        parseAttValueList(definition, &XMLParser::readNmtoken, 153);
    }
}

// The `a | b | c )` list of a notation or enumerated type, after its "(";
// notation names are names, enumeration values name tokens.
void XMLParser::parseAttValueList(DtdAttlist* definition, TString<char>* (XMLParser::*readValue)(),
                                  int noCloseCode)
{
    for (;;) {
        // A value is read before any separator is looked for, so an empty list is an error. `(yes
        // | no)` adds "yes", sees "|", adds "no" and then needs the ")".
        std::unique_ptr<TString<char>> value((this->*readValue)());
        definition->addValue(*value);
        skipSpace(nullptr);
        if (!skipIf("|", 1))
            break;
        skipSpace(nullptr);
    }
    if (!skipIf(")", 1))
        fail(noCloseCode);
}

void XMLParser::parseDefaultDecl(DtdAttlist* definition)
{
    if (skipIf("#REQUIRED", 9)) {
        definition->defaultKind = 1;
        return;
    }
    if (skipIf("#IMPLIED", 8)) {
        definition->defaultKind = 2;
        return;
    }
    // Kinds 3 and 4 both go on to read a value: `#FIXED "1"` stores 3 with the value 1, and a bare
    // `"1"` stores 4 with the same value. Kinds 1 and 2 have returned without one.
    if (skipIf("#FIXED", 6)) {
        definition->defaultKind = 3;
        requireSpace();
    } else {
        definition->defaultKind = 4;
    }
    std::unique_ptr<TString<char>> value(parseAttValue());
    definition->setDefaultValue(*value);
}

// ------------------------------------------------------- entity declarations

void XMLParser::parseEntityDecl()
{
    requireSpace();
    // A "%" here declares a parameter entity, kept apart from the general ones. Its replacement
    // text becomes the node value, while a general entity stores its text as the literal value.
    if (skipIf("%", 1)) {
        requireSpace();
        TString<char> name;
        readNameInto(&name);
        DtdPEntity* entity = new DtdPEntity(document, &name);
        documentType->addParameterEntity(entity, true);
        requireSpace();
        if (skipIf("SYSTEM", 6)) {
            parseSystemId(entity);
        } else if (skipIf("PUBLIC", 6)) {
            parsePublicId(entity);
        } else {
            std::unique_ptr<TString<char>> value(parseEntityValue());
            entity->setNodeValue(*value);
        }
    } else {
        TString<char> name;
        readNameInto(&name);
        Entity* entity = new Entity(document, &name);
        documentType->addEntity(entity, true);
        requireSpace();
        if (skipIf("SYSTEM", 6)) {
            parseSystemId(entity);
            // Only general entities may name a notation; the parameter entity branch makes no such
            // call, so NDATA there runs into the check for ">".
            parseExternalNdata(entity);
        } else if (skipIf("PUBLIC", 6)) {
            parsePublicId(entity);
            parseExternalNdata(entity);
        } else {
            std::unique_ptr<TString<char>> value(parseEntityValue());
            entity->setLiteralValue(*value);
        }
    }
    skipSpace(nullptr);
    if (!skipIf(">", 1))
        fail(154);
}

void XMLParser::parseExternalNdata(Node* node)
{
    skipSpace(nullptr);
    if (!skipIf("NDATA", 5))
        return;
    requireSpace();
    std::unique_ptr<TString<char>> notation(readName());
    // An unchecked cast: the node must be an Entity, as it is in both calls from parseEntityDecl.
    static_cast<Entity*>(node)->setNotationName(*notation);
}

TString<char>* XMLParser::parseEntityValue()
{
    XMLTextBuffer value;
    readEntityValueInto(&value);
    return new TString<char>(value.data(), value.length());
}

void XMLParser::readEntityValueInto(XMLTextBuffer* out)
{
    int quote = peek();
    if (quote != '"' && quote != '\'')
        fail(111);
    consume(1);
    // The characters that end a run of plain text. Only the opening quote is among them, so the
    // other quote is taken as text.
    const char stops[3] = {'%', '&', static_cast<char>(quote)};
    for (;;) {
        int c = peek();
        // Tested before the other branches, since the last one could make no progress at the end
        // of input.
        if (c < 0)
            fail(166);
        if (c == '%') {
            consume(1);
            // The reference is checked but adds nothing to the value: `"a%p;b"` yields "ab" when p
            // is declared.
            skipParameterReference();
        } else if (c == '&') {
            consume(1);
            parseReferenceInto(out);
        } else if (c == quote) {
            consume(1);
            return;
        } else {
            readRunUntil(stops, 3, out);
        }
    }
}

// ----------------------------------------------------- notation declarations

void XMLParser::parseNotationDecl()
{
    requireSpace();
    TString<char> name;
    readNameInto(&name);
    Notation* notation = new Notation(document, &name);
    // Registered before its identifiers are read, like the other declarations, so that it has an
    // owner if they turn out wrong.
    documentType->addNotation(notation, true);
    requireSpace();
    if (skipIf("SYSTEM", 6))
        parseSystemId(notation);
    else if (skipIf("PUBLIC", 6))
        parseNotationPublicId(notation);
    else
        fail(155);
    skipSpace(nullptr);
    if (!skipIf(">", 1))
        fail(156);
}

void XMLParser::parseNotationPublicId(Node* notation)
{
    requireSpace();
    std::unique_ptr<TString<char>> pubid(readPubidLiteral());
    setPublicId(notation, pubid.get());
    // The space is optional because the declaration may end right after the public identifier. If
    // no quote follows, the literal is null, no system identifier is set and the caller goes on to
    // the ">".
    skipSpace(nullptr);
    std::unique_ptr<TString<char>> literal(readSystemLiteral(true));
    if (literal)
        setSystemId(notation, literal.get());
}

} // namespace KBL
