/*
 * Reads the dictionary source into records and writes the list back as a source file. Reading
 * turns one accepted line after another into a record; writing builds the whole text in memory,
 * fills a temporary file and swaps it in.
 */
#include "editor/app/userdic/UserOrgFile.h"

#include "editor/app/userdic/UserDicList.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "tools/userdic/compiler/CompilerFiles.h"
#include "tools/userdic/compiler/OrgLineReader.h"

#include <memory>

namespace userdic {

namespace {

std::u16string textOf(const PathString& p) { return std::u16string(p.data(), p.data() + p.length()); }

} // namespace

bool readUserOrg(const PathString& path, std::vector<UserDicRecord>* records) {
    records->clear();
    if (!fileExists(path))
        return true;
    std::FILE* f = openForReading(textOf(path));
    if (!f)
        return false;
    std::unique_ptr<OrgSource> source(new OrgSource(f));
    char line[kOrgReadBuffer];
    int counter = 0;
    // The size is tested first, so no further line is read once the limit is reached.
    while (records->size() < UserDicList::kMaxRecords &&
           readOrgLine(nullptr, line, sizeof line, &counter, *source) == 0)
        records->push_back(recordOfOrgLine(line));
    std::fclose(f);
    return true;
}

bool writeUserOrg(const UserDicList& list, const PathString& path, const PathString& backup) {
    // The copy must be made before the swap below, while `path` still holds the old source.
    if (fileExists(path))
        copyFile(path, backup);
    std::string text;
    for (unsigned p = 0; p < list.count(); ++p) {
        text += orgLineOf(list.atPosition(p));
        text += "\r\n";
    }
    PathString temp;
    if (!makeTempFileNameIn(directoryOf(path), &temp))
        return false;
    bool written;
    {
        FileSystem::File out;
        written = out.createForWriting(temp) && out.write(text.data(), static_cast<unsigned>(text.size()));
        // close() stands first so that it runs even after a failed write, and its own failure
        // counts too. The file has to be closed before it is renamed or deleted.
        written = out.close() && written;
    }
    if (written && FileSystem::replaceFile(temp, path))
        return true;
    FileSystem::deleteFile(temp);
    return false;
}

} // namespace userdic
