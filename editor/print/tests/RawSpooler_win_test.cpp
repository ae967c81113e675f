// The spooler route through the Windows spooler to a CUPS queue whose
// device is a file. scripts/tests.d/cups-spooler.sh starts CUPS with that
// queue and names it and its file here; without them these tests skip.

#include "editor/print/EmbosserChannel.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/FupDevice.h"
#include "editor/print/PrintWaits.h"
#include "editor/print/PrinterNameList.h"
#include "editor/print/RawSpooler.h"
#include "editor/print/tests/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

struct CupsQueue {
    std::string name;   // the queue, as Windows lists it
    std::string output; // its device file, as a Windows path
};

bool cupsQueue(CupsQueue* q) {
    const char* name = std::getenv("VOREL_CUPS_QUEUE");
    const char* output = std::getenv("VOREL_CUPS_OUTPUT");
    if (name == nullptr || output == nullptr)
        return false;
    q->name = name;
    q->output = std::string("Z:") + output;
    std::replace(q->output.begin(), q->output.end(), '/', '\\');
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CupsSpooler, QueueIsListedBeforeTheUsbEntry) {
    CupsQueue q;
    if (!cupsQueue(&q))
        GTEST_SKIP() << "no CUPS queue: run scripts/tests.d/cups-spooler.sh";
    std::unique_ptr<RawSpooler> spooler = makePlatformSpooler();
    PrinterNameList list;
    list.buildPrinterNameList(*spooler, 21);
    ASSERT_GE(list.printerNameCount(), 2u);
    bool found = false;
    for (std::size_t i = 0; i + 1 < list.printerNameCount(); ++i)
        found = found || list.printerNameAt(i) == q.name;
    EXPECT_TRUE(found) << q.name;
    EXPECT_EQ("USB Interface", list.printerNameAt(list.printerNameCount() - 1));
    EXPECT_TRUE(isUsbPortSelected(*spooler, 21, static_cast<int>(list.printerNameCount() - 1)));
    list.buildPrinterNameList(*spooler, 18);
    EXPECT_NE("USB Interface", list.printerNameAt(list.printerNameCount() - 1));
}

// A DOG-Multi job of two pages: NUL, ESC, ETX and the form feed between
// the pages must all reach the device as they were sent.
TEST(CupsSpooler, RawJobReachesTheDeviceUnchanged) {
    CupsQueue q;
    if (!cupsQueue(&q))
        GTEST_SKIP() << "no CUPS queue: run scripts/tests.d/cups-spooler.sh";
    DeleteFileA(q.output.c_str());
    std::unique_ptr<RawSpooler> spooler = makePlatformSpooler();
    std::unique_ptr<FupDevice> usb = makePlatformFupDevice();
    {
        EmbosserChannel channel(*spooler, *usb, platformPrintWaits());
        channel.setPrinterType(18);
        ASSERT_TRUE(channel.openOutput(q.name));
        EmbosserStream stream(18, channel, EmbosserOptions());
        stream.run().pageCount = 2;
        ASSERT_TRUE(stream.sendSetup(1, 18, 32, 0));
        stream.run().lineCounter = 1;
        stream.putLine("AB\r\n", nullptr, 18);
        stream.run().lineCounter = 2;
        stream.putLine("C\r\n", nullptr, 18);
        ASSERT_TRUE(stream.endPage(false));
        stream.run().lineCounter = 1;
        stream.putLine("D\r\n", nullptr, 18);
        ASSERT_TRUE(stream.sendJobEnd());
        channel.closeOutput();
    }
    const std::string expect =
        fromTokens("SOH <18> NUL ESC ESC C <20> ESC ESC I <02> ESC ESC H <50> ESC ESC B STX ESC ESC V <64> "
                   "ESC ESC M NUL STX SOH <02> <04> A B CR LF <03> C CR LF FF STX SOH SOH <03> D CR LF ETX");
    // CUPS writes the device file when its job has run.
    std::string got;
    for (int i = 0; i < 300 && got.size() < expect.size(); ++i) {
        Sleep(100);
        got = readFile(q.output);
    }
    Sleep(200);
    EXPECT_EQ(hexBytes(expect), hexBytes(readFile(q.output)));
}

} // namespace
