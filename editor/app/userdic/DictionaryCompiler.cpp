/*
 * Starts the external dictionary compiler on the shared dictionary folder, turns the way it ended
 * into a result, and shows that result to the user. runDictionaryCompiler takes both folders from
 * userDicFolders(), so they must have been filled in before; with either one empty it hands back
 * the default NoFolder and starts nothing. Reporting is a separate call, so a caller can do work
 * between the run and the message, as importUserDictionary does with its engine reload.
 */
#include "editor/app/userdic/DictionaryCompiler.h"

#include "editor/app/userdic/HiddenProcess.h"
#include "editor/app/userdic/UserDicFolders.h"
#include "editor/app/userdic/UserDicTexts.h"
#include "editor/prompt/Prompt.h"

namespace userdic {

namespace {

const char16_t kCompilerFile[] = u"\\vrnudic.exe";

std::u16string textOf(const PathString& p) { return std::u16string(p.data(), p.data() + p.length()); }

} // namespace

std::u16string compilerCommandLine(const PathString& dictionaryFolder) {
    return u"vrnudic.exe \"" + textOf(dictionaryFolder) + u"\\user\"";
}

CompileResult runDictionaryCompiler() {
    CompileResult result;
    const UserDicFolders& f = userDicFolders();
    if (f.programFolder.length() == 0 || f.dictionaryFolder.length() == 0)
        return result;
    PathString program;
    program.assign(f.programFolder);
    program.append(reinterpret_cast<const unsigned short*>(kCompilerFile));
    ProcessOutcome run = runHiddenProcess(program, compilerCommandLine(f.dictionaryFolder));
    if (!run.started) {
        result.outcome = CompileOutcome::CannotStart;
        result.errorText = run.errorText;
    } else {
        result.exitCode = run.exitCode;
        result.outcome = run.exitCode == 0 ? CompileOutcome::Compiled : CompileOutcome::Failed;
    }
    return result;
}

bool reportCompileResult(const CompileResult& result, std::uintptr_t owner) {
    switch (result.outcome) {
    case CompileOutcome::Compiled:
        return true;
    case CompileOutcome::CannotStart:
        promptMessageW(result.errorText, promptTextFromSjis(kCannotStartCaption), kPromptIconInformation, owner);
        return false;
    case CompileOutcome::Failed: {
        PathString dic;
        userDicPath(&dic);
        promptMessageW(promptTextFromSjis(kFileErrorHead) + textOf(dic) + promptTextFromSjis(kNotMadeTail),
                       promptTextFromSjis(kErrorCaption), kPromptIconError | kPromptTopmost, owner);
        return false;
    }
    // No box appears for this outcome; the caller learns of it from the false alone.
    case CompileOutcome::NoFolder:
        return false;
    }
    return false;
}

} // namespace userdic
