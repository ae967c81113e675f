/*
 * Gives the two messages a document window can put to the user their default form, as boxes owned
 * by the window's handle.
 */
#include "editor/app/core/DocumentWindow.h"

#include "editor/prompt/Prompt.h"

int DocumentWindow::ensureClose(const std::u16string& fileName) {
    int answer = promptMessageW(u"以下のファイルは保存されていません。保存しますか。\n" + fileName,
                                u"ファイルがセーブされていません", kPromptButtonsYesNoCancel | kPromptIconQuestion,
                                handle());
    switch (answer) {
    case kPromptYes:
        return SaveFirst;
    case kPromptNo:
        return Discard;
    case kPromptCancel:
        return CancelClose;
    }
    // Reached when the box was dismissed without an answer; the value matches no CloseChoice, so
    // the controller keeps the document open.
    return -1;
}

bool DocumentWindow::backupFileError(const std::u16string& file, const std::u16string& message,
                                     const std::u16string& title) {
    promptMessageW(file + u"\n" + message, title, kPromptButtonsOk | kPromptIconError, handle());
    return false;
}
