#ifndef EDITOR_MODEL_TREE_LEVELCOUNTER_H
#define EDITOR_MODEL_TREE_LEVELCOUNTER_H

// The numbering state of headings and lists while the layout walks a
// document: levels 0 to 3 are the headings h1 to h4, levels 4 to 6 the lists
// li1 to li3. Setting or counting a level starts every deeper level again,
// so an h2 after an h1 counts from 1 and a list after a heading has its own
// count. Levels outside 0 to 6 are ignored (read as 0).
class LevelCounter {
public:
    static const int kLevels = 7;

    void clear();
    void assign(const LevelCounter& other) { *this = other; }
    void set(int level, int value);
    void increment(int level);
    int get(int level) const;

    int counters[kLevels] = {0, 0, 0, 0, 0, 0, 0};

private:
    void clearBelow(int level);
};

#endif
