// libFuzzer target of the whole reading path: the bytes are a document in
// any encoding, read through XMLReader::parseDocument from a memory flow
// (encoding detection, conversion to code page 932, parsing). A tree that
// is accepted is written back with the XML writer, and that text must parse
// again: a tree the library cannot read back after writing it is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kbl/base/Conversion.h"
#include "kbl/base/DOMImplementation.h"
#include "kbl/base/Document.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/TextWriter.h"
#include "kbl/base/XMLReader.h"

namespace {

// The options every caller of the editor passes.
const unsigned kOptions = 0x64;

KBL::Document* read(const void* bytes, size_t size, KBL::TextWriter<char>* log)
{
    KBL::FixedMemIFlow in(bytes, static_cast<unsigned>(size));
    KBL::DOMImplementation impl;
    return KBL::XMLReader::parseDocument(&in, nullptr, &impl, nullptr, log, kOptions);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KBL::encodingModuleHook(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Syntax errors are expected by the thousand; their lines go nowhere.
    KBL::NullOFlow discard;
    KBL::TextWriter<char> log(&discard);
    KBL::Document* doc = read(data, size, &log);
    if (!doc)
        return 0;
    KBL::MemOFlow written(64);
    doc->writeTo(&written);
    delete doc;
    KBL::Document* again = read(written.data(), written.size(), &log);
    if (!again) {
        std::fprintf(stderr, "the written tree did not parse again:\n%.*s\n", static_cast<int>(written.size()),
                     reinterpret_cast<const char*>(written.data()));
        std::abort();
    }
    delete again;
    return 0;
}
