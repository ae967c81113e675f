/*
 * Works out where a batch conversion's output goes, opens it, and turns a finished LD2 file into
 * the LD3 file that was asked for. Names come from the input path with its extension swapped. An
 * LD3 job takes two steps: its data is first written under the name from ld2NameForLd3Output, then
 * finishLd3Output converts that file by name, so the sink on it must be closed before. Both
 * functions build the same temporary name from folder and process id and must go on agreeing on
 * it.
 */
#include "legacy/brfiles/OutputFiles.h"

#include "legacy/brfiles/FileAttributes.h"
#include "legacy/brfiles/KanaTables.h"
#include "legacy/brfiles/LdConversion.h"

#include <cstdio>

namespace legacy {

namespace {

const char* extensionOfType(int type) {
    switch (type) {
    case HiraganaText: return ".hra";
    case KatakanaText: return ".kta";
    case StandardBraille: return ".brl";
    case LowerStandardBraille: return ".blt";
    case BaseFile: return ".bse";
    case DyxFile: return ".dyx";
    case Ld2File: return ".ble";
    case NabccFile: return ".nab";
    case BetFile: return ".bet";
    case BesFile: return ".bes";
    case Ld3File: return ".ld";
    }
    // Other types add nothing, so their output name is the input path less its extension.
    return "";
}

// The input path without its extension (a "." of a folder is not one).
std::string withoutExtension(const std::string& path) {
    size_t nameStart = 0;
    // The second byte of a Shift_JIS character can be 0x5C, the backslash, so it is stepped over
    // together with its lead byte.
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (isLeadByte(c))
            ++i;
        else if (c == '\\' || c == '/' || c == ':')
            nameStart = i + 1;
    }
    // A plain search from the end is enough here: a second byte is 0x40 or above and so never a
    // "." (0x2E). In "a.b/text" the dot at 1 lies before nameStart 4, and the path comes back
    // whole.
    size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
}

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char block[8192];
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(block, 1, sizeof block, in)) > 0)
        ok = std::fwrite(block, 1, n, out) == n;
    ok = !std::ferror(in) && ok;
    std::fclose(in);
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // copy.
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        std::remove(to.c_str());
    return ok;
}

// A name in a folder, joined with the separator the folder's path uses.
std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    char last = folder.back();
    if (last == '\\' || last == '/')
        return folder + name;
    // "/tmp" gives "/tmp/name"; a folder without a separator, such as "C:", gets a backslash.
    size_t separator = folder.find_last_of("\\/");
    return folder + (separator != std::string::npos ? folder[separator] : '\\') + name;
}

} // namespace

std::string outputNameForType(const std::string& inputPath, int type, int printerPort, int serialIndex) {
    if (type == PrinterOutput)
        return printerPort >= 1 && printerPort <= 3 ? "lpt" + std::to_string(printerPort) : "prn";
    if (type == SerialOutput)
        return "com" + std::to_string((serialIndex >= 0 && serialIndex <= 3 ? serialIndex : 0) + 1);
    return withoutExtension(inputPath) + extensionOfType(type);
}

std::string ld2NameForLd3Output(const std::string& outputPath, const std::string& inputPath,
                                const std::string& temporaryFolder, const std::string& processId) {
    std::string ld2 = withoutExtension(outputPath) + ".ble";
    if (!sameNoCase(ld2, inputPath))
        return ld2;
    return inFolder(temporaryFolder, "$ld" + processId + ".ble");
}

std::unique_ptr<FileSink> openOutputFile(const std::string& path, int type) {
    if (type == NabccFile)
        makeWritable(path);
    return FileSink::create(path, !isBrailleFile(type));
}

int finishLd3Output(const std::string& ld2Path, const std::string& ld3Path, const std::string& temporaryFolder,
                    const std::string& processId) {
    const std::string copy = inFolder(temporaryFolder, "$ld" + processId + ".ble");
    const std::string converted = inFolder(temporaryFolder, "$ld" + processId + ".ld");
    // When the LD2 data already lies under the temporary name, a copy would open that same file
    // for writing and empty it.
    if (copy != ld2Path && !copyFile(ld2Path, copy))
        return LdCannotOpenInput;
    int result = convertLdFiles(copy);
    // After a failure the LD2 file stays, unless it is itself the temporary copy, which is removed
    // below in every case.
    if (result == LdConverted) {
        if (copyFile(converted, ld3Path)) {
            if (copy != ld2Path)
                std::remove(ld2Path.c_str());
        } else {
            result = LdCannotCreateOutput;
        }
    }
    std::remove(copy.c_str());
    std::remove(converted.c_str());
    return result;
}

} // namespace legacy
