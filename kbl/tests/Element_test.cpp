/*
 * Checks an element's attribute map, and the text, cloning and ancestor rules around it. The map
 * is ordered by name, byte by byte as signed values, and an attribute held in it names the element
 * as its owner. Setting, displacing and removing attributes must keep order, count and owner right
 * together. The ways out of the map differ in ownership: removeAttribute deletes the node, while
 * removeNamedItem, takeNamedItem and a displaced node leave it to the caller. Helpers turn a map
 * into text, so that one comparison covers both its members and their order.
 */
#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace KBL;

namespace {

String S(const char* s) { return String(s); }

// Joins the names in the order item gives them, for example "a,b,c"; an empty map gives an empty
// string. The text is taken by length, so it does not depend on a terminator.
std::string attributeNames(NamedNodeMap* map) {
    std::string out;
    for (unsigned i = 0; i < map->getLength(); ++i) {
        if (i)
            out += ',';
        const TString<char>* n = map->item(i)->getNodeName();
        out.append(n->data(), n->length());
    }
    return out;
}

// Returns the code of the DOMException that the call throws, or 0 when it returns normally. It
// takes a plain function pointer, so the lambdas passed in cannot capture and get the map as their
// argument.
unsigned short codeOf(void (*f)(NamedNodeMap*), NamedNodeMap* map) {
    try {
        f(map);
    } catch (DOMException e) {
        return e.code;
    }
    return 0;
}

} // namespace

TEST(Element, MissingAttributeReadsAsTheSharedEmptyString) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    const TString<char>* a = e->getAttribute("nope");
    // A missing attribute is answered with the address of one shared object. A caller can tell it
    // by pointer from an attribute that is set but empty, and must not delete it.
    EXPECT_EQ(a, &emptyAttributeValue);
    EXPECT_EQ(e->getAttribute(S("other")), a);
    EXPECT_EQ(a->length(), 0u);
    EXPECT_EQ(e->getAttributeNode(S("nope")), nullptr);
}

TEST(Element, SettingAnExistingAttributeChangesItInPlace) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    e->setAttribute("k", "1");
    Attr* first = e->getAttributeNode(S("k"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getOwnerElement(), e.get());
    EXPECT_EQ(first->specified, 1);
    const TString<char>* value = e->getAttribute("k");
    // The pointer leads into the attribute itself, so it is good only as long as that attribute
    // lives.
    EXPECT_EQ(value, &first->getNodeValue()) << "no copy";

    String two("2");
    e->setAttribute(S("k"), &two);
    // The node stays the same when its value changes, so pointers to the attribute held elsewhere
    // remain valid.
    EXPECT_EQ(e->getAttributeNode(S("k")), first);
    EXPECT_TRUE(e->getAttribute("k")->equals("2"));
    EXPECT_EQ(e->getAttributes()->getLength(), 1u);

    // A null value still creates the attribute, with an empty string of its own. That is why the
    // address below differs from the shared one.
    e->setAttribute(S("n"), nullptr);
    EXPECT_NE(e->getAttributeNode(S("n")), nullptr);
    EXPECT_EQ(e->getAttribute("n")->length(), 0u);
    EXPECT_NE(e->getAttribute("n"), &emptyAttributeValue);
}

TEST(Element, SetNamedItemHandsBackTheDisplacedNode) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    NamedNodeMap* map = e->getAttributes();
    Attr* a1 = doc.createAttribute("a");
    EXPECT_EQ(map->setNamedItem(a1), nullptr);
    EXPECT_EQ(a1->getOwnerElement(), e.get());
    Attr* a2 = doc.createAttribute("a");
    a2->setValue(S("second"));
    // The name is already taken, so the new node replaces the old one, which comes back with its
    // owner cleared. Ignoring the result would leak it.
    Node* old = map->setNamedItem(a2);
    EXPECT_EQ(old, a1);
    EXPECT_EQ(a1->getOwnerElement(), nullptr);
    EXPECT_EQ(a2->getOwnerElement(), e.get());
    EXPECT_EQ(map->getNamedItem("a"), a2);
    EXPECT_EQ(map->getLength(), 1u);
    // Putting in a node that is already there replaces nothing.
    EXPECT_EQ(map->setNamedItem(a2), nullptr);
    EXPECT_EQ(map->getLength(), 1u);
    // The displaced node is alive and the caller's.
    EXPECT_TRUE(a1->getNodeName()->equals("a"));
    delete a1;

    Attr* a3 = doc.createAttribute("a");
    // setAttributeNode follows the same rule as setNamedItem: the displaced node comes back
    // ownerless and is deleted here, while the new one stays with the element.
    EXPECT_EQ(e->setAttributeNode(a3), a2);
    EXPECT_EQ(a2->getOwnerElement(), nullptr);
    delete a2;
}

TEST(Element, MapIteratesInSignedByteOrder) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    // As signed values, 0x82 is -126, '0' is 48, 'A' is 65 and 'a' is 97, so the name with the
    // high byte comes first. "a0" precedes "ab" because 48 is less than 98.
    const char* order[] = {"b", "a", "ab", "B", "\x82\xa0", "a0", "A"};
    for (const char* n : order)
        e->setAttribute(n, "v");
    // Upper case before lower case; a Shift-JIS lead byte (negative as a
    // signed char) before every ASCII name; a prefix before the longer name.
    EXPECT_EQ(attributeNames(e->getAttributes()), "\x82\xa0,A,B,a,a0,ab,b");
}

TEST(Element, ItemAndRemoveNamedItemFailWithNotFound) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    e->setAttribute("x", "1");
    NamedNodeMap* map = e->getAttributes();
    // With one attribute, 1 is the first index past the end.
    EXPECT_EQ(codeOf([](NamedNodeMap* m) { m->item(1); }, map), DOMException::NOT_FOUND_ERR);
    // The largest index would be -1 if it were taken as signed, and must be refused like any other
    // that is too high.
    EXPECT_EQ(codeOf([](NamedNodeMap* m) { m->item(0xFFFFFFFFu); }, map),
              DOMException::NOT_FOUND_ERR);
    EXPECT_EQ(codeOf([](NamedNodeMap* m) { m->removeNamedItem(String("y")); }, map),
              DOMException::NOT_FOUND_ERR);
    EXPECT_EQ(map->getLength(), 1u) << "the map is unchanged";
    // Index 0 still works, so the failed calls before it have left the map usable.
    EXPECT_EQ(codeOf([](NamedNodeMap* m) { m->item(0); }, map), 0);

    // removeNamedItem hands the node over with its owner cleared, so the test has to delete it.
    Node* x = map->removeNamedItem(S("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(static_cast<Attr*>(x)->getOwnerElement(), nullptr);
    EXPECT_TRUE(map->isEmpty());
    delete x;
}

TEST(Element, RemoveAttributeDeletesAndToleratesMissingNames) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    e->setAttribute("x", "1");
    e->setAttribute("y", "2");
    e->removeAttribute(S("x"));
    // A missing name is ignored here, whereas removeNamedItem throws for it.
    e->removeAttribute(S("absent"));
    EXPECT_EQ(attributeNames(e->getAttributes()), "y");
}

TEST(Element, NamespacedAttributesAreFoundByAtoms) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    e->setAttributeNS(S("urn:a"), S("p:k"), S("1"));
    // The match is made on namespace and local name, not on the prefix, so "q:k" meets the
    // attribute set as "p:k". The count stays at 1 and the value becomes "2".
    e->setAttributeNS(S("urn:a"), S("q:k"), S("2")); // same namespace and local name
    EXPECT_EQ(e->getAttributes()->getLength(), 1u);
    // The lookup compares pointers, so both arguments must be atoms of this document, each from
    // its own table.
    Node* a = e->getAttributes()->getNamedItemNS(doc.internNamespaceURI("urn:a"),
                                                 doc.internName("k"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->getNodeValue().equals("2"));
    EXPECT_EQ(static_cast<Attr*>(a)->specified, 1);

    // The same local name in another namespace is a different attribute, so the count goes up to
    // 2.
    e->setAttributeNS(S("urn:b"), S("r:k"), S("3"));
    EXPECT_EQ(e->getAttributes()->getLength(), 2u);
    // Another namespace under the same qualified name takes the name's place.
    e->setAttributeNS(S("urn:c"), S("r:k"), S("4"));
    EXPECT_EQ(e->getAttributes()->getLength(), 2u);
    Node* c = e->getAttributes()->getNamedItemNS(doc.internNamespaceURI("urn:c"),
                                                 doc.internName("k"));
    ASSERT_NE(c, nullptr);
    // The attribute that took over the name must have this element as its owner, like one added in
    // the usual way.
    EXPECT_EQ(static_cast<Attr*>(c)->getOwnerElement(), e.get());
    // Not an atom: nothing is found.
    String uri("urn:a"), local("k");
    EXPECT_EQ(e->getAttributes()->getNamedItemNS(&uri, &local), nullptr);
}

TEST(Element, GetTextJoinsDirectTextChildren) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    String ab("ab"), x("x"), c("c");
    e->appendChild(doc.createTextNode(&ab));
    Element* inner = doc.createElement("i");
    inner->appendChild(doc.createTextNode(&x));
    e->appendChild(inner);
    e->appendChild(doc.createComment(&x));
    // The nested element, the comment and the CDATA section all hold "x", so a single "x" in the
    // result would show that one of them was wrongly counted as text.
    e->appendChild(new CDATASection(&doc, &x));
    e->appendChild(doc.createTextNode(&c));
    // getText makes a new string that the caller must delete. An element without text gives an
    // empty string rather than null.
    std::unique_ptr<TString<char>> text(e->getText());
    EXPECT_TRUE(text->equals("abc"));
    std::unique_ptr<Element> empty(doc.createElement("z"));
    std::unique_ptr<TString<char>> none(empty->getText());
    EXPECT_EQ(none->length(), 0u);
}

TEST(Element, CloningShallowAndDeep) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    e->setAttribute("k", "v");
    e->setNodeValue("val");
    String t("t");
    e->appendChild(doc.createTextNode(&t));

    std::unique_ptr<Node> shallow(e->cloneNode(false));
    EXPECT_EQ(shallow->getNodeName(), e->getNodeName());
    // A shallow clone keeps the name and the node value but drops the attributes as well as the
    // children.
    EXPECT_TRUE(shallow->getAttributes()->isEmpty());
    EXPECT_FALSE(shallow->hasChildNodes());
    EXPECT_EQ(shallow->getParentNode(), nullptr);
    EXPECT_TRUE(shallow->getNodeValue().equals("val"));

    std::unique_ptr<Node> deep(e->cloneNode(true));
    Attr* k = static_cast<Element*>(deep.get())->getAttributeNode(S("k"));
    ASSERT_NE(k, nullptr);
    EXPECT_NE(k, e->getAttributeNode(S("k")));
    // The copied attribute must name the clone as its owner, not the element it was copied from.
    EXPECT_EQ(k->getOwnerElement(), deep.get());
    ASSERT_TRUE(deep->hasChildNodes());
    EXPECT_NE(deep->getFirstChild(), e->getFirstChild());
    EXPECT_EQ(deep->getFirstChild()->getParentNode(), deep.get());

    Attr* original = e->getAttributeNode(S("k"));
    // The factories set this flag to 1, so 0 shows that cloning copies the flag instead of setting
    // it afresh.
    original->specified = 0;
    std::unique_ptr<Node> ac(original->cloneNode(true));
    EXPECT_EQ(ac->getNodeType(), Node::ATTRIBUTE_NODE);
    EXPECT_TRUE(ac->getNodeValue().equals("v"));
    EXPECT_EQ(static_cast<Attr*>(ac.get())->specified, 0);
    // An attribute cloned on its own belongs to no element until it is set on one.
    EXPECT_EQ(static_cast<Attr*>(ac.get())->getOwnerElement(), nullptr);
}

namespace {

// An element's attributes as text, in map order: name=value, with whether
// each names the element as its owner and carries the flag of an attribute
// given in the document rather than defaulted.
std::string attributeState(Element* e) {
    std::string out;
    e->getAttributes()->forEach([&](Node* n) {
        Attr* a = static_cast<Attr*>(n);
        out.append(a->getNodeName()->data(), a->getNodeName()->length());
        out += '=';
        out.append(a->getNodeValue().data(), a->getNodeValue().length());
        // An attribute in order prints as "id=new;". A wrong owner or flag adds a marker, so it
        // shows up in the same string comparison as a wrong value.
        if (a->getOwnerElement() != e)
            out += "(foreign owner)";
        if (a->specified != 1)
            out += "(unspecified)";
        out += ';';
    });
    return out;
}

} // namespace

// Finding or adding an attribute in one walk of the map leaves the element
// as the general setter does, whatever attributes it already holds: the
// same order (the tree balanced the same way as far as reading it shows),
// owners and values, and an existing attribute is the one handed back.
TEST(Element, AttributeNamedOrNewMatchesSetAttribute) {
    // The cases cover an empty map, a neighbour on either side, a name already held, and new names
    // in the middle and at both ends of seven. Others add names in falling order, with high bytes,
    // and with one name a prefix of another.
    struct Case {
        const char* held; // names already set, in the order they were set
        const char* name;
    } cases[] = {
        {"", "id"},
        {"id", "src"},
        {"src", "id"},
        {"id", "id"},
        {"a,b,c,d,e,f,g", "d"},
        {"a,b,c,d,e,f,g", "dd"},
        {"a,b,c,d,e,f,g", "0"},
        {"a,b,c,d,e,f,g", "z"},
        {"g,f,e,d,c,b,a", "ab"},
        {"b,a,ab,B", "\x82\xa0"},
        {"\x82\xa0,a", "A"},
        {"style,pind,lbind,lhind,id", "lh"},
        {"style,pind,lbind,lhind,id", "lhind"},
    };
    for (const Case& c : cases) {
        Document doc;
        std::unique_ptr<Element> general(doc.createElement("p"));
        std::unique_ptr<Element> fast(doc.createElement("p"));
        std::string held = c.held;
        // Splits the list at its commas. For "b,a,ab,B", of length 8, the last name starts at 7
        // and no comma follows, so the end is set to 8; the next start is 9 and the loop stops. An
        // empty list is skipped, since it would otherwise yield one empty name.
        for (size_t from = 0; !held.empty() && from <= held.size();) {
            size_t comma = held.find(',', from);
            if (comma == std::string::npos)
                comma = held.size();
            std::string n = held.substr(from, comma - from);
            general->setAttribute(n.c_str(), ("v" + n).c_str());
            fast->setAttribute(n.c_str(), ("v" + n).c_str());
            from = comma + 1;
        }
        Attr* before = fast->getAttributeNode(S(c.name));
        // The call under test takes an atom, so the name is interned in the document that both
        // elements share.
        const TString<char>* atom = doc.internName(c.name);
        // Set to the wrong answer first: the call must say which it did.
        bool added = before != nullptr;
        Attr* got = fast->attributeNamedOrNew(atom, &doc, &added);
        ASSERT_NE(got, nullptr) << c.held << " + " << c.name;
        EXPECT_EQ(added, before == nullptr) << c.held << " + " << c.name;
        if (before) {
            EXPECT_EQ(got, before) << "the attribute held is handed back: " << c.name;
        }
        EXPECT_EQ(got->getNodeName(), atom) << c.name;
        EXPECT_EQ(fast->getAttributeNode(S(c.name)), got) << c.name;
        // The call finds or makes the attribute and leaves the value to the caller. The general
        // setter does both at once, so the two elements can be compared only after this line.
        got->setNodeValue("new");
        general->setAttribute(c.name, "new");
        EXPECT_EQ(attributeState(fast.get()), attributeState(general.get())) << c.held << " + " << c.name;
        EXPECT_EQ(attributeNames(fast->getAttributes()), attributeNames(general->getAttributes()));
        // Every attribute is still found by name, and each removal keeps
        // the rest in order, as it does on the element set up the other way.
        for (unsigned i = 0; i < general->getAttributes()->getLength(); ++i) {
            const TString<char>* n = general->getAttributes()->item(i)->getNodeName();
            EXPECT_NE(fast->getAttributeNode(*n), nullptr) << c.held << " + " << c.name;
        }
        // Both maps are emptied from the front, one name at a time. Comparing after each removal
        // catches a map that reads correctly at first but goes wrong when it is rearranged.
        while (!general->getAttributes()->isEmpty()) {
            String first(*general->getAttributes()->item(0)->getNodeName());
            general->removeAttribute(first);
            fast->removeAttribute(first);
            EXPECT_EQ(attributeState(fast.get()), attributeState(general.get())) << c.held << " + " << c.name;
        }
        EXPECT_TRUE(fast->getAttributes()->isEmpty());
    }
}

// Taking an attribute out by name hands it over, ownerless, or answers null
// and changes nothing when none has the name.
TEST(Element, TakeNamedItemHandsTheAttributeOver) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    // In a binary search tree this order puts "d" at the top with "b" and "f" below it, so taking
    // "d" out later removes a node that has names on both sides.
    for (const char* n : {"d", "b", "f", "a", "c", "e", "g"})
        e->setAttribute(n, n);
    NamedNodeMap* map = e->getAttributes();
    // Null is the answer for a missing name, where removeNamedItem throws NOT_FOUND_ERR.
    EXPECT_EQ(map->takeNamedItem(S("x")), nullptr);
    EXPECT_EQ(attributeNames(map), "a,b,c,d,e,f,g");
    std::unique_ptr<Node> d(map->takeNamedItem(S("d")));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->getNodeValue().equals("d"));
    EXPECT_EQ(static_cast<Attr*>(d.get())->getOwnerElement(), nullptr);
    EXPECT_EQ(attributeNames(map), "a,b,c,e,f,g");
    EXPECT_EQ(map->getNamedItem(S("d")), nullptr);
    // Reading in order and finding by name are different walks, so the remaining names are looked
    // up one by one as well.
    for (const char* n : {"a", "b", "c", "e", "f", "g"})
        EXPECT_NE(map->getNamedItem(S(n)), nullptr) << n;
}

// The map orders names exactly as the strings compare, high bytes (negative
// as signed values) and prefixes included, and finds each by an equal text
// that is not its atom.
TEST(Element, MapOrderIsTheStringOrder) {
    // As signed values 0x80 is -128, 0xff is -1 and 0x7f is 127. So "\x80" comes first and "\x7f"
    // last, "\xff" falls just before "0", and "a\x82" sorts before "ab".
    const char* names[] = {"\xff", "\x80", "\x7f", "a", "ab", "a\x82", "a\x7f", "\x82\xa0", "\x82\xa0\x82",
                           "\x82", "Z", "z", "id", "i", "idx", "\x9f\x40", "\xe0\x40", "0"};
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    for (const char* n : names)
        e->setAttribute(n, n);
    std::vector<std::string> sorted(std::begin(names), std::end(names));
    // The library's own compare has to be used: std::string orders bytes as unsigned and would put
    // 0x80 after 0x7f.
    std::sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
        return String(x.c_str()).compare(String(y.c_str())) < 0;
    });
    std::string want;
    for (const std::string& n : sorted)
        want += (want.empty() ? "" : ",") + n;
    EXPECT_EQ(attributeNames(e->getAttributes()), want);
    for (const char* n : names) {
        // This is a fresh string, so the lookup can succeed only by comparing text, not pointers.
        String text(n);
        Node* a = e->getAttributes()->getNamedItem(text);
        ASSERT_NE(a, nullptr) << n;
        EXPECT_TRUE(a->getNodeValue().equals(n));
    }
}

// The map's iterator walks the names in order both ways and, past either
// end, stays off every node, as the other walks of the library do; an empty
// map gives an iterator on nothing.
TEST(Element, MapIteratorWalksInNameOrderBothWays) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    // The caller owns the iterator, and gets one even for an empty map, so the result needs no
    // null check.
    std::unique_ptr<Iterator<Node>> none(e->getAttributes()->iterator());
    EXPECT_FALSE(none->isValid());
    EXPECT_EQ(none->next(), nullptr);
    EXPECT_EQ(none->first(), nullptr);
    EXPECT_EQ(none->last(), nullptr);

    for (const char* n : {"d", "b", "f", "a", "c"})
        e->setAttribute(n, n);
    // A null node becomes "-", so a step that ends up nowhere fails the comparison instead of
    // crashing the test.
    auto nameOf = [](Node* n) { return n ? std::string(n->getNodeName()->data(), n->getNodeName()->length()) : "-"; };
    std::unique_ptr<Iterator<Node>> it(e->getAttributes()->iterator());
    std::string forward;
    // next returns the current node and then steps on. A new iterator already stands on the first
    // name, so the loop misses nothing.
    while (Node* n = it->next())
        forward += nameOf(n);
    EXPECT_EQ(forward, "abcdf");
    EXPECT_FALSE(it->isValid());
    EXPECT_EQ(it->index(), 0u) << "no current node";
    // Once past the end, prev does not step back in; first or last is needed to get onto a node
    // again.
    EXPECT_EQ(it->prev(), nullptr);

    EXPECT_EQ(nameOf(it->first()), "a");
    // The index counts from 1, which leaves 0 to mean that there is no current node.
    EXPECT_EQ(it->index(), 1u);
    it->next();
    it->next();
    EXPECT_EQ(nameOf(it->current()), "c");
    EXPECT_EQ(it->index(), 3u);
    std::string backward;
    EXPECT_EQ(nameOf(it->last()), "f");
    EXPECT_EQ(it->index(), 5u);
    // prev also returns the current node before it steps, so "f", where last has put the iterator,
    // is part of the result.
    while (Node* n = it->prev())
        backward += nameOf(n);
    EXPECT_EQ(backward, "fdcba");
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_EQ(it->next(), nullptr);
}

TEST(Element, AnAttributeKnowsItsElementButHasNoParentOrAncestor) {
    Document doc;
    std::unique_ptr<Element> root(doc.createElement("root"));
    Element* e = static_cast<Element*>(root->appendChild(doc.createElement("e")));
    e->setAttribute("k", "1");
    Attr* a = e->getAttributeNode(S("k"));
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* what;
        const Node* node;
    };
    std::unique_ptr<Node> clone(a->cloneNode(true));
    // Taking the attribute out frees the name for a second "k". The test then has one attribute
    // held by the element, one cloned and one taken out.
    std::unique_ptr<Node> taken(e->getAttributes()->takeNamedItem(S("k")));
    e->setAttribute("k", "2");
    Attr* held = e->getAttributeNode(S("k"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getOwnerElement(), e);
    EXPECT_EQ(static_cast<Attr*>(clone.get())->getOwnerElement(), nullptr);
    EXPECT_EQ(static_cast<Attr*>(taken.get())->getOwnerElement(), nullptr);
    // An attribute moved into another document with its element by a deep
    // copy of the document.
    Document source;
    Element* top = static_cast<Element*>(source.appendChild(source.createElement("root")));
    static_cast<Element*>(top->appendChild(source.createElement("e")))->setAttribute("k", "3");
    std::unique_ptr<Node> copy(source.cloneNode(true));
    Element* copiedTop = static_cast<Element*>(copy->findChildElement("root"));
    ASSERT_NE(copiedTop, nullptr);
    Element* copiedE = static_cast<Element*>(copiedTop->findChildElement("e"));
    ASSERT_NE(copiedE, nullptr);
    Attr* rehomed = copiedE->getAttributeNode(S("k"));
    ASSERT_NE(rehomed, nullptr);
    EXPECT_EQ(rehomed->getOwnerElement(), copiedE);
    // The deep copy must have moved the attribute to the new document as well as to the new
    // element.
    EXPECT_EQ(rehomed->getOwnerDocument(), copy.get());
    const Case cases[] = {{"held", held}, {"clone", clone.get()}, {"taken out", taken.get()}, {"rehomed", rehomed}};
    for (const Case& c : cases) {
        // The owner element is not a parent: even the held attribute answers null here, so a
        // search for ancestors has nowhere to start.
        EXPECT_EQ(c.node->getParentNode(), nullptr) << c.what;
        EXPECT_EQ(c.node->findAncestor(root->getNodeName()), nullptr) << c.what;
        EXPECT_EQ(c.node->findAncestor(e->getNodeName()), nullptr) << c.what;
        // Ancestors are matched by atom. The rehomed attribute belongs to another document, where
        // the atoms used above could not match anyway, so "root" is interned in the node's own
        // document for this check.
        EXPECT_EQ(c.node->findAncestor(c.node->getOwnerDocument()->internName(S("root"))), nullptr) << c.what;
    }
    // The element itself still finds its own ancestors.
    EXPECT_EQ(e->findAncestor(root->getNodeName()), root.get());
}

// A map of a few nodes deletes those that lie in memory past the mark (all
// for null) and keeps the others in name order; a larger map keeps all.
TEST(Element, DeleteFromHighestTakesOnlyTheNodesPastTheMark) {
    struct Case {
        unsigned attributes;
        int markRank; // the mark is the node of this rank by address; -1: null
    };
    // Eight attributes is the largest map that loses nodes, and nine is the smallest that is kept
    // whole. With eight and rank 3, ranks 0 to 3 stay and the four at higher addresses go.
    const Case cases[] = {{1, -1}, {1, 0}, {3, -1}, {3, 0}, {3, 1}, {3, 2}, {8, -1}, {8, 3}, {8, 7}, {9, -1}, {9, 0}};
    // The names are not set in alphabetical order, so the order of creation cannot stand in for
    // name order.
    const char* names[] = {"h", "c", "i", "a", "f", "b", "g", "e", "d"};
    for (const Case& c : cases) {
        Document doc;
        std::unique_ptr<Element> e(doc.createElement("e"));
        for (unsigned i = 0; i < c.attributes; ++i)
            e->setAttribute(names[i], names[i]);
        NamedNodeMap* map = e->getAttributes();
        // Addresses are kept as integers because the order of pointers to unrelated objects is not
        // defined by the built-in comparison.
        std::vector<std::pair<std::uintptr_t, std::string>> byAddress;
        for (unsigned i = 0; i < map->getLength(); ++i) {
            Node* a = map->item(i);
            byAddress.emplace_back(reinterpret_cast<std::uintptr_t>(a),
                                   std::string(a->getNodeName()->data(), a->getNodeName()->length()));
        }
        std::sort(byAddress.begin(), byAddress.end());
        const void* mark =
            c.markRank < 0 ? nullptr : reinterpret_cast<const void*>(byAddress[static_cast<unsigned>(c.markRank)].first);
        std::vector<std::string> kept;
        for (const auto& entry : byAddress)
            if (c.attributes > 8 || (mark && entry.first <= reinterpret_cast<std::uintptr_t>(mark)))
                kept.push_back(entry.second);
        // The names were collected by address, but the map lists them by name, so they are sorted
        // again before comparing.
        std::sort(kept.begin(), kept.end());
        std::string want;
        for (const std::string& n : kept)
            want += (want.empty() ? "" : ",") + n;

        map->deleteFromHighest(mark);
        EXPECT_EQ(attributeNames(map), want) << c.attributes << " from rank " << c.markRank;
        for (const std::string& n : kept) {
            // The kept attributes must still be found by name, with owner and value intact, after
            // their neighbours have been deleted.
            Attr* a = e->getAttributeNode(S(n.c_str()));
            ASSERT_NE(a, nullptr) << n;
            EXPECT_EQ(a->getOwnerElement(), e.get());
            EXPECT_TRUE(a->getNodeValue().equals(n.c_str()));
        }
    }
}
