#ifndef KBL_BASE_AVLDICT_H
#define KBL_BASE_AVLDICT_H

#include "kbl/base/BlockPool.h"
#include "kbl/base/Collection.h"

namespace KBL {

// A height-balanced search tree of element pointers, ordered by the key each
// element yields. A concrete dictionary derives AVLDict and supplies `keyOf`
// and `compareKeys`. Keys are unique. The dictionary owns its tree nodes,
// never its elements: clearing or destroying it leaves every element alive.

template <class T> struct AVLDictNode {
    T* element;
    AVLDictNode* parent;
    AVLDictNode* left;
    AVLDictNode* right;
    // Nodes on the longest downward path: a leaf has 1, a missing child 0.
    int height;

    // One per attribute of every element: small and many, so pooled.
    static void* operator new(std::size_t bytes) { return BlockPool::take(bytes); }
    static void operator delete(void* block, std::size_t bytes) { BlockPool::give(block, bytes); }
};

template <class T, class K> class AVLDictIterator;

template <class T, class K> class AVLDict : public Dict<T, K> {
public:
    typedef AVLDictNode<T> Node;

    AVLDict() : root(nullptr) {}
    ~AVLDict() override { destroyTree(root); }
    AVLDict(const AVLDict&) = delete;
    AVLDict& operator=(const AVLDict&) = delete;

    bool isEmpty() const override { return root == nullptr; }
    // The count is not stored: this walks the tree.
    unsigned size() const override { return countNodes(root); }
    // False, and nothing changes, when an element with an equal key is held.
    bool add(T* element) override;
    // Removes the element stored under the argument's key, which need not
    // be the same object; the element is not deleted.
    bool remove(T* element) override {
        if (!element)
            return false;
        Node* n = findNode(this->keyOf(element));
        if (!n)
            return false;
        removeNode(n);
        return true;
    }
    void clear() override {
        destroyTree(root);
        root = nullptr;
    }
    bool contains(T* element) const override {
        return element && findNode(this->keyOf(element)) != nullptr;
    }
    Iterator<T>* iterator() const override { return new AVLDictIterator<T, K>(root); }
    T* find(const K* key) const override {
        Node* n = findNode(key);
        return n ? n->element : nullptr;
    }

    static int heightOf(const Node* n) { return n ? n->height : 0; }
    static Node* leftmost(Node* n);
    static Node* rightmost(Node* n);
    // In-order neighbours through the parent links; null past either end.
    static Node* successor(Node* n);
    static Node* predecessor(Node* n);
    static unsigned countNodes(Node* top);

    Node* root; // null when empty

protected:
    Node* findNode(const K* key) const;
    // The node under the key, or null with *parent and *side telling where
    // an element of that key goes in (parent null: as the root; side below
    // zero: right of the parent, else left), so that a caller may look and
    // then add without a second walk.
    Node* findSlot(const K* key, Node** parent, int* side) const;
    // Hangs the element at the place findSlot gave, which nothing has
    // changed since, and rebalances.
    void attachAt(T* element, Node* parent, int side);
    // Detaches n and answers the node that takes its place (null when n had
    // no children); `lowest` receives the deepest node whose subtree changed
    // below the replacement, where rebalancing has to start.
    Node* unlinkNode(Node* n, Node** lowest);
    void removeNode(Node* n);
    // Fixes heights and rotates from n towards the root; answers the root
    // (which a rotation may replace). Without `toTop` the walk stops at the
    // first node whose height and balance are already right, which is sound
    // after an insertion, where nothing above such a node can change.
    static Node* rebalanceUp(Node* n, Node* top, bool toTop);
    // Restores the balance of n, whose subtrees differ in height by 2;
    // answers the subtree's new top, which takes n's place under its parent.
    static Node* rotate(Node* n);
    static void destroyTree(Node* top);
    static Node* deepestChildless(Node* n);

private:
    static void updateHeight(Node* n) {
        const int l = heightOf(n->left);
        const int r = heightOf(n->right);
        n->height = (l > r ? l : r) + 1;
    }
    static void takePlace(Node* old, Node* n) {
        Node* p = old->parent;
        n->parent = p;
        if (p) {
            if (p->left == old)
                p->left = n;
            else
                p->right = n;
        }
    }
    static void setLeft(Node* n, Node* child) {
        n->left = child;
        if (child)
            child->parent = n;
    }
    static void setRight(Node* n, Node* child) {
        n->right = child;
        if (child)
            child->parent = n;
    }
};

// Walks a dictionary in key order. It keeps the root it saw at creation:
// `first`, `last` and `index` work under that node, while `next` and `prev`
// follow the parent links of the whole present tree.
template <class T, class K> class AVLDictIterator : public Iterator<T> {
public:
    typedef AVLDictNode<T> Node;
    typedef AVLDict<T, K> Tree;

    explicit AVLDictIterator(Node* top) : root(top), node(Tree::leftmost(top)) {}

    T* current() override { return node ? node->element : nullptr; }
    T* next() override {
        if (!node)
            return nullptr;
        Node* n = node;
        node = Tree::successor(n);
        return n->element;
    }
    T* prev() override {
        if (!node)
            return nullptr;
        Node* n = node;
        node = Tree::predecessor(n);
        return n->element;
    }
    T* first() override {
        node = Tree::leftmost(root);
        return current();
    }
    T* last() override {
        node = Tree::rightmost(root);
        return current();
    }
    bool isValid() override { return node != nullptr; }
    unsigned index() override {
        if (!node || !root)
            return 0;
        unsigned i = 0;
        for (Node* n = Tree::leftmost(root); n; n = Tree::successor(n)) {
            ++i;
            if (n == node)
                return i;
        }
        return i;
    }

    Node* root;
    Node* node; // null when not on a node
};

// ---------------------------------------------------------------------------

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::leftmost(Node* n) {
    if (n)
        while (n->left)
            n = n->left;
    return n;
}

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::rightmost(Node* n) {
    if (n)
        while (n->right)
            n = n->right;
    return n;
}

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::successor(Node* n) {
    if (n->right)
        return leftmost(n->right);
    Node* p = n->parent;
    while (p && p->right == n) {
        n = p;
        p = p->parent;
    }
    return p;
}

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::predecessor(Node* n) {
    if (n->left)
        return rightmost(n->left);
    Node* p = n->parent;
    while (p && p->left == n) {
        n = p;
        p = p->parent;
    }
    return p;
}

template <class T, class K> unsigned AVLDict<T, K>::countNodes(Node* top) {
    unsigned count = 0;
    for (Node* n = leftmost(top); n; n = successor(n))
        ++count;
    return count;
}

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::findNode(const K* key) const {
    Node* n = root;
    while (n) {
        const int c = this->compareKeys(this->keyOf(n->element), key);
        if (c == 0)
            return n;
        n = c < 0 ? n->right : n->left;
    }
    return nullptr;
}

template <class T, class K>
AVLDictNode<T>* AVLDict<T, K>::findSlot(const K* key, Node** parent, int* side) const {
    Node* p = nullptr;
    int c = 0;
    for (Node* n = root; n;) {
        c = this->compareKeys(this->keyOf(n->element), key);
        if (c == 0)
            return n;
        p = n;
        n = c < 0 ? n->right : n->left;
    }
    *parent = p;
    *side = c;
    return nullptr;
}

template <class T, class K> void AVLDict<T, K>::attachAt(T* element, Node* parent, int side) {
    Node* fresh = new Node{element, parent, nullptr, nullptr, 1};
    if (!parent) {
        root = fresh;
        return;
    }
    if (side < 0)
        parent->right = fresh;
    else
        parent->left = fresh;
    root = rebalanceUp(parent, root, false);
}

template <class T, class K> bool AVLDict<T, K>::add(T* element) {
    if (!element)
        return false;
    Node* parent;
    int side;
    if (findSlot(this->keyOf(element), &parent, &side))
        return false;
    attachAt(element, parent, side);
    return true;
}

template <class T, class K>
AVLDictNode<T>* AVLDict<T, K>::rebalanceUp(Node* n, Node* top, bool toTop) {
    while (n) {
        const int hl = heightOf(n->left);
        const int hr = heightOf(n->right);
        const int m = hl > hr ? hl : hr;
        const int d = hl > hr ? hl - hr : hr - hl;
        if (!toTop && d < 2 && n->height == m + 1)
            break;
        n->height = m + 1;
        Node* subtreeTop = n;
        if (d >= 2) {
            const bool wasTop = n == top;
            subtreeTop = rotate(n);
            if (wasTop)
                top = subtreeTop;
        }
        n = subtreeTop->parent;
    }
    return top;
}

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::rotate(Node* n) {
    Node* l = n->left;
    Node* r = n->right;
    const int ll = l ? heightOf(l->left) : 0;
    const int lr = l ? heightOf(l->right) : 0;
    const int rl = r ? heightOf(r->left) : 0;
    const int rr = r ? heightOf(r->right) : 0;
    int g = ll;
    if (lr > g)
        g = lr;
    if (rl > g)
        g = rl;
    if (rr > g)
        g = rr;

    if (g == ll) {
        // Single rotation to the right: l becomes the top.
        takePlace(n, l);
        setLeft(n, l->right);
        setRight(l, n);
        updateHeight(n);
        updateHeight(l);
        return l;
    }
    if (g == lr) {
        // Double rotation: l's right child becomes the top.
        Node* t = l->right;
        takePlace(n, t);
        setRight(l, t->left);
        setLeft(n, t->right);
        setLeft(t, l);
        setRight(t, n);
        updateHeight(l);
        updateHeight(n);
        updateHeight(t);
        return t;
    }
    if (rr >= rl) {
        // Single rotation to the left: r becomes the top. An outer subtree
        // as tall as the inner one (possible after a removal) also takes
        // this way; the double rotation could leave r unbalanced then.
        takePlace(n, r);
        setRight(n, r->left);
        setLeft(r, n);
        updateHeight(n);
        updateHeight(r);
        return r;
    }
    // Double rotation: r's left child becomes the top.
    Node* t = r->left;
    takePlace(n, t);
    setLeft(r, t->right);
    setRight(n, t->left);
    setLeft(t, n);
    setRight(t, r);
    updateHeight(n);
    updateHeight(r);
    updateHeight(t);
    return t;
}

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::unlinkNode(Node* n, Node** lowest) {
    Node* l = n->left;
    Node* r = n->right;
    Node* x;
    if (l && r) {
        if (!l->right) {
            setRight(l, r);
            x = l;
            *lowest = l;
        } else if (!r->left) {
            setLeft(r, l);
            x = r;
            *lowest = r;
        } else {
            Node* p = rightmost(l);
            Node* pp = p->parent;
            setRight(pp, p->left);
            setLeft(p, l);
            setRight(p, r);
            x = p;
            *lowest = pp;
        }
    } else {
        x = l ? l : r;
        *lowest = nullptr;
    }
    if (x)
        takePlace(n, x);
    else if (n->parent) {
        if (n->parent->left == n)
            n->parent->left = nullptr;
        else
            n->parent->right = nullptr;
    }
    return x;
}

template <class T, class K> void AVLDict<T, K>::removeNode(Node* n) {
    Node* q = n->parent;
    Node* lowest = nullptr;
    Node* x = unlinkNode(n, &lowest);
    if (n == root)
        root = x;
    delete n;
    // Every node from the lowest changed one up to the root is visited: the
    // replacement's stored height is stale until the walk reaches it, so the
    // early stop used after insertions would not be sound here.
    Node* from = lowest ? lowest : q;
    if (from)
        root = rebalanceUp(from, root, true);
}

template <class T, class K> AVLDictNode<T>* AVLDict<T, K>::deepestChildless(Node* n) {
    while (n->left || n->right)
        n = n->left ? n->left : n->right;
    return n;
}

template <class T, class K> void AVLDict<T, K>::destroyTree(Node* top) {
    // Without recursion: free a childless node, then go on from its parent.
    Node* n = top;
    while (n) {
        n = deepestChildless(n);
        Node* p = n == top ? nullptr : n->parent;
        if (p) {
            if (p->left == n)
                p->left = nullptr;
            else
                p->right = nullptr;
        }
        delete n;
        n = p;
    }
}

} // namespace KBL

#endif
