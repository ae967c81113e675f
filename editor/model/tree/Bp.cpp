/*
 * Gives the virtual destructor of Bp its one out-of-line definition.
 */
#include "editor/model/tree/Bp.h"

Bp::~Bp() {}
