// Any bytes as a dictionary source: the line reader and the packing must
// stay inside their buffers and their index, and the result must be whole
// blocks after the header.

#include "tools/userdic/compiler/DicBlockPacker.h"
#include "tools/userdic/compiler/DicCompiler.h"
#include "tools/userdic/compiler/DicFormat.h"
#include "tools/userdic/compiler/OrgLineReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* source = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (size == 0 || !source)
        return 0;
    std::FILE* result = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    if (!result || !messages)
        std::abort();
    std::unique_ptr<userdic::OrgSource> reader(new userdic::OrgSource(source));
    if (!userdic::openDicFile(result) || userdic::packDicBlocks(messages, *reader, result) != 0)
        std::abort();
    long length = std::ftell(result);
    if (length < 0 || (length - userdic::kFileHeaderSize) % userdic::kBlockSize != 0 ||
        length == static_cast<long>(userdic::kFileHeaderSize))
        std::abort();
    std::fclose(source);
    std::fclose(result);
    std::fclose(messages);
    return 0;
}
