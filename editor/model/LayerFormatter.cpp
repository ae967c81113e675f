/*
 * Defines the interface's destructor out of line; being virtual, it lets a formatter be deleted
 * through a base pointer.
 */
#include "editor/model/LayerFormatter.h"

LayerFormatter::~LayerFormatter() {}
