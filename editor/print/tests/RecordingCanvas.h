/*
 * Stands in for a device canvas in tests by turning drawing calls into text. Each override formats
 * its arguments and passes them to note(), which appends the line to calls; count() and only()
 * then pick lines out by prefix. Nothing is drawn, so the metrics given to the constructor are all
 * that layout code learns about the device.
 */
#ifndef EDITOR_PRINT_TESTS_RECORDINGCANVAS_H
#define EDITOR_PRINT_TESTS_RECORDINGCANVAS_H

#include "editor/print/PrintCanvas.h"

#include <cstdlib>
#include <string>
#include <vector>

// A canvas that keeps every call as a line of text. Its characters are as
// wide as they are high: the font height asked for, in device units.
class RecordingCanvas : public PrintCanvas {
public:
    explicit RecordingCanvas(DeviceMetrics m) : m(m) {}
    DeviceMetrics metrics() const override { return m; }
    bool startDocument(const std::u16string&) override { return note("startDocument", !failStart); }
    bool startPage() override { return note("startPage", true); }
    bool endPage() override { return note("endPage", true); }
    bool endDocument() override { return note("endDocument", true); }
    bool selectFont(const CanvasFont& f) override {
        font = f;
        return note("font " + f.face + " " + std::to_string(f.height), true);
    }
    // Uses the font from the last selectFont(). The height may be negative, as in Windows font
    // requests, so -40 gives 40 by 40.
    CanvasTextMetrics textMetrics() override {
        const int h = std::abs(font.height);
        return CanvasTextMetrics{h, h};
    }
    void setTextColor(std::uint32_t rgb) override { note("color " + std::to_string(rgb), true); }
    void drawText(int x, int y, const std::string& s) override {
        note("text " + std::to_string(x) + "," + std::to_string(y) + " " + s, true);
    }
    void fillEllipse(int l, int t, int r, int b) override { note("ellipse " + box(l, t, r, b), true); }
    void fillRect(int l, int t, int r, int b) override { note("rect " + box(l, t, r, b), true); }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    // Keeps the order of the calls, so an index into the result follows drawing order. End the
    // prefix with a blank to match a whole call name, as in "rect ".
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }

    DeviceMetrics m;
    CanvasFont font;
    std::vector<std::string> calls;
    bool failStart = false;

private:
    static std::string box(int l, int t, int r, int b) {
        return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
    }
    // The call is recorded even when ok is false, so a startDocument() made to fail through
    // failStart still appears in calls.
    bool note(const std::string& call, bool ok) {
        calls.push_back(call);
        return ok;
    }
};

// A4 at 300 dpi with the usual unprintable edge.
inline DeviceMetrics a4At300() {
    // 210 mm is 210 / 25.4 * 300 = 2480 pixels and 297 mm is 3508. The offset of 50 pixels is
    // about 4.2 mm.
    DeviceMetrics m;
    m.logPixelsX = m.logPixelsY = 300;
    m.physicalWidth = 2480;
    m.physicalHeight = 3508;
    m.physicalOffsetX = m.physicalOffsetY = 50;
    return m;
}

#endif
