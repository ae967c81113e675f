#include "standins/vrnconv/Vrnconv.h"

#include "editor/model/files/FileSystem.h"

#include <cwchar>

// The arguments as the start-up code split the UTF-16 command line.
int wmain(int argc, wchar_t** argv) {
    std::vector<PathString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(PathString(argv[i]));
    PathString here;
    if (!FileSystem::fullPath(PathString(L"."), &here))
        return VrnconvNoEngine;
    return runVrnconv(args, here);
}
