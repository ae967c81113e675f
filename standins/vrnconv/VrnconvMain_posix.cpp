/*
 * Converts the arguments after the program name to UTF-16 paths and passes them to runVrnconv,
 * with the current directory as the installation folder.
 */
#include "standins/vrnconv/Vrnconv.h"

#include "editor/model/files/FileSystem.h"

#include "kbl/base/Conversion.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/Modules.h"

#include <cstring>

// Arguments arrive as UTF-8; paths of ours are UTF-16 with backslashes.
int main(int argc, char** argv) {
    KBL::initializeModules();
    std::vector<PathString> args;
    for (int i = 1; i < argc; ++i) {
        KBL::TString<char> in(argv[i], static_cast<unsigned>(std::strlen(argv[i])));
        KBL::TString<unsigned short> wide;
        KBL::convertText8To16(KBL::ENC_UTF8N, KBL::ENC_UCS2, &in, &wide);
        PathString arg;
        // Applies to each argument, options included.
        for (unsigned k = 0; k < wide.length(); ++k)
            arg.append(wide.data()[k] == '/' ? static_cast<unsigned short>('\\') : wide.data()[k]);
        args.push_back(arg);
    }
    PathString here;
    static const unsigned short kDot[] = {'.', 0};
    // Failing to resolve the current directory shares the exit code of engines that cannot be
    // started.
    if (!FileSystem::fullPath(PathString(kDot), &here))
        return VrnconvNoEngine;
    return runVrnconv(args, here);
}
