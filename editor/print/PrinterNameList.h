#ifndef EDITOR_PRINT_PRINTERNAMELIST_H
#define EDITOR_PRINT_PRINTERNAMELIST_H

#include <cstddef>
#include <string>
#include <vector>

class RawSpooler;

// The entry after the printers for the BT-201 family: printing to it goes
// through the USB printer library.
extern const char kUsbInterfaceName[];

// The printers offered for a printer model, in the order the stored port
// index `BraillePort` counts them: the local printers, the printer
// connections, and for the BT-201 family the USB entry. Names are Shift_JIS.
class PrinterNameList {
public:
    // Built anew from the spooler. When the local printers cannot be
    // listed the list stays empty; when the connections cannot, it holds
    // the local printers only, without the USB entry.
    void buildPrinterNameList(RawSpooler& spooler, int printerType);
    std::size_t printerNameCount() const { return names.size(); }
    // Empty past the end.
    std::string printerNameAt(std::size_t index) const;

private:
    std::vector<std::string> names;
};

// The name of entry `index` of the list for the type; empty past its end.
std::string getPrinterName(RawSpooler& spooler, std::size_t index, int printerType);
// Whether the stored port index names the USB entry: the type is of the
// BT-201 family and the index is that of the list's last entry.
bool isUsbPortSelected(RawSpooler& spooler, int printerType, int portIndex);

#endif
