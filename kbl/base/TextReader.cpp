/*
 * Splits a flow of character units into lines, delimited pieces, runs and matched words. The
 * parsing methods take their input through readUnit and return units through putBack, which keeps
 * the pushback stack and the line count in step. The overloads for lists, strings and 0-terminated
 * text reduce their arguments to pointers and lengths for a few shared loops. Since readUnit
 * signals the end of input by an exception, readAll, readLine and readWhileIn turn that code into
 * a result, while the other methods let it pass to the caller.
 */
#include "kbl/base/TextReader.h"

#include <memory>
#include <vector>

namespace KBL {

// Names carried by the exceptions. A missing source met in readUnit is reported under IFilter when
// the stack is empty and under PushbackIFilter when it is not; the other errors thrown here use
// kUnit.
static const char kUnit[] = "kbl/base/TextReader";
static const char kIFilterUnit[] = "kbl/base/IFilter";
static const char kPushbackUnit[] = "kbl/base/PushbackIFilter";

namespace {

// Text passed without a length ends at its first 0 unit, so it must not be null and cannot contain
// a 0 unit itself.
template <class T> unsigned unitLength(const T* s) {
    unsigned n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

inline bool isEnd(const IOException& e) { return e.code == IO_END_OF_INPUT; }

} // namespace

template <class T>
TextReader<T>::TextReader(IFlow* src)
    : PushbackIFilter<T>(src, UnitBit<T>::value),
      lineCounter(0),
      readAhead(new T[READ_AHEAD_UNITS]),
      readAheadSize(READ_AHEAD_UNITS) {}

template <class T> TextReader<T>::~TextReader() { delete[] readAhead; }

// The stack is emptied because units left from the old position would otherwise be read before the
// start of the source. Both it and the line count are reset even when there is no source and the
// result is false.
template <class T> bool TextReader<T>::rewind() {
    lineCounter = 0;
    this->count = 0;
    if (this->source == nullptr)
        return false;
    if (this->openFlag)
        this->atStart = true;
    return this->source->rewind();
}

template <class T> T TextReader<T>::readUnit() {
    if (this->count == 0) {
        if (this->source == nullptr)
            throw IOException(kIFilterUnit, __LINE__, IO_NO_SOURCE);
        // Starts at 0 so that an end reported before anything was delivered pushes nothing.
        unsigned got = 0;
        try {
            this->source->read(readAheadSize, readAhead, &got);
            this->atStart = false;
        } catch (const IOException& e) {
            // A source may report its last, short block by the end code.
            if (!isEnd(e))
                throw;
        }
        // The pushes would take a line off for each line feed in the block.
        int lines = lineCounter;
        // The stack gives back the latest push first, so the block goes on from its last unit to
        // its first: "abc" is pushed as c, b, a and the next read gives a.
        for (unsigned i = got; i-- > 0;)
            putBack(readAhead[i]);
        lineCounter = lines;
    }
    // An empty stack without a source has already thrown above, so this covers units still on the
    // stack after the source is gone.
    if (this->source == nullptr)
        throw IOException(kPushbackUnit, __LINE__, IO_NO_SOURCE);
    T unit;
    if (this->count > 0) {
        unit = this->pushback[--this->count];
    } else {
        // After an empty block the stack is still empty, and a single-unit read decides: its unit
        // is returned, or its exception goes to the caller.
        unit = this->source->template readUnitOf<T>();
        this->atStart = false;
    }
    // Counted on delivery and not on refill, so the count follows the parser's position and not
    // how far the source was read ahead.
    if (unit == 10)
        ++lineCounter;
    return unit;
}

template <class T> void TextReader<T>::readUnits(unsigned n, T* units, unsigned* got) {
    *got = 0;
    while (*got < n) {
        units[*got] = readUnit();
        ++*got;
    }
}

template <class T> void TextReader<T>::putBack(T unit) {
    if (this->source == nullptr)
        throw IOException(kUnit, __LINE__, IO_NO_SOURCE);
    if (unit == 10)
        --lineCounter;
    this->unread(unit);
}

template <class T> TString<T>* TextReader<T>::readAll() {
    std::unique_ptr<TString<T>> s(new TString<T>());
    try {
        for (;;)
            s->append(readUnit());
    } catch (const IOException& e) {
        if (!isEnd(e))
            throw;
    }
    return s.release();
}

template <class T> TString<T>* TextReader<T>::readLine() {
    std::unique_ptr<TString<T>> s(new TString<T>());
    try {
        for (;;) {
            T unit = readUnit();
            s->append(unit);
            if (unit == 10)
                break;
        }
    } catch (const IOException& e) {
        if (!isEnd(e))
            throw;
        // A last line without a line feed is returned as it stands: "a\nb" gives "a\n", then "b",
        // then null.
        if (s->length() == 0)
            return nullptr;
    }
    return s.release();
}

template <class T> TString<T>* TextReader<T>::readUntil(T delimiter) {
    std::unique_ptr<TString<T>> s(new TString<T>());
    for (T unit; (unit = readUnit()) != delimiter;)
        s->append(unit);
    return s.release();
}

// Each delimiter keeps its own candidate text and match count. A unit that
// breaks a partial match is not tried again as the start of a new one.
template <class T> TString<T>* TextReader<T>::readUntilAny(const Key* keys, unsigned n) {
    if (n == 0)
        throw IOException(kUnit, __LINE__, IO_BAD_ARGUMENT);
    // An empty delimiter has no unit to compare with, and the loop below looks at k.units[0]
    // without checking the length.
    for (unsigned i = 0; i < n; ++i)
        if (keys[i].length == 0)
            throw IOException(kUnit, __LINE__, IO_BAD_ARGUMENT);
    std::vector<std::unique_ptr<TString<T>>> candidates(n);
    std::vector<unsigned> matched(n, 0);
    for (unsigned i = 0; i < n; ++i)
        candidates[i].reset(new TString<T>());
    for (;;) {
        T unit = readUnit();
        for (unsigned i = 0; i < n; ++i) {
            const Key& k = keys[i];
            // A matching unit is held back from this delimiter's candidate, so the result needs no
            // trimming. With "-->" and the input "a-b-->", the first - is held, b breaks the match
            // and adds "-" and "b", and the next three units complete it, giving "a-b".
            if (unit == k.units[matched[i]]) {
                // If one unit completes two delimiters, the earlier in the list wins: for the
                // input "xab", the list "ab", "b" gives "x", but "b", "ab" gives "xa".
                if (++matched[i] == k.length)
                    return candidates[i].release();
                continue;
            }
            if (matched[i] > 0) {
                candidates[i]->append(k.units, matched[i]);
                matched[i] = 0;
            }
            candidates[i]->append(unit);
        }
    }
}

template <class T> TString<T>* TextReader<T>::readUntil(const T* const* delimiters) {
    std::vector<Key> keys;
    for (; *delimiters; ++delimiters)
        keys.push_back(Key{*delimiters, unitLength(*delimiters)});
    return readUntilAny(keys.data(), static_cast<unsigned>(keys.size()));
}

// A null element counts as an empty delimiter and is refused like one.
template <class T> TString<T>* TextReader<T>::readUntil(const List<TString<T>>& delimiters) {
    std::vector<Key> keys;
    for (unsigned i = 0, n = delimiters.size(); i < n; ++i) {
        const TString<T>* d = delimiters.getAt(i);
        keys.push_back(d ? Key{d->data(), d->length()} : Key{nullptr, 0});
    }
    return readUntilAny(keys.data(), static_cast<unsigned>(keys.size()));
}

template <class T> TString<T>* TextReader<T>::readUntil(const T* delimiter, unsigned length) {
    Key key{delimiter, length};
    return readUntilAny(&key, 1);
}

template <class T> TString<T>* TextReader<T>::readUntil(const T* delimiter) {
    return readUntil(delimiter, unitLength(delimiter));
}

template <class T> TString<T>* TextReader<T>::readUntil(const TSubString<T>& delimiter) {
    return readUntil(delimiter.data(), delimiter.length());
}

template <class T> bool TextReader<T>::readIfUnits(const T* text, unsigned length) {
    for (unsigned k = 0; k < length; ++k) {
        T unit = readUnit();
        if (unit != text[k]) {
            // The failing unit goes back first, then the matched ones from last to first. Text
            // "end" against the input "enx" pushes x, n, e, so e is next again.
            putBack(unit);
            while (k-- > 0)
                putBack(text[k]);
            return false;
        }
    }
    // Empty text reads nothing and counts as no match.
    return length > 0;
}

template <class T> bool TextReader<T>::readIf(const T* text) { return readIfUnits(text, unitLength(text)); }

template <class T> bool TextReader<T>::readIf(const TSubString<T>& text) {
    return readIfUnits(text.data(), text.length());
}

template <class T> bool TextReader<T>::readIf(T unit) {
    T got = readUnit();
    if (got == unit)
        return true;
    putBack(got);
    return false;
}

// Every word still live has matched every unit read so far, so the last
// word to drop out knows exactly what to put back.
template <class T> unsigned TextReader<T>::readOneOfKeys(const Key* keys, unsigned n) {
    if (n == 0)
        return 0;
    std::vector<unsigned> matched(n, 0);
    std::vector<bool> live(n, true);
    unsigned liveCount = n;
    for (;;) {
        T unit = readUnit();
        for (unsigned i = 0; i < n; ++i) {
            const Key& k = keys[i];
            // The length is tested before the unit is looked at, because a null element or an
            // empty word has none; such a word drops out at the first unit.
            if (live[i] && matched[i] < k.length && k.units[matched[i]] == unit) {
                // The first word completed ends the search, so a word hides longer ones that begin
                // with it: with "in" and "int", the input "int" returns at n and leaves t unread.
                if (++matched[i] == k.length)
                    return i + 1;
                continue;
            }
            if (!live[i])
                continue;
            live[i] = false;
            // With "if" and "in" against "is", i matches both and s drops both; s and then i are
            // pushed back.
            if (--liveCount == 0) {
                putBack(unit);
                for (unsigned j = matched[i]; j-- > 0;)
                    putBack(k.units[j]);
                return 0;
            }
        }
    }
}

template <class T> unsigned TextReader<T>::readOneOf(const T* const* words) {
    std::vector<Key> keys;
    for (; *words; ++words)
        keys.push_back(Key{*words, unitLength(*words)});
    return readOneOfKeys(keys.data(), static_cast<unsigned>(keys.size()));
}

// A null element is a word that never matches.
template <class T> unsigned TextReader<T>::readOneOf(const List<TString<T>>& words) {
    std::vector<Key> keys;
    for (unsigned i = 0, n = words.size(); i < n; ++i) {
        const TString<T>* w = words.getAt(i);
        keys.push_back(w ? Key{w->data(), w->length()} : Key{nullptr, 0});
    }
    return readOneOfKeys(keys.data(), static_cast<unsigned>(keys.size()));
}

template <class T> TString<T>* TextReader<T>::readWhileIn(const T* set, unsigned n) {
    std::unique_ptr<TString<T>> s(new TString<T>());
    try {
        for (;;) {
            T unit = readUnit();
            unsigned i = 0;
            while (i < n && set[i] != unit)
                ++i;
            // With an empty set the first unit already ends the run, and the result is an empty
            // string, not null.
            if (i == n) {
                putBack(unit);
                break;
            }
            s->append(unit);
        }
    } catch (const IOException& e) {
        if (!isEnd(e))
            throw;
    }
    return s.release();
}

template <class T> TString<T>* TextReader<T>::readWhile(T unit) { return readWhileIn(&unit, 1); }

template <class T> TString<T>* TextReader<T>::readWhileIn(const TSubString<T>& set) {
    return readWhileIn(set.data(), set.length());
}

template <class T> TString<T>* TextReader<T>::readWhileIn(const T* set) { return readWhileIn(set, unitLength(set)); }

// The members are defined in this file, so another unit width needs a line here and a matching
// extern declaration in the header.
template class TextReader<char>;
template class TextReader<unsigned short>;
template class TextReader<unsigned int>;

} // namespace KBL
