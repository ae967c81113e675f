/*
 * Sends raw bytes to a printer through the Windows spooler and lists the printers it knows. One
 * handle is the shared state: openPrinter sets it, the document, page and write calls need it and
 * return false without it, and closePrinter or the destructor gives it up. Listing works without
 * an open printer.
 */
#include "editor/print/RawSpooler.h"

#include <windows.h>
#include <winspool.h>

namespace {

class WinSpooler : public RawSpooler {
public:
    ~WinSpooler() override { closePrinter(); }

    bool openPrinter(const std::string& name) override {
        // Any earlier printer is closed first, so if the new one fails to open, none is open.
        closePrinter();
        HANDLE h = nullptr;
        if (!OpenPrinterA(const_cast<char*>(name.c_str()), &h, nullptr))
            return false;
        printer = h;
        return true;
    }

    bool startDocument() override {
        // Writable arrays, because DOC_INFO_1A takes pointers to non-const characters.
        char docName[] = "My Documents";
        char dataType[] = "RAW";
        // No output file: the documented way to print to the printer's own
        // port. An empty name is taken by some spoolers as a port called "",
        // where the job is lost.
        DOC_INFO_1A info = {docName, nullptr, dataType};
        return printer != nullptr && StartDocPrinterA(printer, 1, reinterpret_cast<LPBYTE>(&info)) != 0;
    }

    bool startPage() override { return printer != nullptr && StartPagePrinter(printer); }

    bool writePrinter(const char* bytes, std::size_t count, std::size_t* written) override {
        // Stays 0 when no printer is open, so the caller gets a defined count in that case too.
        DWORD done = 0;
        const BOOL ok = printer != nullptr &&
                        WritePrinter(printer, const_cast<char*>(bytes), static_cast<DWORD>(count), &done);
        *written = done;
        return ok != FALSE;
    }

    bool endPage() override { return printer != nullptr && EndPagePrinter(printer); }
    bool endDocument() override { return printer != nullptr && EndDocPrinter(printer); }

    bool closePrinter() override {
        if (printer == nullptr)
            return false;
        const BOOL ok = ClosePrinter(printer);
        // Forgotten even when closing fails, so the same handle is never closed twice.
        printer = nullptr;
        return ok != FALSE;
    }

    bool localPrinters(std::vector<std::string>& names) override {
        return enumerate(PRINTER_ENUM_LOCAL, 5, names);
    }
    bool printerConnections(std::vector<std::string>& names) override {
        return enumerate(PRINTER_ENUM_CONNECTIONS, 4, names);
    }

private:
    // Asked twice: first for the size the records need, then for them.
    static bool enumerate(DWORD flags, DWORD level, std::vector<std::string>& names) {
        DWORD needed = 0, count = 0;
        // Success with no buffer at all means there were no records to return.
        if (EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &count))
            return true; // no printers
        // Too small a buffer is the expected answer here and brings the size; another error means
        // the spooler cannot say.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
            return false;
        // The buffer holds the records and also the strings they point to, so the names are copied
        // out before it goes.
        std::string buffer(needed, '\0');
        LPBYTE records = reinterpret_cast<LPBYTE>(&buffer[0]);
        if (!EnumPrintersA(flags, nullptr, level, records, needed, &needed, &count))
            return false;
        for (DWORD i = 0; i < count; ++i) {
            // The level decides the record type, so this choice must match the levels passed by
            // the two callers: 5 for local printers, 4 for connections.
            const char* name = level == 5 ? reinterpret_cast<PRINTER_INFO_5A*>(records)[i].pPrinterName
                                          : reinterpret_cast<PRINTER_INFO_4A*>(records)[i].pPrinterName;
            names.push_back(name != nullptr ? name : "");
        }
        return true;
    }

    HANDLE printer = nullptr;
};

} // namespace

std::unique_ptr<RawSpooler> makePlatformSpooler() { return std::unique_ptr<RawSpooler>(new WinSpooler); }
