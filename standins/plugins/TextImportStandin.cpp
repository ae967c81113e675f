// A stand-in text-import plug-in. Built twice: as lorvat (two filters, the
// first with two extensions) and as lorwen (three filters). Its "documents"
// are any files: extraction writes a Shift_JIS text file holding a heading
// line and then the source's bytes unchanged. A source whose first bytes
// are "ERROR" is refused with error code 7, so that the host's error path
// is exercised; code 9 has no message at all.
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include "kbl/posix/PosixPath.h"
#endif

#ifdef _WIN32
#define TEPI_API extern "C" __declspec(dllexport)
#else
#define TEPI_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

#ifdef STANDIN_LORWEN
// "Lorwen A (*.lwa)" ... the second pattern list names three extensions, of
// which the host looks at the first two only.
const char16_t kFilters[] =
    u"Lorwen A (*.lwa)\0*.lwa\0"
    u"Lorwen B (*.lwb *.lwc *.lwd)\0*.lwb;*.lwc;*.lwd\0"
    u"Lorwen C (*.lwe)\0*.lwe\0";
// "ロウェン" in Shift_JIS.
const char kHeading[] = "\x83\x8D\x83\x45\x83\x46\x83\x93\r\n";
#else
const char16_t kFilters[] =
    u"Lorvat Word (*.doc *.rtf)\0*.doc;*.rtf\0"
    u"Lorvat Plain (*.lvt)\0*.lvt\0";
// "ロヴァト" in Shift_JIS.
const char kHeading[] = "\x83\x8D\x83\x94\x83\x40\x83\x67\r\n";
#endif

// "変換できない文書です" in Shift_JIS.
const char kRefused[] = "\x95\xCF\x8A\xB7\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x95\xB6\x8F\x91\x82\xC5\x82\xB7";
// "ファイルが開けません" in Shift_JIS.
const char kNoFile[] = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1";

FILE* openPath(const char16_t* path, const char* mode) {
#ifdef _WIN32
    wchar_t wideMode[4] = {0};
    for (int i = 0; mode[i] && i < 3; ++i) wideMode[i] = static_cast<wchar_t>(mode[i]);
    return _wfopen(reinterpret_cast<const wchar_t*>(path), wideMode);
#else
    // Windows-shaped paths, as the editor's native side hands them on.
    std::size_t n = 0;
    while (path[n]) ++n;
    return std::fopen(KBL::posixPath(path, n, true).c_str(), mode);
#endif
}

} // namespace

TEPI_API const char16_t* TepiGetFilterString() { return kFilters; }

TEPI_API int TepiTextExtract(const char16_t* source, const char16_t* destination) {
    FILE* in = openPath(source, "rb");
    if (!in) return 2;
    char buffer[4096];
    std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n >= 5 && std::memcmp(buffer, "ERROR", 5) == 0) {
        std::fclose(in);
        return 7;
    }
    if (n >= 5 && std::memcmp(buffer, "SILNT", 5) == 0) {
        std::fclose(in);
        return 9;
    }
    FILE* out = openPath(destination, "wb");
    if (!out) {
        std::fclose(in);
        return 2;
    }
    std::fwrite(kHeading, 1, sizeof kHeading - 1, out);
    while (n > 0) {
        std::fwrite(buffer, 1, n, out);
        n = std::fread(buffer, 1, sizeof buffer, in);
    }
    std::fclose(in);
    std::fclose(out);
    return 0;
}

TEPI_API const char* TepiGetErrorString(int code) {
    if (code == 7) return kRefused;
    if (code == 2) return kNoFile;
    return nullptr;
}
