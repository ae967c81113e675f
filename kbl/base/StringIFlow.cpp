/*
 * Hands out the units of a borrowed string one by one, with the three public reads all going
 * through readUnit. A null data pointer is the closed state, and rewind does not reopen a closed
 * flow. The length is taken at construction, so units added to the string later are not seen.
 */
#include "kbl/base/StringIFlow.h"

namespace KBL {

static const char kUnit[] = "kbl/base/StringIFlow";

template <class T>
StringIFlow<T>::StringIFlow(const TSubString<T>* view)
    : IFlow(view != nullptr, UnitBit<T>::value),
      data(view ? view->data() : nullptr),
      length(view ? view->length() : 0),
      position(0) {}

template <class T> bool StringIFlow<T>::close() {
    if (data == nullptr)
        return false;
    data = nullptr;
    length = position = 0;
    openFlag = false;
    atStart = false;
    return true;
}

template <class T> bool StringIFlow<T>::rewind() {
    if (data == nullptr)
        return false;
    position = 0;
    atStart = true;
    return true;
}

// Reads of another width are refused whatever the state.
template <class T> template <class U> U StringIFlow<T>::readUnit() {
    if (sizeof(U) != sizeof(T))
        throw IOException(kUnit, __LINE__, IO_UNSUPPORTED);
    if (data == nullptr)
        throw IOException(kUnit, __LINE__, IO_NOT_OPEN);
    // The position stays put at the end, so further reads throw the same way until rewind.
    if (position >= length)
        throw IOException(kUnit, __LINE__, IO_END_OF_INPUT);
    return static_cast<U>(data[position++]);
}

template <class T> char StringIFlow<T>::readChar() { return readUnit<char>(); }
template <class T> unsigned short StringIFlow<T>::readUShort() { return readUnit<unsigned short>(); }
template <class T> unsigned int StringIFlow<T>::readUInt() { return readUnit<unsigned int>(); }

template class StringIFlow<char>;
template class StringIFlow<unsigned short>;
template class StringIFlow<unsigned int>;

} // namespace KBL
