#ifndef KBL_TESTS_LISTTESTSUPPORT_H
#define KBL_TESTS_LISTTESTSUPPORT_H

// Helpers shared by the tests that run every list type through the common
// list interface: a new list of each kind, and its contents read by walking
// an iterator over it.

#include "kbl/base/ArrayList.h"
#include "kbl/base/DLinkList.h"
#include "kbl/base/LinkList.h"
#include "kbl/base/ListProxy.h"
#include "kbl/base/NDLinkList.h"

#include <memory>
#include <string>

namespace KBL {
namespace test {

enum class ListKind { Link, Array, DLink, NDLink, Proxy };

// A new empty list of the kind. Item must be an intrusive node type too; an
// owning intrusive list deletes the nodes it drops.
template <class Item> List<Item>* makeList(ListKind kind, bool owning = false) {
    switch (kind) {
    case ListKind::Link:
        return new LinkList<Item>;
    case ListKind::Array:
        return new ArrayList<Item>;
    case ListKind::DLink:
        return new DLinkList<Item>;
    case ListKind::NDLink:
        return new NDLinkList<Item>(owning);
    case ListKind::Proxy:
        return new ListProxy<Item>(new NDLinkList<Item>(owning));
    }
    return nullptr;
}

// The elements' names in iteration order.
template <class Item> std::string contents(const List<Item>& list) {
    std::string s;
    std::unique_ptr<Iterator<Item>> it(list.iterator());
    while (it->isValid())
        s += it->next()->name;
    return s;
}

} // namespace test
} // namespace KBL

#endif
