#include "editor/engine/translation/CorpusPlatform.h"

#include "kbl/base/Conversion.h"

#include <windows.h>

#include <string>

namespace CorpusPlatform {

namespace {

// The message texts are CP932; the wide message box shows them whatever the
// system code page is.
std::wstring toWide(const char* sjis) {
    KBL::TString<char> src(sjis);
    KBL::TString<unsigned short> wide;
    std::wstring out;
    if (!KBL::convertText8To16(37, 14, &src, &wide))
        return out;
    for (unsigned i = 0; i < wide.length(); ++i)
        out += static_cast<wchar_t>(wide.data()[i]);
    return out;
}

} // namespace

const unsigned short kPathSeparator = '\\';

bool seek(std::FILE* f, std::uint64_t offset) {
    return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool size(std::FILE* f, std::uint64_t* bytes) {
    if (_fseeki64(f, 0, SEEK_END) != 0)
        return false;
    __int64 end = _ftelli64(f);
    if (end < 0)
        return false;
    *bytes = static_cast<std::uint64_t>(end);
    return true;
}

void showMessage(const char* text, const char* caption) {
    MessageBoxW(nullptr, toWide(text).c_str(), toWide(caption).c_str(), MB_OK);
}

} // namespace CorpusPlatform
