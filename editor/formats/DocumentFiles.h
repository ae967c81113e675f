#ifndef EDITOR_FORMATS_DOCUMENTFILES_H
#define EDITOR_FORMATS_DOCUMENTFILES_H

#include "editor/model/files/PathString.h"

#include <string>
#include <vector>

class Document;
class ErrorMsg;
class ModelParts;

// What the application gives the document's file operations (opening,
// inserting and saving by file type): its folders and settings, and the
// dialogs and message boxes of the save command. The defaults answer as a
// shell without a user interface would: no dialog is ever confirmed.
class DocumentFileServices {
public:
    virtual ~DocumentFileServices() {}

    // The save dialog: the caption, the filter list (name, pattern, name,
    // pattern ... in Shift_JIS), the filter preselected (from 0), the folder
    // and the proposed name. False when cancelled.
    struct SaveDialog {
        const char* title;
        std::vector<std::string> filters;
        int filterIndex;
        PathString folder;
        PathString proposedName;
    };
    virtual bool chooseSavePath(const SaveDialog& dialog, PathString* chosen);
    // The text export dialog: encoding (1-9), line end (1-3) and output
    // layer (0-2) in, the choice out. False when cancelled.
    virtual bool chooseTextExport(bool errorBeep, int* encoding, int* lineEnd, int* layer);
    // A message box owned by the document window (Shift_JIS texts).
    virtual void messageBox(const char* text, const char* caption, unsigned style);
    // An error caught by a command: its text under its caption, error icon
    // and topmost.
    virtual void showError(const ErrorMsg& error);
    // The open document other than `skip` whose file has this path,
    // compared without regard to ASCII case; null when none.
    virtual Document* findDocumentByPath(const PathString& path, const Document* skip);
    // Shows a file in Notepad and deletes it afterwards.
    virtual bool showInNotepad(const PathString& path);
    // The backup rotation before a save over an existing file, and its
    // clean-up after the save, for the document being saved. A failure lets
    // the save go on; the defaults say nothing of it, the program tells the
    // user.
    virtual bool backupExistingFile(const Document& document, const PathString& path);
    virtual bool removeBackupFile(const Document& document, const PathString& path);

    PathString installDir;          // with its trailing backslash
    PathString defaultTemplatePath; // system template number 9
    PathString lastOpenDir;
    bool fileBackup = true;   // FileBackup
    bool fileSaveUndo = true; // FileSaveUndo
    const ModelParts* parts = nullptr;
    // The documents opened by the operations get these services of their own.
};

// Message box styles of the file operations.
enum : unsigned { kMessageBoxError = 0x10, kMessageBoxInformation = 0x40, kMessageBoxTaskModal = 0x2000,
                  kMessageBoxTopmost = 0x40000 };

#endif
