#ifndef EDITOR_MODEL_FILES_SEAMFILEFLOW_H
#define EDITOR_MODEL_FILES_SEAMFILEFLOW_H

#include "editor/model/files/FileSystem.h"

#include "kbl/base/Flow.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// An output flow of bytes into a file opened through the file system seam,
// so that the model's writers take the same paths as every other file
// operation. Writes are gathered in a block; a failed write of the file
// raises the foundation library's output error.
class SeamFileOFlow : public KBL::OFlow {
public:
    SeamFileOFlow();
    ~SeamFileOFlow() override;
    SeamFileOFlow(const SeamFileOFlow&) = delete;
    SeamFileOFlow& operator=(const SeamFileOFlow&) = delete;

    // Creates the file anew.
    bool open(const PathString& path);
    // Writes what is gathered and closes; false when any write or the close
    // failed.
    bool close() override;
    bool rewind() override { return false; }
    bool isAtStart() override { return written == 0 && used == 0; }
    void flush() override;
    void put(char c) override;
    void write(unsigned count, const char* units, unsigned* done) override;

private:
    void drain();

    FileSystem::File file;
    char* block;
    unsigned used = 0;
    unsigned long long written = 0;
    bool failed = false;
};

// Writes a file by way of a new temporary file beside it that then takes its
// place in one step: `write` fills the flow and answers whether it
// succeeded. On any failure the target is as it was and the temporary file
// is gone. Write errors of the flow (the foundation library's output and
// tree errors) count as failures.
bool replaceFileWith(const PathString& path, const std::function<bool(SeamFileOFlow&)>& write);

// The whole file through the seam; false when it cannot be read.
bool readWholeFile(const PathString& path, std::string* out);
// The same into a block that is never filled before the read, with a 0 byte
// after the *length bytes of the file (as the XML reader needs).
bool readWholeFile(const PathString& path, std::unique_ptr<char[]>* out, size_t* length);

#endif
