#ifndef LEGACY_BRFILES_DEVICEPORTS_H
#define LEGACY_BRFILES_DEVICEPORTS_H

// The embosser devices of the batch converter behind the output sink: a
// raw job on a spooler printer, a parallel port or a serial port.

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/OutputSink.h"

#include <memory>
#include <string>
#include <vector>

namespace legacy {

// The line settings of a serial port: XON/XOFF on output only, no
// hardware flow control, binary, no null stripping.
struct SerialLine {
    unsigned speed;
    int dataBits;
    int parity;       // 0 none, 1 odd, 2 even
    bool checkParity; // on with odd and even parity
    int stopBits;     // 0 one, 1 one and a half, 2 two
};
SerialLine serialLineOf(const JobSettings& settings);

// The index of the first printer the converter takes when none is named:
// one whose name begins with "VOREL " (letter case ignored) or is
// "Generic / Text Only"; -1 when there is none.
int choosePrinter(const std::vector<std::string>& names);

// The device of a parallel port 1-3 ("lpt1") or a serial index 0-3 ("COM1").
std::string parallelPortName(int port);
std::string serialPortName(int index);

// The printer of the settings: the parallel port of printer port 1-3,
// else a raw spooler job (the document named as given) on the named
// printer or the first one chosen. Null when it cannot be opened.
std::unique_ptr<OutputSink> openPrinterPort(const JobSettings& settings, const std::string& documentName);
// The serial port of the settings with its line set; null when it cannot
// be opened or set.
std::unique_ptr<OutputSink> openSerialPort(const JobSettings& settings);

} // namespace legacy

#endif
