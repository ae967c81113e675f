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
    string->clear();
    return true;
}

template <class T> template <class U> void StringOFlow<T>::putUnit(U c) {
    if (sizeof(U) != sizeof(T))
        throw IOException(kUnit, __LINE__, IO_UNSUPPORTED);
    if (string == nullptr)
        throw IOException(kUnit, __LINE__, IO_NOT_OPEN);
    string->append(static_cast<T>(c));
}

template <class T> void StringOFlow<T>::put(char c) { putUnit(c); }
template <class T> void StringOFlow<T>::put(unsigned short c) { putUnit(c); }
template <class T> void StringOFlow<T>::put(unsigned int c) { putUnit(c); }

template class StringOFlow<char>;
template class StringOFlow<unsigned short>;

} // namespace KBL
