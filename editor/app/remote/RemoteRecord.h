#ifndef EDITOR_APP_REMOTE_REMOTERECORD_H
#define EDITOR_APP_REMOTE_REMOTERECORD_H

#include "editor/app/remote/RemoteCommandJob.h"

#include <cstddef>
#include <string>
#include <vector>

// The command record of the remote pipe. A client sends, each as a write of
// its own on one connection: the command word (UTF-16 with its
// terminator), the integer argument (4 bytes, little-endian), the string
// argument (UTF-16 with its terminator) and zero or more file paths (UTF-16
// with their terminators); closing the connection ends the paths.
//
// The pipe keeps each write apart as one field, and every field is checked
// whole: a text must end in its terminator with nothing after it and
// nothing inside it, the integer must be exactly its 4 bytes, and no field
// may exceed its limit. A record that breaks any rule gives no job.

constexpr std::size_t kRemoteWordLimit = 512;     // bytes, terminator included
constexpr std::size_t kRemoteIntegerLimit = 512;  // the largest read the integer gets
constexpr std::size_t kRemoteTextLimit = 32768;   // string argument and each path
// More paths than anyone selects at once; a record past it is refused
// whole rather than cut, so that no file is silently left out.
constexpr std::size_t kRemotePathLimit = 4096;

// The writes of one record, each field's bytes; the code must be in the
// word table (null word: no fields).
std::vector<std::string> encodeRemoteRecord(int code, const std::u16string& text, int number,
                                            const std::vector<std::u16string>& paths);
// One text field: its UTF-16 units, little-endian, with the terminator.
std::string encodeRemoteText(const std::u16string& text);

// Reads one record field by field, as the server receives it.
class RemoteRecordReader {
public:
    enum Status { Accepted, Refused };

    // One field of `size` bytes; `cut` when the sender's write was longer
    // than the bytes given. Refused once any field broke a rule; later
    // fields are then refused too.
    Status addField(const void* data, std::size_t size, bool cut);
    // The record is complete when the connection ends: true with the job
    // when all required fields came and none broke a rule.
    bool finish(RemoteCommandJob* job) const;
    // The field that comes next: 0 the word, 1 the integer, 2 the string,
    // 3 and on the paths.
    std::size_t fieldsRead() const { return fields; }
    // The code of the word, once it was read.
    int code() const { return job.code; }

private:
    bool readText(const void* data, std::size_t size, std::size_t limit, std::u16string* text);

    RemoteCommandJob job;
    std::size_t fields = 0;
    bool refused = false;
};

#endif
