#include "editor/model/Bp.h"

Bp::~Bp() {}
