// libFuzzer target of the XML parser. The first byte chooses the option bits
// (each of its eight bits switches one parse option), the rest is the
// document text as the bottom source.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kbl/base/Document.h"
#include "kbl/base/XMLParser.h"

namespace {

const unsigned kOptionBits[8] = {0x0002, 0x0004, 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every failed parse prints a line; the fuzzer's own report stays readable.
    std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    unsigned options = 0x0060;
    for (int bit = 0; bit < 8; ++bit)
        if (data[0] & (1u << bit))
            options |= kOptionBits[bit];
    KBL::XMLParser parser(nullptr, nullptr, nullptr, options);
    parser.getSources()->append(new KBL::XMLParserSrcUnit(
        "fuzz", reinterpret_cast<const char*>(data + 1), static_cast<unsigned>(size - 1)));
    parser.parse();
    // The parser never deletes the document it made, whatever the outcome.
    delete parser.getDocument();
    return 0;
}
