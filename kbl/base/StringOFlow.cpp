/*
 * Appends single units or blocks to a borrowed string, after checking first the unit width and
 * then that the flow is open. Room is made ahead through makeRoom, so that a long run of small
 * writes does not reallocate each time. Closing only drops the pointer; the text stays with the
 * caller.
 */
#include "kbl/base/StringOFlow.h"

namespace KBL {

static const char kUnit[] = "kbl/base/StringOFlow";

template <class T> bool StringOFlow<T>::close() {
    if (string == nullptr)
        return false;
    string = nullptr;
    openFlag = false;
    atStart = false;
    return true;
}

template <class T> bool StringOFlow<T>::rewind() {
    if (string == nullptr)
        return false;
    // Clears the whole string, including text it held before the flow was attached.
    string->clear();
    return true;
}

template <class T> template <class U> void StringOFlow<T>::putUnit(U c) {
    if (sizeof(U) != sizeof(T))
        throw IOException(kUnit, __LINE__, IO_UNSUPPORTED);
    if (string == nullptr)
        throw IOException(kUnit, __LINE__, IO_NOT_OPEN);
    if (string->tailRoom() == 0)
        makeRoom(1);
    string->append(static_cast<T>(c));
}

template <class T> void StringOFlow<T>::makeRoom(unsigned more) {
    unsigned length = string->length();
    // A text of 5 units asks for room for 16 more, one of 100 for 100 more, unless `more` is
    // larger still.
    unsigned step = length < 16 ? 16 : length;
    string->reserve(more > step ? more : step);
}

// The same refusals as the single puts, then the whole block at once.
template <class T> template <class U> void StringOFlow<T>::writeUnits(unsigned count, const U* units, unsigned* written) {
    *written = 0;
    if (sizeof(U) != sizeof(T))
        throw IOException(kUnit, __LINE__, IO_UNSUPPORTED);
    if (string == nullptr)
        throw IOException(kUnit, __LINE__, IO_NOT_OPEN);
    // Tested after the refusals, so an empty block still throws on a closed flow.
    if (count == 0)
        return;
    // Room is made once for the whole block, so the single appends below need not grow the string.
    if (string->tailRoom() <= count)
        makeRoom(count);
    for (unsigned i = 0; i < count; ++i)
        string->append(static_cast<T>(units[i]));
    *written = count;
}

template <class T> void StringOFlow<T>::put(char c) { putUnit(c); }
template <class T> void StringOFlow<T>::put(unsigned short c) { putUnit(c); }
template <class T> void StringOFlow<T>::put(unsigned int c) { putUnit(c); }

template <class T> void StringOFlow<T>::write(unsigned count, const char* u, unsigned* written) {
    writeUnits(count, u, written);
}
template <class T> void StringOFlow<T>::write(unsigned count, const unsigned short* u, unsigned* written) {
    writeUnits(count, u, written);
}
template <class T> void StringOFlow<T>::write(unsigned count, const unsigned int* u, unsigned* written) {
    writeUnits(count, u, written);
}

template class StringOFlow<char>;
template class StringOFlow<unsigned short>;

} // namespace KBL
