/*
 * Moves whole files between disk and a string, telling a failed open from a failure later on.
 */
#include "editor/braille/FileBytes.h"

#include "editor/model/files/FileSystem.h"

FileBytesResult readFileBytes(const PathString& path, std::string* bytes) {
    bytes->clear();
    FileSystem::File file;
    if (!file.openForReading(path))
        return FileBytesResult::CannotOpen;
    char chunk[65536];
    for (;;) {
        unsigned got = 0;
        // Chunks read before a failure stay in the string, so its content counts only with Done.
        if (!file.read(chunk, sizeof chunk, &got))
            return FileBytesResult::Failed;
        if (got == 0)
            break;
        bytes->append(chunk, got);
    }
    return FileBytesResult::Done;
}

FileBytesResult writeFileBytes(const PathString& path, const std::string& bytes) {
    FileSystem::File file;
    if (!file.createForWriting(path))
        return FileBytesResult::CannotOpen;
    bool ok = file.write(bytes.data(), static_cast<unsigned>(bytes.size()));
    // close() stands first so that it runs even after a failed write; its own failure also spoils
    // the result.
    ok = file.close() && ok;
    return ok ? FileBytesResult::Done : FileBytesResult::Failed;
}
