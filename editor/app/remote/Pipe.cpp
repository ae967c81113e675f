/*
 * Sends remote commands as a client over a PipeLine that exists only between a successful open()
 * and close(). All sending ends in sendRaw(), which fails while there is no line.
 */
#include "editor/app/remote/Pipe.h"

#include "editor/app/remote/RemoteCommandWords.h"
#include "editor/app/remote/RemoteRecord.h"

Pipe::Pipe(std::u16string pipeName) : name(std::move(pipeName)) {}

Pipe::~Pipe() { close(); }

bool Pipe::open() {
    close();
    line = newSystemPipe(name);
    if (line->open()) return true;
    line.reset();
    return false;
}

bool Pipe::sendRaw(const std::string& bytes) { return line && line->write(bytes.data(), bytes.size()); }

bool Pipe::sendCmd(int code, const std::u16string& text, int number) {
    // Refused before anything is written, so an unknown code leaves no partial record in the pipe.
    if (!remoteCommandWord(code)) return false;
    for (const std::string& field : encodeRemoteRecord(code, text, number, {}))
        if (!sendRaw(field)) return false;
    return true;
}

bool Pipe::sendFileList(std::deque<std::u16string>* paths) {
    while (!paths->empty()) {
        std::string field = encodeRemoteText(paths->front());
        paths->pop_front();
        if (!sendRaw(field)) return false;
    }
    return true;
}

bool Pipe::close() {
    if (!line) return true;
    bool ok = line->close();
    line.reset();
    return ok;
}
