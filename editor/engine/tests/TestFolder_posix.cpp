/*
 * Makes and removes scratch folders on POSIX systems, each inside a unique parent so that equal
 * names never clash.
 */
#include "TestFolder.h"
#include "kbl/posix/PosixPath.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string toUtf8(const PathString& p) { return KBL::posixPath(p.data(), p.length(), false); }

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

} // namespace

TestFolder::TestFolder(const std::u16string& name) {
    // An unset or empty TMPDIR falls back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorel-engine-XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable buffer. On failure the path stays
    // empty.
    if (!mkdtemp(&base[0]))
        return;
    folder = toPath(std::u16string(base.begin(), base.end()) + u"/" + name);
    mkdir(toUtf8(folder).c_str(), 0700);
}

TestFolder::~TestFolder() {
    std::string path = toUtf8(folder);
    std::string parent = path.substr(0, path.rfind('/'));
    // Depth first, since a directory must be empty before it can be removed; links are removed,
    // not followed.
    nftw(parent.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
}

PathString TestFolder::makeSubfolder(const char* name) {
    PathString p(folder);
    p.append(static_cast<unsigned short>('/'));
    for (const char* c = name; *c; ++c)
        p.append(static_cast<unsigned short>(*c));
    mkdir(toUtf8(p).c_str(), 0700);
    return p;
}
