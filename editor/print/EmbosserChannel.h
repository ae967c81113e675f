#ifndef EDITOR_PRINT_EMBOSSERCHANNEL_H
#define EDITOR_PRINT_EMBOSSERCHANNEL_H

#include "editor/print/EmbosserOutput.h"

#include <cstdint>
#include <string>

class FupDevice;
class PrintWaits;
class RawSpooler;

// The text shown for a status of the USB printer library; empty for a
// status it does not know.
std::u16string usbStatusText(int status);

// The one way an embosser's bytes leave the editor: a raw job of the
// spooler on a named printer, or the USB printer library of the BT-201
// family. One run at a time, on the UI thread.
//
// A run that is cancelled (the user's Cancel at a USB error, the print's
// progress window closed, or the program told to quit while waiting) sends
// nothing more: every later write fails, so that the run ends. An output
// still open when the channel goes is closed then, whatever path the run
// took.
class EmbosserChannel : public EmbosserOutput {
public:
    // All three outlive the channel.
    EmbosserChannel(RawSpooler& spooler, FupDevice& usb, PrintWaits& waits);
    ~EmbosserChannel() override;
    EmbosserChannel(const EmbosserChannel&) = delete;
    EmbosserChannel& operator=(const EmbosserChannel&) = delete;

    // The printer type of the run: the DOG-Multi models end each document
    // with ETX.
    void setPrinterType(int id) { printerType = id; }
    void setUsbRoute(bool usb) { usbRoute = usb; }
    bool isUsbRoute() const { return usbRoute; }
    // The window that owns the USB messages, as the platform's handle value.
    void setOwnerWindow(std::uintptr_t window) { owner = window; }

    void clearCancel() { cancelFlag = false; }
    void cancel() { cancelFlag = true; }
    bool isCancelled() const { return cancelFlag; }
    bool isOpen() const { return open; }

    // The spooler's printer opened with a raw document started; or the USB
    // device opened, waiting while it is busy. The printer name is not used
    // on the USB route.
    bool openOutput(const std::string& printerName);
    // A new document after the user turned the paper over.
    bool beginDocument();
    void endDocument();
    void closeOutput();

    // `written` receives the number of bytes taken.
    bool write(const char* bytes, std::size_t count, std::size_t* written);
    bool writeBytes(std::size_t count, const char* bytes) override;
    using EmbosserOutput::writeBytes;

    // The status's text in an error box with Retry and Cancel; true for Retry.
    bool showUsbStatus(int status);
    bool waitUsbIdle();
    bool usbWrite(const char* bytes, std::size_t count);

    // How long the USB route waits, pumping messages, before it asks a busy
    // device again.
    static constexpr unsigned kUsbPollMs = 50;
    // The pause after a spooler job is closed.
    static constexpr unsigned kCloseSpoolPauseMs = 1000;

private:
    template <class Call>
    bool untilUsbDone(Call call);

    RawSpooler& spooler;
    FupDevice& usb;
    PrintWaits& waits;
    int printerType = 0;
    bool usbRoute = false;
    std::uintptr_t owner = 0;
    bool cancelFlag = false;
    bool open = false;
};

#endif
