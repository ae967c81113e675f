#ifndef EDITOR_APP_REMOTE_PIPE_H
#define EDITOR_APP_REMOTE_PIPE_H

#include "editor/app/remote/PipeLine.h"

#include <deque>
#include <memory>
#include <string>

// The client end of the remote pipe, as the editor's second start and the
// Explorer extension use it: open, send the command, send the files, close.
class Pipe {
public:
    explicit Pipe(std::u16string pipeName = kVorelPipeName);
    ~Pipe();

    // False when no server instance waits (the caller may try again).
    bool open();
    // The command word of `code`, the integer and the string, each as its
    // own write; false at the first failed write or for a code outside the
    // word table.
    bool sendCmd(int code, const std::u16string& text, int number);
    // Sends the paths from the front, each removed once sent; on a failed
    // write that path is dropped too, the rest stay, and the answer is false.
    bool sendFileList(std::deque<std::u16string>* paths);
    // True when nothing was open or the close worked.
    bool close();

    // Sends raw bytes as one field; for tests of malformed records.
    bool sendRaw(const std::string& bytes);

private:
    std::u16string name;
    std::unique_ptr<PipeLine> line;
};

#endif
