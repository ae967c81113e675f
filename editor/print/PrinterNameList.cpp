/*
 * Builds the printer list in a fixed order and answers questions about a stored index into it.
 * Both free functions build a fresh list from the spooler on each call, so an index is matched
 * against the printers present now.
 */
#include "editor/print/PrinterNameList.h"

#include "editor/print/BraillePrinterModel.h"
#include "editor/print/RawSpooler.h"

const char kUsbInterfaceName[] = "USB Interface";

void PrinterNameList::buildPrinterNameList(RawSpooler& spooler, int printerType) {
    names.clear();
    if (!spooler.localPrinters(names)) {
        names.clear();
        return;
    }
    // Collected apart, so that a listing that fails midway adds nothing to the names.
    std::vector<std::string> connections;
    if (!spooler.printerConnections(connections))
        return;
    names.insert(names.end(), connections.begin(), connections.end());
    if (isBt201Model(printerType))
        names.push_back(kUsbInterfaceName);
}

std::string PrinterNameList::printerNameAt(std::size_t index) const {
    return index < names.size() ? names[index] : std::string();
}

std::string getPrinterName(RawSpooler& spooler, std::size_t index, int printerType) {
    PrinterNameList list;
    list.buildPrinterNameList(spooler, printerType);
    return list.printerNameAt(index);
}

bool isUsbPortSelected(RawSpooler& spooler, int printerType, int portIndex) {
    PrinterNameList list;
    list.buildPrinterNameList(spooler, printerType);
    // The last entry must be the USB entry itself: without the connections
    // the list ends with a printer.
    const std::size_t count = list.printerNameCount();
    // With two local printers and one connection the USB entry is index 3. The sign is tested
    // before the cast and the count before count - 1, as either would wrap to a huge value.
    return isBt201Model(printerType) && portIndex >= 0 && count > 0 &&
           static_cast<std::size_t>(portIndex) == count - 1 && list.printerNameAt(count - 1) == kUsbInterfaceName;
}
