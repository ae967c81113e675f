#ifndef KBL_BASE_OBJECT_H
#define KBL_BASE_OBJECT_H

namespace KBL {

// The empty common base of the library's classes. It holds no data and has
// no virtual operations, so it adds nothing to an object that derives from it.
class Object {};

} // namespace KBL

#endif
