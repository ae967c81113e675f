/*
 * Tests the channel that carries embosser bytes over either of two routes, the print spooler or a
 * USB device, and the list of printer names the user picks from. Fakes journal the calls, so most
 * tests compare the order of opening, writing and closing. On the USB route scripted status codes
 * also show when the channel waits, when it asks the user, and how a cancel stops the run. The
 * name list tests check where the USB entry appears and what a failed listing leaves.
 */
#include "editor/print/EmbosserChannel.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/PrinterNameList.h"
#include "editor/print/tests/ChannelFakes.h"
#include "editor/print/tests/PrintTestSupport.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

TEST(EmbosserChannel, SpoolerRouteOpensWritesAndCloses) {
    FakeSpooler spooler;
    ScriptedFup usb;
    CountingWaits waits;
    {
        // The inner scope destroys the channel before the calls are compared, so a second close
        // from its destructor would be noticed.
        EmbosserChannel channel(spooler, usb, waits);
        ASSERT_TRUE(channel.openOutput("Braille"));
        EXPECT_TRUE(channel.writeBytes(3, "abc"));
        channel.closeOutput();
        EXPECT_FALSE(channel.isOpen());
    }
    EXPECT_EQ((Calls{"open Braille", "startDocument", "startPage", "write", "endPage", "endDocument", "close"}),
              spooler.calls);
    EXPECT_EQ("abc", spooler.bytes_);
    // Exactly one pause, made when the spool job is closed.
    EXPECT_EQ(EmbosserChannel::kCloseSpoolPauseMs, waits.pausedMs);
    EXPECT_TRUE(usb.calls.empty());
}

// A run that stops half way (a set-up that could not be sent) still ends
// and closes its spool job when the channel goes.
TEST(EmbosserChannel, OpenOutputIsClosedOnEveryPath) {
    FakeSpooler spooler;
    ScriptedFup usb;
    CountingWaits waits;
    {
        EmbosserChannel channel(spooler, usb, waits);
        ASSERT_TRUE(channel.openOutput("Braille"));
        // Set after the open has succeeded, so that it is the set-up that fails and leaves a job
        // open.
        spooler.failing = {"write"};
        EmbosserStream stream(1, channel, EmbosserOptions());
        EXPECT_FALSE(stream.sendSetup(1, 18, 32, 10));
    }
    // Nobody called closeOutput here; the destructor produced these three calls.
    EXPECT_EQ((Calls{"endPage", "endDocument", "close"}), Calls(spooler.calls.end() - 3, spooler.calls.end()));
}

TEST(EmbosserChannel, PrinterThatCannotStartADocumentIsClosedAgain) {
    for (const char* failing : {"open", "startDocument", "startPage"}) {
        FakeSpooler spooler;
        spooler.failing = {failing};
        ScriptedFup usb;
        CountingWaits waits;
        {
            EmbosserChannel channel(spooler, usb, waits);
            EXPECT_FALSE(channel.openOutput("Braille")) << failing;
            EXPECT_FALSE(channel.isOpen());
        }
        // If the open itself fails there is nothing to close. If a later step fails, the printer
        // is already open and must be closed again.
        const bool opened = std::string(failing) != "open";
        EXPECT_EQ(opened, spooler.calls.back() == "close") << failing;
        // The pause belongs to closing a job that was started, so a failed start does not cost the
        // user any waiting.
        EXPECT_EQ(0u, waits.pausedMs);
    }
}

// Between the sides of a manual duplex print the document is ended and a
// new one begun; the DOG-Multi models end each document with ETX.
TEST(EmbosserChannel, DocumentsBetweenTheSides) {
    for (int id : {13, 18}) {
        FakeSpooler spooler;
        ScriptedFup usb;
        CountingWaits waits;
        EmbosserChannel channel(spooler, usb, waits);
        channel.setPrinterType(id);
        channel.openOutput("P");
        // Drops the calls made by the open, so that only the change of side is compared.
        spooler.calls.clear();
        channel.endDocument();
        EXPECT_TRUE(channel.beginDocument());
        const Calls expect = id == 18 ? Calls{"write", "endPage", "endDocument", "startDocument", "startPage"}
                                      : Calls{"endPage", "endDocument", "startDocument", "startPage"};
        EXPECT_EQ(expect, spooler.calls) << id;
        EXPECT_EQ(id == 18 ? "\x03" : "", spooler.bytes_);
    }
}

struct UsbRun {
    FakeSpooler spooler;
    ScriptedFup usb;
    CountingWaits waits;
    EmbosserChannel channel{spooler, usb, waits};
    // The route is chosen before openOutput, which then goes to the device and leaves the spooler
    // alone.
    UsbRun() { channel.setUsbRoute(true); }
};

TEST(EmbosserChannel, UsbWriteWaitsForTheDevice) {
    UsbRun r;
    // Two busy answers and a success make the three opens expected below.
    r.usb.answers = {4, 4, 0}; // open: busy twice
    ScriptedPrompt prompt;
    ASSERT_TRUE(r.channel.openOutput("ignored"));
    // Four busy checks use 4, 4, 4, 0; the first write gets 4 and is repeated, taking the 0; the
    // last 0 answers the check after the write.
    r.usb.answers = {4, 4, 4, 0, 4, 0, 0}; // busy thrice, idle; write busy once, taken; idle
    EXPECT_TRUE(r.channel.writeBytes(4, "ABCD"));
    EXPECT_EQ("ABCD", r.usb.taken);
    EXPECT_EQ((Calls{"open", "open", "open", "busy", "busy", "busy", "busy", "write", "write", "busy"}), r.usb.calls);
    // A wait between every two asks, and no message for a busy device.
    EXPECT_EQ(6, r.waits.pumps);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(r.spooler.calls.empty());
}

TEST(EmbosserChannel, UsbErrorsAskRetryOrCancel) {
    const unsigned style = kPromptButtonsRetryCancel | kPromptIconError | kPromptTaskModal | kPromptTopmost;
    // Status 4 is left out because it means busy, which is waited for without a question. Status 9
    // has an empty text and still asks.
    for (int status = 1; status <= 9; ++status) {
        if (status == 4)
            continue;
        UsbRun r;
        r.channel.setOwnerWindow(0x1234);
        ScriptedPrompt prompt({kPromptRetry});
        r.usb.answers = {status, 0}; // open fails once, the retry opens
        ASSERT_TRUE(r.channel.openOutput(""));
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ(usbStatusText(status), prompt.shown[0].text);
        EXPECT_EQ(u"エラー", prompt.shown[0].caption);
        EXPECT_EQ(style, prompt.shown[0].style);
        EXPECT_EQ(0x1234u, prompt.shown[0].owner);
        EXPECT_EQ(2u, r.usb.calls.size());
    }
    EXPECT_EQ(u"プリンターエラー：プリンターが見つかりません", usbStatusText(1));
    EXPECT_EQ(u"プリンターエラー：不明なエラーが発生しました", usbStatusText(8));
    EXPECT_EQ(u"", usbStatusText(9));
    EXPECT_EQ(u"", usbStatusText(-1));
}

// Cancel at an error fails the write and the run: nothing more is sent and
// the device is not asked again.
TEST(EmbosserChannel, CancelledWriteEndsTheRun) {
    UsbRun r;
    ScriptedPrompt prompt({kPromptCancel});
    // The answers go to the open, the busy check and the write in turn.
    r.usb.answers = {0, 0, 7}; // open, idle, write fails
    ASSERT_TRUE(r.channel.openOutput(""));
    EXPECT_FALSE(r.channel.writeBytes(2, "AB"));
    EXPECT_TRUE(r.channel.isCancelled());
    // The count is kept to show that the second write is refused by the cancel alone, without a
    // call to the device.
    const std::size_t asked = r.usb.calls.size();
    EXPECT_FALSE(r.channel.writeBytes(2, "CD"));
    EXPECT_EQ(asked, r.usb.calls.size());
    EXPECT_EQ(1u, prompt.shown.size());
    EXPECT_EQ("", r.usb.taken);
    // The stream's step fails with it.
    EmbosserStream stream(21, r.channel, EmbosserOptions());
    // The cancel is still set, so the set-up fails on its first bytes.
    EXPECT_FALSE(stream.sendSetup(1, 18, 32, 0));
}

// A cancel from elsewhere (the progress window closed) ends a busy wait.
TEST(EmbosserChannel, CancelFromOutsideEndsTheWait) {
    UsbRun r;
    r.usb.answers = {0};
    ASSERT_TRUE(r.channel.openOutput(""));
    r.channel.cancel();
    r.usb.answers = {4, 4, 4};
    EXPECT_FALSE(r.channel.writeBytes(1, "A"));
    // The only call is the earlier open: the cancel is looked at before the device is asked.
    EXPECT_EQ(1u, r.usb.calls.size());
    r.channel.clearCancel();
    // The three busy answers are still queued. This write waits them out and then gets 0 from the
    // empty script.
    EXPECT_TRUE(r.channel.writeBytes(1, "A"));
}

// Told to quit while it waits for a busy device, the channel gives up.
TEST(EmbosserChannel, QuitWhileWaitingEndsTheWait) {
    UsbRun r;
    // Pumps one and two carry on and the third reports the quit, hence three opens and three
    // pumps. The hundred busy answers only make sure that the script does not run out first.
    r.waits.quitAfter = 2;
    r.usb.answers = std::deque<int>(100, 4);
    EXPECT_FALSE(r.channel.openOutput(""));
    EXPECT_EQ(3, r.waits.pumps);
    EXPECT_EQ(3u, r.usb.calls.size());
    // Quitting leaves the channel cancelled, so later writes are refused as well.
    EXPECT_TRUE(r.channel.isCancelled());
}

TEST(EmbosserChannel, UsbDocumentsReopenTheDevice) {
    UsbRun r;
    ASSERT_TRUE(r.channel.openOutput(""));
    r.usb.calls.clear();
    r.channel.endDocument();
    EXPECT_TRUE(r.channel.beginDocument());
    // Over USB the change of document closes and reopens the device twice, and the final
    // closeOutput closes it once more.
    EXPECT_EQ((Calls{"close", "open", "close", "open"}), r.usb.calls);
    r.usb.calls.clear();
    r.channel.closeOutput();
    EXPECT_EQ((Calls{"close"}), r.usb.calls);
    // The closing pause applies to the spooler route only.
    EXPECT_EQ(0u, r.waits.pausedMs);
}

TEST(PrinterNameList, LocalPrintersConnectionsAndTheUsbEntry) {
    FakeSpooler spooler;
    spooler.local = {"Printer 1", "Printer 2"};
    PrinterNameList list;
    list.buildPrinterNameList(spooler, 21);
    ASSERT_EQ(3u, list.printerNameCount());
    EXPECT_EQ("Printer 1", list.printerNameAt(0));
    // The USB entry comes last, after the two local printers; an index beyond it gives an empty
    // name.
    EXPECT_EQ("USB Interface", list.printerNameAt(2));
    EXPECT_EQ("", list.printerNameAt(3));
    EXPECT_TRUE(isUsbPortSelected(spooler, 21, 2));
    EXPECT_FALSE(isUsbPortSelected(spooler, 21, 0));
    EXPECT_FALSE(isUsbPortSelected(spooler, 21, 1));
    EXPECT_FALSE(isUsbPortSelected(spooler, 21, 3));

    spooler.connections = {"\\\\server\\Braille"};
    list.buildPrinterNameList(spooler, 23);
    EXPECT_EQ(4u, list.printerNameCount());
    // Connections are placed after the local printers and before the USB entry, which moves to
    // index 3.
    EXPECT_EQ("\\\\server\\Braille", list.printerNameAt(2));
    // Other models get no USB entry, whatever the port says.
    list.buildPrinterNameList(spooler, 13);
    // Building again replaces the old list: two local printers and one connection, not added to
    // the four from before.
    EXPECT_EQ(3u, list.printerNameCount());
    EXPECT_FALSE(isUsbPortSelected(spooler, 13, 2));
    // Mind the argument order: getPrinterName takes the index before the model, isUsbPortSelected
    // the model before the index.
    EXPECT_EQ("", getPrinterName(spooler, 3, 13));
    EXPECT_EQ("Printer 2", getPrinterName(spooler, 1, 13));
}

TEST(PrinterNameList, FailedListings) {
    FakeSpooler spooler;
    spooler.local = {"Printer 1"};
    spooler.failConnections = true;
    PrinterNameList list;
    list.buildPrinterNameList(spooler, 21);
    // When the connections cannot be listed, the local names stay but the USB entry is not added,
    // even for model 21.
    EXPECT_EQ(1u, list.printerNameCount());
    EXPECT_FALSE(isUsbPortSelected(spooler, 21, 0));
    spooler.failLocal = true;
    list.buildPrinterNameList(spooler, 21);
    // The fake hands over its name even when it fails, so a count of 0 shows that names from a
    // failed local listing are not kept.
    EXPECT_EQ(0u, list.printerNameCount());
    EXPECT_FALSE(isUsbPortSelected(spooler, 21, 0));
    EXPECT_EQ("", getPrinterName(spooler, 0, 21));
}

} // namespace
