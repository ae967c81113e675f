/*
 * Opens an output on a parallel port, a spooler printer or a serial port and hands it over as a
 * sink that owns the handle. Ports written as files share PortSink, while a spooler printer needs
 * SpoolerSink, because its document and page must be ended before the handle is closed. The
 * openers do all the set-up before they make the sink; on a failure they undo what was begun and
 * return null.
 */
#include "legacy/brfiles/DevicePorts.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace legacy {

namespace {

// A port opened as a file.
class PortSink : public OutputSink {
public:
    explicit PortSink(HANDLE h) : handle(h) {}
    ~PortSink() override { close(); }
    bool write(const char* data, size_t length) override {
        while (length > 0) {
            DWORD done = 0;
            // WriteFile counts in a DWORD, which a size_t can exceed, so data goes in pieces of at
            // most 65536 bytes: 150000 bytes are offered as 65536, 65536 and 18928.
            DWORD chunk = length > 0x10000 ? 0x10000 : static_cast<DWORD>(length);
            if (!WriteFile(handle, data, chunk, &done, nullptr) || done == 0)
                return false;
            data += done;
            length -= done;
        }
        return true;
    }
    bool close() override {
        // The invalid handle marks a closed sink, so a second close reports success and does
        // nothing.
        if (handle == INVALID_HANDLE_VALUE)
            return true;
        bool ok = CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle;
};

// A raw job of one page on a spooler printer.
class SpoolerSink : public OutputSink {
public:
    explicit SpoolerSink(HANDLE h) : printer(h) {}
    ~SpoolerSink() override { close(); }
    bool write(const char* data, size_t length) override {
        while (length > 0) {
            DWORD done = 0;
            DWORD chunk = length > 0x10000 ? 0x10000 : static_cast<DWORD>(length);
            if (!WritePrinter(printer, const_cast<char*>(data), chunk, &done) || done == 0)
                return false;
            data += done;
            length -= done;
        }
        return true;
    }
    bool close() override {
        // A null printer marks the sink as closed here, where PortSink uses INVALID_HANDLE_VALUE.
        if (!printer)
            return true;
        bool ok = EndPagePrinter(printer) && EndDocPrinter(printer);
        // ClosePrinter stands first in the condition so that the handle is released even when
        // ending the page or document failed.
        ok = ClosePrinter(printer) && ok;
        printer = nullptr;
        return ok;
    }

private:
    HANDLE printer;
};

std::vector<std::string> localPrinters() {
    std::vector<std::string> names;
    DWORD needed = 0, count = 0;
    // Called without a buffer just to learn the size; it is expected to fail when there are
    // printers, so its result is not looked at.
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &count);
    if (needed == 0)
        return names;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), needed, &needed, &count))
        return names;
    const PRINTER_INFO_5A* info = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data());
    // The names lie inside the buffer and must be copied before it goes. A printer without a name
    // still takes its place in the list, so positions match the enumeration.
    for (DWORD i = 0; i < count; ++i)
        names.push_back(info[i].pPrinterName ? info[i].pPrinterName : "");
    return names;
}

} // namespace

std::unique_ptr<OutputSink> openPrinterPort(const JobSettings& settings, const std::string& documentName) {
    // Ports 1 to 3 bypass the spooler; any other number means a spooler printer, by name or by
    // choice.
    if (settings.printerPort >= 1 && settings.printerPort <= 3) {
        HANDLE h = CreateFileA(parallelPortName(settings.printerPort).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return nullptr;
        return std::unique_ptr<OutputSink>(new PortSink(h));
    }
    std::string name = settings.printerName;
    if (name.empty()) {
        std::vector<std::string> names = localPrinters();
        int chosen = choosePrinter(names);
        // A negative index means that no printer was chosen; otherwise it is a position in names.
        if (chosen < 0)
            return nullptr;
        name = names[static_cast<size_t>(chosen)];
    }
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer, nullptr))
        return nullptr;
    std::string document = documentName;
    // The RAW data type makes the spooler pass the bytes on as they are instead of rendering them
    // as text.
    DOC_INFO_1A doc = {const_cast<char*>(document.c_str()), nullptr, const_cast<char*>("RAW")};
    if (StartDocPrinterA(printer, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) {
        ClosePrinter(printer);
        return nullptr;
    }
    // From here a failure has to end the document as well as close the printer. After success both
    // duties pass to SpoolerSink::close.
    if (!StartPagePrinter(printer)) {
        EndDocPrinter(printer);
        ClosePrinter(printer);
        return nullptr;
    }
    return std::unique_ptr<OutputSink>(new SpoolerSink(printer));
}

std::unique_ptr<OutputSink> openSerialPort(const JobSettings& settings) {
    HANDLE h = CreateFileA(serialPortName(settings.serialIndex).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    const SerialLine line = serialLineOf(settings);
    DCB dcb;
    dcb.DCBlength = sizeof dcb;
    // Reads the present state first, so that the fields not set below keep the driver's values.
    if (!GetCommState(h, &dcb)) {
        CloseHandle(h);
        return nullptr;
    }
    dcb.BaudRate = line.speed;
    dcb.ByteSize = static_cast<BYTE>(line.dataBits);
    dcb.Parity = static_cast<BYTE>(line.parity);
    dcb.fParity = line.checkParity ? TRUE : FALSE;
    dcb.StopBits = static_cast<BYTE>(line.stopBits);
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    // Sending pauses when the device sends XOFF; with fInX off, no XOFF is sent to it.
    dcb.fOutX = TRUE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    if (!SetCommState(h, &dcb)) {
        CloseHandle(h);
        return nullptr;
    }
    // DTR and RTS are raised by hand and stay up. This comes after SetCommState, whose
    // RTS_CONTROL_DISABLE leaves RTS low.
    EscapeCommFunction(h, SETDTR);
    EscapeCommFunction(h, SETRTS);
    return std::unique_ptr<OutputSink>(new PortSink(h));
}

} // namespace legacy
