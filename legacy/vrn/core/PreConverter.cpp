/*
 * Chooses an outside converter from the input's extension and runs it on a temporary copy, so the
 * user's file is not handed to the program. preConvert gets the program name from the kind, waits
 * for the child and sets textPath on success alone; the caller then has to delete that text.
 */
#include "legacy/vrn/core/PreConverter.h"

#include "legacy/vrn/core/ChildProcess.h"

#include <cstdio>
#include <fstream>

namespace legacy {

namespace {

std::string extensionOf(const std::string& path) {
    // A dot before the last separator belongs to a folder name: "a.b/file" has no extension, while
    // "a.b/file.v1.mwa" gives ".mwa".
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot);
}

std::string lowerExtension(const std::string& path) {
    std::string ext = extensionOf(path);
    for (auto& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return ext;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Streaming an empty buffer sets the fail state, so an empty source makes the copy return
    // false.
    out << in.rdbuf();
    out.close();
    return static_cast<bool>(out);
}

bool exists(const std::string& path) { return static_cast<bool>(std::ifstream(path, std::ios::binary)); }

} // namespace

PreConverterKind preConverterFor(const std::string& inputPath) {
    std::string ext = lowerExtension(inputPath);
    if (ext == ".mwa")
        return MywordConverter;
    if (ext == ".dp2" || ext == ".dp")
        return DtypeConverter;
    if (ext == ".jsw" || ext == ".jaw" || ext == ".jbw")
        return NoConverterExists;
    return NoPreConverter;
}

std::string preConverterProgram(PreConverterKind kind) {
    switch (kind) {
    case MywordConverter:
        return "mwatotxt.exe";
    case DtypeConverter:
        return "dtype.com";
    default:
        return std::string();
    }
}

PreConversion preConvert(PreConverterKind kind, const std::string& inputPath, const std::string& programFolder,
                         const std::string& temporaryFolder, const std::string& processId, std::string* textPath) {
    std::string program = preConverterProgram(kind);
    if (program.empty())
        return PreConverterNotStarted;
    std::string base = temporaryFolder + "$pr" + processId;
    std::string copy = base + extensionOf(inputPath);
    std::string output = base + ".$$$";
    if (!copyFile(inputPath, copy))
        return PreConverterNotStarted;
    // Removes a leftover from an earlier run, which would otherwise pass the exists test below as
    // this run's result.
    std::remove(output.c_str());
    int code = runChildAndWait(programFolder + program, {copy, output});
    std::remove(copy.c_str());
    // Tested before the exit code, so a program that did not start is told apart from one that ran
    // and failed.
    if (code == kChildNotStarted)
        return PreConverterNotStarted;
    if (code != 0 || !exists(output)) {
        std::remove(output.c_str());
        return PreConverterFailed;
    }
    *textPath = output;
    return PreConverted;
}

} // namespace legacy
