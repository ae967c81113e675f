/*
 * Stands in for the spooler where there is none: opening and writing fail, while listing succeeds
 * with no names.
 */
#include "editor/print/RawSpooler.h"

namespace {

// Nothing is printed natively: there are no printers to open or to list.
class NoSpooler : public RawSpooler {
public:
    bool openPrinter(const std::string&) override { return false; }
    bool startDocument() override { return false; }
    bool startPage() override { return false; }
    bool writePrinter(const char*, std::size_t, std::size_t* written) override {
        *written = 0;
        return false;
    }
    bool endPage() override { return false; }
    bool endDocument() override { return false; }
    bool closePrinter() override { return false; }
    // True with nothing added means "no printers", not a failed listing, so PrinterNameList goes
    // on and still adds the USB entry for the BT-201 family.
    bool localPrinters(std::vector<std::string>&) override { return true; }
    bool printerConnections(std::vector<std::string>&) override { return true; }
};

} // namespace

std::unique_ptr<RawSpooler> makePlatformSpooler() { return std::unique_ptr<RawSpooler>(new NoSpooler); }
