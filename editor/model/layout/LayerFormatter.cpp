#include "editor/model/layout/LayerFormatter.h"

LayerFormatter::~LayerFormatter() {}

bool LayerFormatter::formatAllTogether(LayerFormatter* const*, int) { return false; }

// A formatter without a layout has no places to give or take.
bool LayerFormatter::selectionPlace(bool, LayoutPlace*) const { return false; }

bool LayerFormatter::positionAtColumn(int, int, int, Mp*) const { return false; }

bool LayerFormatter::writeDyx(const PathString&, bool, bool) const { return false; }

bool LayerFormatter::writeDyxForPrint(const PathString&, int, int, bool, bool) const { return false; }
