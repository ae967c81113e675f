#ifndef EDITOR_PRINT_TESTS_CHANNELFAKES_H
#define EDITOR_PRINT_TESTS_CHANNELFAKES_H

#include "editor/print/FupDevice.h"
#include "editor/print/PrintWaits.h"
#include "editor/print/RawSpooler.h"

#include <deque>
#include <string>
#include <vector>

// A spooler that lists the printers it is given, journals every call and
// keeps the bytes written; a call named in `failing` fails.
class FakeSpooler : public RawSpooler {
public:
    bool openPrinter(const std::string& name) override { return note("open " + name); }
    bool startDocument() override { return note("startDocument"); }
    bool startPage() override { return note("startPage"); }
    // A refused write reports zero bytes written and keeps none.
    bool writePrinter(const char* bytes, std::size_t count, std::size_t* written) override {
        const bool ok = note("write");
        *written = ok ? count : 0;
        if (ok)
            bytes_.append(bytes, count);
        return ok;
    }
    bool endPage() override { return note("endPage"); }
    bool endDocument() override { return note("endDocument"); }
    bool closePrinter() override { return note("close"); }
    // Adds to the caller's list, and does so even when told to fail. The two listing calls are not
    // journalled.
    bool localPrinters(std::vector<std::string>& names) override {
        names.insert(names.end(), local.begin(), local.end());
        return !failLocal;
    }
    bool printerConnections(std::vector<std::string>& names) override {
        names.insert(names.end(), connections.begin(), connections.end());
        return !failConnections;
    }

    std::vector<std::string> local, connections;
    bool failLocal = false, failConnections = false;
    std::vector<std::string> calls;
    std::vector<std::string> failing;
    std::string bytes_;

private:
    // The call is journalled before it can fail, so refused calls appear too. Names match by
    // prefix: "open" also stops "open Braille".
    bool note(const std::string& call) {
        calls.push_back(call);
        for (const std::string& f : failing)
            if (call.compare(0, f.size(), f) == 0)
                return false;
        return true;
    }
};

// A USB device that answers from a script (then 0) and keeps what it took.
class ScriptedFup : public FupDevice {
public:
    int open() override { return next("open"); }
    int close() override { return next("close"); }
    int isBusy() override { return next("busy"); }
    // Bytes are kept only on status 0, so a write repeated after a busy answer is not stored
    // twice.
    int write(const char* bytes, std::size_t count) override {
        const int status = next("write");
        if (status == 0)
            taken.append(bytes, count);
        return status;
    }
    std::deque<int> answers;
    std::vector<std::string> calls;
    std::string taken;

private:
    // One queue serves all four calls, so answers must be scripted in the order the calls will
    // come.
    int next(const char* call) {
        calls.push_back(call);
        if (answers.empty())
            return 0;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Counts the waits; `quitAfter` pumps end with the program told to quit.
class CountingWaits : public PrintWaits {
public:
    bool pumpMessages(unsigned ms) override {
        pumpedMs += ms;
        ++pumps;
        // With quitAfter 2 the third pump returns false; a negative value never quits.
        return quitAfter < 0 || pumps <= quitAfter;
    }
    void pause(unsigned ms) override { pausedMs += ms; }
    int pumps = 0;
    int quitAfter = -1;
    unsigned pumpedMs = 0, pausedMs = 0;
};

#endif
