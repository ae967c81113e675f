#ifndef EDITOR_PRINT_RAWSPOOLER_H
#define EDITOR_PRINT_RAWSPOOLER_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The platform's print spooler as a raw byte channel to one named printer,
// and its lists of printers. Printer names are Shift_JIS. One object holds
// at most one open printer.
class RawSpooler {
public:
    virtual ~RawSpooler() {}
    virtual bool openPrinter(const std::string& name) = 0;
    // A document of raw bytes named "My Documents", to the printer's port.
    virtual bool startDocument() = 0;
    virtual bool startPage() = 0;
    virtual bool writePrinter(const char* bytes, std::size_t count, std::size_t* written) = 0;
    virtual bool endPage() = 0;
    virtual bool endDocument() = 0;
    virtual bool closePrinter() = 0;
    // The names of the local printers and of the printer connections; false
    // when the spooler cannot say.
    virtual bool localPrinters(std::vector<std::string>& names) = 0;
    virtual bool printerConnections(std::vector<std::string>& names) = 0;
};

std::unique_ptr<RawSpooler> makePlatformSpooler();

// A raw document and its page on the open printer.
bool startRawDocument(RawSpooler& spooler);

#endif
