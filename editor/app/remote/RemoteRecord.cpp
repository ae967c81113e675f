/*
 * Turns a command into the byte fields of one record and back. The encoder writes the fields in a
 * fixed order, and the reader tells them apart only by their position: addField() picks its check
 * from how many fields came before and fills the job as it goes. finish() hands that job out once
 * the connection has ended.
 */
#include "editor/app/remote/RemoteRecord.h"

#include "editor/app/remote/RemoteCommandWords.h"

#include <cstdint>

std::string encodeRemoteText(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(2 * (text.size() + 1));
    for (char16_t unit : text) {
        // Low byte first whatever the machine's own byte order: U+70B9 gives B9 70.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

std::vector<std::string> encodeRemoteRecord(int code, const std::u16string& text, int number,
                                            const std::vector<std::u16string>& paths) {
    std::vector<std::string> fields;
    const char16_t* word = remoteCommandWord(code);
    if (!word) return fields;
    fields.push_back(encodeRemoteText(word));
    // Shifting an unsigned copy keeps negative numbers well defined: -2 becomes FFFFFFFE and is
    // written FE FF FF FF.
    std::uint32_t n = static_cast<std::uint32_t>(number);
    std::string integer;
    for (int i = 0; i < 4; ++i) integer.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    fields.push_back(integer);
    fields.push_back(encodeRemoteText(text));
    for (const std::u16string& path : paths) fields.push_back(encodeRemoteText(path));
    return fields;
}

bool RemoteRecordReader::readText(const void* data, std::size_t size, std::size_t limit,
                                  std::u16string* text) {
    if (size > limit || size < 2 || size % 2 != 0) return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::size_t units = size / 2;
    text->clear();
    for (std::size_t i = 0; i < units; ++i) {
        char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        // The terminator must be the field's last unit: a field that carries
        // more after it is two writes run together, or garbage.
        if (unit == 0) return i + 1 == units;
        text->push_back(unit);
    }
    return false; // no terminator: never read past the bytes received
}

RemoteRecordReader::Status RemoteRecordReader::addField(const void* data, std::size_t size, bool cut) {
    // The flag sticks, because after a bad field the position no longer tells what the next one
    // is.
    if (refused || cut) {
        refused = true;
        return Refused;
    }
    bool ok = false;
    std::u16string text;
    if (fields == 0) {
        ok = readText(data, size, kRemoteWordLimit, &text);
        if (ok) {
            job.code = remoteCommandCode(text.data(), text.size());
            ok = job.code != kRemoteUnknown;
        }
    } else if (fields == 1) {
        ok = size == 4;
        if (ok) {
            const unsigned char* b = static_cast<const unsigned char*>(data);
            // b[3] is widened before the shift: as a promoted int, a top byte of 80 hex or more
            // would overflow into the sign bit.
            std::uint32_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
            job.intArgument = static_cast<std::int32_t>(n);
        }
    } else if (fields == 2) {
        ok = readText(data, size, kRemoteTextLimit, &job.templateArgument);
    } else {
        // The count is tested before the path is added, so path 4096 is taken and path 4097
        // refuses the record.
        ok = job.paths.size() < kRemotePathLimit && readText(data, size, kRemoteTextLimit, &text);
        if (ok) job.paths.push_back(text);
    }
    ++fields;
    if (!ok) refused = true;
    return ok ? Accepted : Refused;
}

bool RemoteRecordReader::finish(RemoteCommandJob* out) const {
    // Paths may be none, but word, integer and string must have come. On false, *out stays as it
    // was.
    if (refused || fields < 3) return false;
    *out = job;
    return true;
}
