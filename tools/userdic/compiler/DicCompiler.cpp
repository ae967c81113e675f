/*
 * Runs a whole compilation: opens the files, writes the fixed header, lets packDicBlocks append
 * the blocks, and keeps the result only if every write and the final close succeeded.
 */
#include "tools/userdic/compiler/DicCompiler.h"

#include "tools/userdic/compiler/CompilerFiles.h"
#include "tools/userdic/compiler/DicBlockPacker.h"
#include "tools/userdic/compiler/DicFormat.h"
#include "tools/userdic/compiler/OrgLineReader.h"

#include <cstring>
#include <memory>

namespace userdic {

namespace {

// The text that opens every compiled dictionary; it names its writer.
const char kFileText[] = "Vorel user braille dictionary, compiled by vrnudic";

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool openDicFile(std::FILE* result) {
    char head[kFileHeaderSize];
    std::memset(head, ' ', kFileTextSize);
    // Copied without its terminating zero, so blanks fill the rest of the text area.
    std::memcpy(head, kFileText, sizeof kFileText - 1);
    head[kFileTextSize] = 0;
    head[kFileTextSize + 1] = static_cast<char>(kFileHeaderEnd);
    return std::fwrite(head, 1, sizeof head, result) == sizeof head;
}

int compilerMain(const std::vector<std::u16string>& args) {
    if (args.size() < 2)
        return kCompiled;
    // The base path is taken at any length; the file system refuses what it
    // cannot name.
    const std::u16string& base = args[1];
    File messages;
    if (args.size() >= 3) {
        messages.reset(createForWriting(args[2]));
        if (!messages)
            return kCompileFailed;
    }
    // Opened before the result is created, so a missing source leaves an earlier .dic as it was.
    File source(openForReading(base + u".org"));
    if (!source)
        return kCompileFailed;
    const std::u16string resultPath = base + u".dic";
    File result(createForWriting(resultPath));
    if (!result)
        return kCompileFailed;

    std::unique_ptr<OrgSource> reader(new OrgSource(source.get()));
    bool written = openDicFile(result.get()) && packDicBlocks(messages.get(), *reader, result.get()) == 0;
    // The close comes first in the condition so that it runs even after a failed write; it also
    // flushes buffered bytes and can fail itself. Releasing the pointer prevents a second close,
    // and Windows needs the file closed before it can be removed.
    written = std::fclose(result.release()) == 0 && written;
    if (!written) {
        removeFile(resultPath);
        return kCompileFailed;
    }
    return kCompiled;
}

} // namespace userdic
