// Any bytes as a braille file of each type the legacy tools read, every
// line read back into kana and converted between LD2 and LD3: nothing may
// read or write out of bounds, whatever the file holds.

#include "legacy/brfiles/BackTranslator.h"
#include "legacy/brfiles/BrailleFileReader.h"
#include "legacy/brfiles/DyxFiles.h"
#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/LdConversion.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    legacy::BackTranslator reader;
    for (int type : {legacy::StandardBraille, legacy::BaseFile, legacy::Ld2File, legacy::BetFile, legacy::BesFile}) {
        legacy::BrailleFileHeader header;
        legacy::readHeader(bytes, type, &header);
        legacy::BrailleFileReader r;
        r.load(bytes, type, 1 + (size % 30));
        std::string line;
        for (int n = 0; n < 10000 && r.readLine(&line) != legacy::BrailleFileReader::End; ++n)
            reader.brailleToKana(&line);
    }
    std::string out;
    legacy::dyxToBes(bytes, &out, {2026, 1, 1});
    legacy::assembleDyx(bytes, bytes, legacy::DyxAssembly(), &out);
    for (bool toLd3 : {true, false}) {
        std::FILE* in = std::tmpfile();
        std::FILE* result = std::tmpfile();
        if (!in || !result) {
            if (in)
                std::fclose(in);
            if (result)
                std::fclose(result);
            continue;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), in);
        std::rewind(in);
        if (toLd3)
            legacy::convertLd2ToLd3(in, result);
        else
            legacy::convertLd3ToLd2(in, result);
    }
    return 0;
}
