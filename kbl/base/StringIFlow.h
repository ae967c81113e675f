#ifndef KBL_BASE_STRINGIFLOW_H
#define KBL_BASE_STRINGIFLOW_H

#include "kbl/base/Flow.h"

namespace KBL {

// Reads the units of a string view in place, one width only. Nothing is
// copied: the caller keeps the string alive and unmoved while it is read.
template <class T> class StringIFlow : public IFlow {
public:
    // A null view gives a closed flow.
    explicit StringIFlow(const TSubString<T>* view);

    bool close() override;
    bool isOpen() override { return data != nullptr; }
    bool rewind() override;
    bool isAtStart() override { return data != nullptr && position == 0; }

    char readChar() override;
    unsigned short readUShort() override;
    unsigned int readUInt() override;

private:
    template <class U> U readUnit();

    const T* data; // null when no string is attached
    unsigned length;
    unsigned position; // next unit, 0 to length
};

extern template class StringIFlow<char>;
extern template class StringIFlow<unsigned short>;
extern template class StringIFlow<unsigned int>;

} // namespace KBL

#endif
