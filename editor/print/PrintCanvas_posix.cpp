#include "editor/print/PrintCanvas.h"

// Natively there are no printers: the geometry is drawn on the tests'
// recording canvas.
std::unique_ptr<PrintCanvas> openPrinterCanvas(const std::string&) { return nullptr; }

std::string defaultPrinterName() { return std::string(); }

std::unique_ptr<PrintCanvas> makeDeviceCanvas(std::uintptr_t) { return nullptr; }
