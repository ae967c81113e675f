/*
 * Opens a parallel or serial device by its /dev name and wraps the descriptor in a sink that owns
 * it from then on. Both openers return null when opening fails; the serial one also closes the
 * descriptor and returns null when the line settings cannot be read or set.
 */
#include "legacy/brfiles/DevicePorts.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace legacy {

namespace {

// A device opened as a file.
class DeviceSink : public OutputSink {
public:
    explicit DeviceSink(int fd) : fd(fd) {}
    ~DeviceSink() override { close(); }
    bool write(const char* data, size_t length) override {
        // The system may take fewer bytes than offered, so the rest is offered again until nothing
        // is left.
        while (length > 0) {
            ssize_t done = ::write(fd, data, length);
            if (done <= 0)
                return false;
            data += done;
            length -= static_cast<size_t>(done);
        }
        return true;
    }
    bool close() override {
        // A descriptor of -1 marks the sink as closed, so the destructor does nothing after an
        // explicit close.
        if (fd < 0)
            return true;
        bool ok = ::close(fd) == 0;
        fd = -1;
        return ok;
    }

private:
    int fd;
};

speed_t speedOf(unsigned speed) {
    switch (speed) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    }
    // A speed not listed above runs at 9600.
    return B9600;
}

} // namespace

// The parallel ports are the printer devices; there is no spooler here.
std::unique_ptr<OutputSink> openPrinterPort(const JobSettings& settings, const std::string&) {
    if (settings.printerPort < 1 || settings.printerPort > 3)
        return nullptr;
    // Ports count from 1 and devices from 0, so port 1 is /dev/lp0.
    std::string device = "/dev/lp" + std::to_string(settings.printerPort - 1);
    int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<OutputSink>(new DeviceSink(fd));
}

std::unique_ptr<OutputSink> openSerialPort(const JobSettings& settings) {
    std::string device = "/dev/ttyS" + std::to_string(settings.serialIndex);
    // Not waiting for a carrier that an embosser never raises.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    const SerialLine line = serialLineOf(settings);
    termios t;
    if (tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return nullptr;
    }
    cfmakeraw(&t);
    cfsetispeed(&t, speedOf(line.speed));
    cfsetospeed(&t, speedOf(line.speed));
    // CSIZE is a mask of several bits, so the old size must be cleared before CS7 or CS8 is set.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= (line.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    if (line.parity != NoParity)
        t.c_cflag |= PARENB | (line.parity == OddParity ? PARODD : 0);
    if (line.stopBits != 0)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // An XOFF from the device pauses our output; with IXOFF clear we send none ourselves.
    t.c_iflag |= IXON;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Blocking again, since DeviceSink::write takes the EAGAIN of a full non-blocking queue for a
    // failure.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<OutputSink>(new DeviceSink(fd));
}

} // namespace legacy
