/*
 * Carries an embosser's bytes over one of two routes, chosen by usbRoute: a raw spooler job or the
 * USB library. USB opens, writes and busy checks go through untilUsbDone, which repeats the
 * request until it is done or the run is cancelled. Once cancelFlag is set, writeBytes refuses
 * further bytes until clearCancel. The route has to be chosen before openOutput, since closeOutput
 * follows the current setting.
 */
#include "editor/print/EmbosserChannel.h"

#include "editor/print/BraillePrinterModel.h"
#include "editor/print/FupDevice.h"
#include "editor/print/PrintWaits.h"
#include "editor/print/RawSpooler.h"
#include "editor/prompt/Prompt.h"

std::u16string usbStatusText(int status) {
    static const char16_t* const kTexts[] = {
        u"プリンターエラー：正常終了",
        u"プリンターエラー：プリンターが見つかりません",
        u"プリンターエラー：プリンターデバイスがオープンされていません",
        u"プリンターエラー：プリンターデバイスが既に使用されています",
        u"プリンターエラー：処理中",
        u"プリンターエラー：スレッドの開始に失敗しました",
        u"プリンターエラー：受信に失敗しました",
        u"プリンターエラー：送信に失敗しました",
        u"プリンターエラー：不明なエラーが発生しました",
    };
    if (status < 0 || status >= static_cast<int>(sizeof kTexts / sizeof kTexts[0]))
        return std::u16string();
    return kTexts[status];
}

EmbosserChannel::EmbosserChannel(RawSpooler& spooler, FupDevice& usb, PrintWaits& waits)
    : spooler(spooler), usb(usb), waits(waits) {}

EmbosserChannel::~EmbosserChannel() {
    if (open)
        closeOutput();
}

// Asks until the device says done. A busy device is asked again after a
// wait that keeps the program's windows going; an error is shown, and
// Cancel ends the run. A cancel from elsewhere, or the program told to
// quit, ends the wait too.
template <class Call>
bool EmbosserChannel::untilUsbDone(Call call) {
    for (;;) {
        // Tested on each round because messages pumped during the wait can lead to cancel().
        if (cancelFlag)
            return false;
        const int status = call();
        if (status == kUsbDone)
            return true;
        // Busy skips the box. After Retry the code also falls through to the wait before asking
        // again.
        if (status != kUsbBusy && !showUsbStatus(status)) {
            cancelFlag = true;
            return false;
        }
        if (!waits.pumpMessages(kUsbPollMs)) {
            cancelFlag = true;
            return false;
        }
    }
}

bool EmbosserChannel::openOutput(const std::string& printerName) {
    if (usbRoute) {
        open = untilUsbDone([this] { return usb.open(); });
        return open;
    }
    if (!spooler.openPrinter(printerName))
        return false;
    if (!startRawDocument(spooler)) {
        spooler.closePrinter();
        return false;
    }
    open = true;
    return true;
}

bool EmbosserChannel::beginDocument() {
    if (!usbRoute)
        return startRawDocument(spooler);
    // A failed reopening leaves cancelFlag set, so the writes that follow fail even though this
    // returns true.
    closeOutput();
    openOutput(std::string());
    return true;
}

void EmbosserChannel::endDocument() {
    if (usbRoute) {
        closeOutput();
        openOutput(std::string());
        return;
    }
    // ETX has to go out while the page and document are still open. The printer itself stays open
    // for a following beginDocument.
    if (isDogMulti(printerType))
        writeBytes(1, "\x03");
    spooler.endPage();
    spooler.endDocument();
}

void EmbosserChannel::closeOutput() {
    open = false;
    if (usbRoute) {
        usb.close();
        return;
    }
    spooler.endPage();
    spooler.endDocument();
    spooler.closePrinter();
    waits.pause(kCloseSpoolPauseMs);
}

bool EmbosserChannel::write(const char* bytes, std::size_t count, std::size_t* written) {
    if (!usbRoute)
        return spooler.writePrinter(bytes, count, written);
    // The second wait makes the bytes count as taken only once the device is idle again; the
    // result is all or nothing.
    if (waitUsbIdle() && usbWrite(bytes, count) && waitUsbIdle()) {
        *written = count;
        return true;
    }
    cancelFlag = true;
    *written = 0;
    return false;
}

bool EmbosserChannel::writeBytes(std::size_t count, const char* bytes) {
    if (cancelFlag)
        return false;
    std::size_t written = count;
    write(bytes, count, &written);
    // The second test turns a cancel that arrived during the write into a failure, even when the
    // bytes were taken.
    return written == count && !cancelFlag;
}

bool EmbosserChannel::showUsbStatus(int status) {
    const unsigned style = kPromptButtonsRetryCancel | kPromptIconError | kPromptTaskModal | kPromptTopmost;
    return promptMessageW(usbStatusText(status), u"エラー", style, owner) == kPromptRetry;
}

bool EmbosserChannel::waitUsbIdle() {
    return untilUsbDone([this] { return usb.isBusy(); });
}

bool EmbosserChannel::usbWrite(const char* bytes, std::size_t count) {
    return untilUsbDone([this, bytes, count] { return usb.write(bytes, count); });
}
