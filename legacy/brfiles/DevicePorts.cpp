/*
 * Derives serial line settings and port names from the job's values and picks a default printer by
 * its name; no device is opened here.
 */
#include "legacy/brfiles/DevicePorts.h"

namespace legacy {

SerialLine serialLineOf(const JobSettings& s) {
    SerialLine line;
    line.speed = s.serialSpeed > 0 ? static_cast<unsigned>(s.serialSpeed) : 9600;
    line.dataBits = s.dataBits;
    line.parity = s.parity;
    line.checkParity = s.parity == OddParity || s.parity == EvenParity;
    // One stop bit is coded 0 and two are coded 2; other values give 1.
    line.stopBits = s.stopBits == 1 ? 0 : s.stopBits == 2 ? 2 : 1;
    return line;
}

int choosePrinter(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        bool vorel = n.size() >= 6;
        // The size test keeps n[k] in range, and the blank after the word must match too.
        for (size_t k = 0; k < 6 && vorel; ++k) {
            char c = n[k];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            vorel = c == "VOREL "[k];
        }
        if (vorel || n == "Generic / Text Only")
            return static_cast<int>(i);
    }
    return -1;
}

std::string parallelPortName(int port) { return "lpt" + std::to_string(port); }
// The serial index counts from 0, so 0 gives "COM1".
std::string serialPortName(int index) { return "COM" + std::to_string(index + 1); }

} // namespace legacy
