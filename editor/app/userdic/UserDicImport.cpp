/*
 * Replaces the user dictionary's source with a chosen file and compiles it, telling the user at
 * each point where it stops. The order matters: the old source is backed up before it is replaced,
 * and the compiler runs on the replaced file. After a failed compile the new user.org stays in
 * place, with the old one in the backup if that copy succeeded.
 */
#include "editor/app/userdic/UserDicImport.h"

#include "editor/app/userdic/DictionaryCompiler.h"
#include "editor/app/userdic/UserDicFolders.h"
#include "editor/app/userdic/UserDicTexts.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/prompt/Prompt.h"

namespace userdic {

namespace {

// A copy of `source` takes the place of `target` in one step: a failed
// copy leaves `target` as it was.
bool replaceByCopy(const PathString& source, const PathString& target) {
    PathString temp;
    // The temporary file is made in the target's own folder, so the replacement stays on one
    // volume and needs no second copy.
    if (!makeTempFileNameIn(directoryOf(target), &temp))
        return false;
    if (copyFile(source, temp) && FileSystem::replaceFile(temp, target))
        return true;
    // Reached when the copy or the replacement failed; the temporary file would otherwise stay
    // behind in the dictionary folder.
    FileSystem::deleteFile(temp);
    return false;
}

} // namespace

ImportOutcome importUserDictionary(const PathString& chosen, std::uintptr_t owner,
                                   const std::function<void()>& reloadEngine) {
    PathString org, backup;
    if (!userOrgPath(&org) || !userOrgBackupPath(&backup)) {
        promptMessage(kNoFolder, kImportCaption, kPromptIconError, owner);
        return ImportOutcome::NoFolder;
    }
    // The conditions run from left to right: without an old user.org there is nothing to keep, and
    // the question comes up only when the backup copy failed. Ok goes on without a new backup.
    if (fileExists(org) && !copyFile(org, backup) &&
        promptMessage(kBackupQuestion, kImportCaption, kPromptButtonsOkCancel | kPromptIconError, owner) !=
            kPromptOk)
        return ImportOutcome::Cancelled;
    if (!replaceByCopy(chosen, org)) {
        promptMessage(kCopyFailed, kImportCaption, kPromptIconError, owner);
        return ImportOutcome::CopyFailed;
    }
    CompileResult compiled = runDictionaryCompiler();
    // Done before the result is looked at, so the engine is reloaded after a failed compile too,
    // and before any message about the compile holds things up. An empty function is skipped.
    if (reloadEngine)
        reloadEngine();
    if (!reportCompileResult(compiled, owner))
        return ImportOutcome::CompileFailed;
    promptMessage(kImported, kImportCaption, kPromptButtonsOk, owner);
    return ImportOutcome::Imported;
}

} // namespace userdic
