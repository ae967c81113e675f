#include "legacy/brfiles/DevicePorts.h"

#include <gtest/gtest.h>

using namespace legacy;

namespace {

TEST(DevicePorts, SerialLine) {
    struct Case { const char* option; unsigned speed; int bits; int parity; bool check; int stop; };
    const Case cases[] = {
        {"-s9600n81", 9600, 8, 0, false, 0},
        {"-s4800e72", 4800, 7, 2, true, 2},
        {"-s2400o71", 2400, 7, 1, true, 0},
    };
    for (const Case& c : cases) {
        JobSettings s;
        parseOption(&s, c.option);
        SerialLine line = serialLineOf(s);
        EXPECT_EQ(line.speed, c.speed) << c.option;
        EXPECT_EQ(line.dataBits, c.bits) << c.option;
        EXPECT_EQ(line.parity, c.parity) << c.option;
        EXPECT_EQ(line.checkParity, c.check) << c.option;
        EXPECT_EQ(line.stopBits, c.stop) << c.option;
    }
    // Any other count of stop bits is one and a half.
    JobSettings odd;
    odd.stopBits = 3;
    EXPECT_EQ(serialLineOf(odd).stopBits, 1);
}

TEST(DevicePorts, ChoosePrinter) {
    EXPECT_EQ(choosePrinter({"Laser", "vorel Braille", "Generic / Text Only"}), 1);
    EXPECT_EQ(choosePrinter({"Laser", "Generic / Text Only", "VOREL x"}), 1);
    EXPECT_EQ(choosePrinter({"VORELX", "Generic / Text"}), -1);
    EXPECT_EQ(choosePrinter({}), -1);
}

TEST(DevicePorts, Names) {
    EXPECT_EQ(parallelPortName(2), "lpt2");
    EXPECT_EQ(serialPortName(0), "COM1");
    EXPECT_EQ(serialPortName(3), "COM4");
}

TEST(DevicePorts, NoPrinterToChoose) {
    // With no printer named, only a printer of the recognised names is
    // taken; the test machines have none.
    JobSettings s;
    s.outputType = PrinterOutput;
    EXPECT_EQ(openPrinterPort(s, "job 1"), nullptr);
}

} // namespace
