#ifndef EDITOR_UI_RUBBERBAND_H
#define EDITOR_UI_RUBBERBAND_H

#include "editor/ui/BaseWnd.h"

class Panel;

// The inverted band that shows where a dragged splitter bar will land. It
// has no window: it draws on its owner's window, inverting so that
// drawing it twice erases it.
class RubberBand : public BaseWnd {
public:
    RubberBand(Panel* owner, bool vertical, int thickness);
    ~RubberBand() override;
    virtual void setVertical(bool vertical) { this->vertical = vertical; }
    // minimum: the first position; end: where the row ends, which the band
    // must stay short of by its thickness and one.
    void setLimits(int minimum, int end);
    // Stores the point and moves the band to its limited position along
    // the drag; answers that position.
    int moveTo(int x, int y);
    void setActive(bool active);
    bool isActive() const { return active; }
    // Removes the band from the screen while it stays active (a bar's
    // paint draws over it).
    void erase();
    void draw();

    Panel* owner; // not owned
    int thickness;
    int drawnPos = 0;
    int minPos = 0;
    int maxPos = 0;
    int lastX = 0;
    int lastY = 0;
    int pos = 0;
    bool active = false;
    bool vertical;
    bool drawn = false;
};

#endif
