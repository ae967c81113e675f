/*
 * Gives the services their behaviour without a user interface: dialogs report a cancel, messages
 * vanish and no other open document is found, while Notepad and backup requests go to the file
 * helpers.
 */
#include "editor/formats/DocumentFiles.h"

#include "editor/model/files/FileUtil.h"

bool DocumentFileServices::chooseSavePath(const SaveDialog&, PathString*) { return false; }

bool DocumentFileServices::chooseTextExport(bool, int*, int*, int*) { return false; }

void DocumentFileServices::messageBox(const char*, const char*, unsigned) {}

void DocumentFileServices::showError(const ErrorMsg&) {}

Document* DocumentFileServices::findDocumentByPath(const PathString&, const Document*) { return nullptr; }

bool DocumentFileServices::showInNotepad(const PathString& path) { return openInNotepad(path, true); }

bool DocumentFileServices::backupExistingFile(const Document&, const PathString& path) {
    // The error details end with these locals; callers get only the success flag.
    PathString errorPath;
    KBL::TString<char> errorText;
    return rotateBackupFiles(path, &errorPath, &errorText);
}

bool DocumentFileServices::removeBackupFile(const Document&, const PathString& path) {
    PathString errorPath;
    KBL::TString<char> errorText;
    return deleteOldBackup(path, &errorPath, &errorText);
}
