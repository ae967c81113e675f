// Reads fuzzed bytes as the fields of one remote record. The input is cut
// into fields by a length byte before each (its top bit marks a field the
// pipe cut short). Any crash or over-read is a finding; a refused record is
// fine. A record that is taken must encode back to the same fields.

#include "editor/app/remote/RemoteRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RemoteRecordReader reader;
    std::vector<std::string> fields;
    bool cutAny = false;
    std::size_t i = 0;
    while (i < size) {
        std::size_t length = data[i] & 0x7F;
        bool cut = (data[i] & 0x80) != 0;
        ++i;
        if (length > size - i) length = size - i;
        // Each field in a buffer of its own size, so that any read past it
        // is seen.
        std::vector<std::uint8_t> field(data + i, data + i + length);
        reader.addField(field.data(), field.size(), cut);
        fields.emplace_back(reinterpret_cast<const char*>(data + i), length);
        cutAny = cutAny || cut;
        i += length;
    }
    RemoteCommandJob job;
    if (reader.finish(&job)) {
        if (cutAny) __builtin_trap();
        std::vector<std::u16string> paths(job.paths.begin(), job.paths.end());
        if (encodeRemoteRecord(job.code, job.templateArgument, job.intArgument, paths) != fields) __builtin_trap();
    }
    return 0;
}
