// Saving by file type: the dispatch, the frame shared by the writers and the
// save-as command.

#include "editor/engine/editing/Document.h"

#include "editor/formats/DocumentFiles.h"
#include "editor/formats/DocumentFileTexts.h"
#include "editor/formats/FileFormatOfPath.h"
#include "editor/formats/BesFile.h"
#include "editor/formats/ImportError.h"
#include "editor/formats/LegacyConverter.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/common/ErrorTexts.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/undo/UndoHistory.h"

#include <functional>
#include <string>

namespace {

const unsigned short kExtDyx[] = {'d', 'y', 'x', 0};
const unsigned short kExtBes[] = {'b', 'e', 's', 0};
const unsigned short kExtEil[] = {'e', 'i', 'l', 0};

// The braille formats written through the legacy converter: format id,
// legacy type code, the pad value of the .dyx step.
struct ConverterRow {
    // Three fields per row: formatId is the key searched for, legacyType goes to convertFile
    // unchanged, and pad is only tested against zero, so 1 and 2 act alike.
    int formatId;
    int legacyType;
    int pad;
};
// The row with id 16 ends the table and must stay last, because the search in saveThroughConverter
// has no other bound.
const ConverterRow kConverterRows[] = {{4, 4, 1}, {5, 5, 0}, {6, 8, 0}, {7, 9, 2}, {8, 10, 2},
                                       {9, 7, 2}, {10, 11, 2}, {16, 0, 0}};

// Documents without services share one default object. Its chooseSavePath returns false, so saveAs
// stops at the dialog, while fileBackup is true there and a direct save through the converter
// still makes a backup.
DocumentFileServices& filesOf(const Document& doc) {
    static DocumentFileServices none;
    return doc.services().files ? *doc.services().files : none;
}

// A failed rotation keeps the old backup and lets the save go on; the
// services tell the user.
void backupExistingFile(const Document& doc, const PathString& path) {
    filesOf(doc).backupExistingFile(doc, path);
}

void removeBackupFile(const Document& doc, const PathString& path) { filesOf(doc).removeBackupFile(doc, path); }

// The frame of the direct writers.
void saveFramed(const Document& doc, const PathString& path, bool backup, bool removeBackupAfter,
                unsigned notWritableCode, unsigned failedCode, const char* message, const std::function<bool()>& write) {
    // Every step counts on raiseImportError to leave the function. The writable check comes first,
    // so a refused path causes no backup rotation.
    if (!isWritableFile(path))
        raiseImportError(notWritableCode, message, path);
    if (backup)
        backupExistingFile(doc, path);
    if (!write())
        raiseImportError(failedCode, message, path);
    // Reached only after a successful write; a failed one leaves the backup in place.
    if (backup && removeBackupAfter)
        removeBackupFile(doc, path);
}

// Differs from saveFramed in that each failure has its own text, the path is not passed to the
// error, and the backup stays after a successful save.
void saveFramedNoPath(const Document& doc, const PathString& path, bool backup, unsigned notWritableCode,
                      const char* notWritable, unsigned failedCode, const char* failed, const std::function<bool()>& write) {
    if (!isWritableFile(path))
        raiseImportError(notWritableCode, notWritable);
    if (backup)
        backupExistingFile(doc, path);
    if (!write())
        raiseImportError(failedCode, failed);
}

// Folds only A to Z by adding 32, so 'T' (84) equals 't' (116); all other code units must match
// exactly.
bool equalsNoCase(const PathString& a, const PathString& b) {
    if (a.length() != b.length())
        return false;
    for (unsigned i = 0; i < a.length(); ++i) {
        unsigned short x = a.data()[i], y = b.data()[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned short>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned short>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

int formatIdOfPath(const PathString& path) {
    // The position in this table is the format id, so entries can't be reordered or inserted
    // without changing the ids. "bes" is at index 8, for example.
    static const char* const kExtensions[] = {"vrf3", "vrf2", "vrf", "dyx", "brl", "bse", "nab", "bet", "bes",
                                              "ble",  "ld",   "txt", "html", "xml", "sbtif"};
    PathString ext = fileExtensionOf(path);
    for (int id = 0; id < 15; ++id) {
        PathString e;
        for (const char* p = kExtensions[id]; *p; ++p)
            e.append(static_cast<unsigned short>(*p));
        // The whole extension is compared, so "vrf" can't match "vrf3" and the order of the
        // entries doesn't affect the result.
        if (equalsNoCase(ext, e))
            return id;
    }
    // A second spelling of html can't have a table entry of its own, since that would give it an
    // id of its own.
    static const unsigned short kHtm[] = {'h', 't', 'm', 0};
    if (equalsNoCase(ext, PathString(kHtm)))
        return FileFormat::HtmlFile;
    return FileFormat::Unknown;
}

int categoryOfFormat(int id) {
    // Indexed by format id: 0 to 2 give 0, 3 to 10 give 1, and 11, 13 and 15 give 2. A .ble file
    // has id 9 and so category 1; .xml has id 13 and shares category 2 with .txt.
    static const int kCategories[17] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 4, 2, 5};
    return id >= 0 && id <= 16 ? kCategories[id] : FileFormat::UnknownCategory;
}

// First of two dispatch levels: the category picks the group and, for native and braille files,
// the format id picks the writer. Both fields of the request must agree, as saveAs ensures by
// deriving the category from the id.
void Document::saveByFormat(const PathString& path, const DocFileSpec& request, bool backup) {
    switch (request.category) {
    case FileFormat::NativeDocument:
        if (request.formatId == FileFormat::Vrf3)
            saveAsVrf3(path, request, backup);
        else if (request.formatId == FileFormat::Vrf2)
            saveAsVrf2(path, request, backup);
        else if (request.formatId == FileFormat::Vrf)
            saveAsVrf(path, request, backup);
        return;
    case FileFormat::BrailleFile:
        saveBrailleFile(path, request, backup);
        return;
    case FileFormat::TextImport:
        saveAsText(path, request, backup);
        return;
    default:
        // Names ending in .html or .sbtif and unknown extensions end here, before any backup is
        // made or file written.
        raiseImportError(148, kUnsupportedSaveFormat);
    }
}

void Document::saveBrailleFile(const PathString& path, const DocFileSpec& request, bool backup) {
    switch (request.formatId) {
    case FileFormat::Dyx:
        saveAsDyx(path, request, backup);
        return;
    case FileFormat::Brl:
        saveAsBrl(path, request, backup);
        return;
    case FileFormat::Bes:
        saveAsBes(path, request, backup);
        return;
    case FileFormat::Bse:
    case FileFormat::Nab:
    case FileFormat::Bet:
    case FileFormat::Ble:
    case FileFormat::Ld:
        // No backup flag is passed on: the converter path reads fileBackup from the services
        // itself.
        saveThroughConverter(path, request);
        return;
    default:
        raiseImportError(152, kUnsupportedBrailleSaveFormat);
    }
}

void Document::saveAsText(const PathString& path, const DocFileSpec& request, bool backup) {
    // The request carries the encoding, line end and layer chosen in saveAs. The lambda may
    // capture by reference because saveFramed runs it before returning.
    saveFramed(*this, path, backup, true, 210, 149, kSaveAsTextFailed, [&] { return model()->writeText(path, request); });
}

void Document::saveAsVrf3(const PathString& path, const DocFileSpec&, bool backup) {
    // The history is cleared inside the write step, so a path that fails the writable check is
    // refused with the undo history intact.
    saveFramed(*this, path, backup, true, 211, 150, kSaveAsVrf3Failed, [&] {
        // Without FileSaveUndo no history is written: the open document
        // forgets it as well.
        if (!filesOf(*this).fileSaveUndo && model()->undoHistory())
            model()->undoHistory()->clear();
        return model()->writeVrf3(path);
    });
}

void Document::saveAsVrf2(const PathString& path, const DocFileSpec&, bool backup) {
    // Error codes 211 and 150 are the same as for Vrf3; only the message tells the two apart.
    saveFramed(*this, path, backup, true, 211, 150, kSaveAsVrf2Failed, [&] { return model()->writeVrf2(path); });
}

void Document::saveAsVrf(const PathString& path, const DocFileSpec&, bool backup) {
    saveFramed(*this, path, backup, true, 212, 151, kSaveAsVrfFailed, [&] { return model()->writeVrf(path); });
}

void Document::saveAsBrl(const PathString& path, const DocFileSpec& request, bool backup) {
    saveFramedNoPath(*this, path, backup, 253, kBrlNotWritable, 254, kBrlWriteFailed,
                     [&] { return model()->writeBrl(path, request); });
}

// Works in two stages: fromDocument builds the braille file without being given the path, then
// write puts it there. Cells, lines or pages out of range are thus reported before the target is
// written. The backup is kept after success.
void Document::saveAsBes(const PathString& path, const DocFileSpec&, bool backup) {
    if (!isWritableFile(path))
        raiseImportError(250, kFileNotWritable);
    if (backup)
        backupExistingFile(*this, path);
    BesFile bes;
    if (!bes.fromDocument(*model(), services().translator)) {
        // The status set by the failed call selects the text; any status not listed falls back to
        // the general save error.
        const char* why = bes.status == BesFile::BadCells     ? kBesColumnsOutOfRange
                          : bes.status == BesFile::BadLines   ? kBesLinesOutOfRange
                          : bes.status == BesFile::BadPageCount ? kBesPagesOutOfRange
                                                              : kBesSaveError;
        raiseImportError(251, why);
    }
    if (!bes.write(path)) {
        const char* why = bes.status == BesFile::CannotCreate  ? kBesCannotOpenForSave
                          : bes.status == BesFile::WriteFailed ? kBesWriteError
                                                               : kBesSaveError;
        raiseImportError(252, why);
    }
}

// Writes to a temporary file and moves it over the target only when complete, so a failing
// writeDyx never reaches the existing file.
void Document::saveAsDyx(const PathString& path, const DocFileSpec&, bool backup) {
    if (!isWritableFile(path))
        raiseImportError(213, kSaveAsDyxFailed, path);
    if (backup)
        backupExistingFile(*this, path);
    PathString temp;
    if (!createTempFile(&temp, kExtDyx))
        raiseImportError(205, kTemporaryFileError);
    if (!model()->writeDyx(temp, true, false)) {
        // The temporary file has to go before the error is raised, since nothing after that call
        // runs.
        deleteFile(temp);
        raiseImportError(153, kSaveAsDyxFailed, path);
    }
    if (!moveFileByCopy(temp, path)) {
        deleteFile(temp);
        raiseImportError(208, kSaveAsDyxFailed, path);
    }
    if (backup)
        removeBackupFile(*this, path);
}

// Runs a chain of files: the document is written as .dyx, turned into .bes, converted to the
// target format in a temporary output, and finally moved to the path. For .nab, id 6 finds the row
// {6, 8, 0}: legacy type 8, no padding.
void Document::saveThroughConverter(const PathString& path, const DocFileSpec& request) {
    const ConverterRow* row = kConverterRows;
    while (row->formatId != 16 && row->formatId != request.formatId)
        ++row;
    if (row->formatId == 16)
        raiseImportError(154, kInvalidBrailleOutput);
    PathString ext = fileExtensionOf(path);
    // The temporary output takes its extension from the target, so a path without one can't be
    // handled.
    if (ext.length() == 0)
        raiseImportError(159, kInvalidBrailleOutput);
    if (!isWritableFile(path))
        raiseImportError(214, kBrailleFileOutputFailed, path);
    PathString output;
    if (!createTempFile(&output, ext.cStr()))
        raiseImportError(206, kTemporaryFileError);
    bool backup = filesOf(*this).fileBackup;
    if (backup)
        backupExistingFile(*this, path);
    PathString dyx, bes, eil;
    bool named = makeTempFileName(&dyx, kExtDyx);
    // The call stands before "&& named" so that it runs even after an earlier failure; one false
    // result still makes the whole false.
    named = makeTempFileName(&bes, kExtBes) && named;
    named = makeTempFileName(&eil, kExtEil) && named;
    // Has to be called before each raise while the work files exist, because raising skips the
    // rest of the function.
    auto cleanUp = [&] {
        deleteFile(dyx);
        deleteFile(bes);
        deleteFile(eil);
        deleteFile(output);
    };
    if (!named) {
        cleanUp();
        raiseImportError(189, kWorkFileNotCreated);
    }
    if (!model()->writeDyx(dyx, row->pad != 0, false)) {
        cleanUp();
        raiseImportError(192, kBrailleFileOutputFailed, path);
    }
    LegacyConverter converter(services().translator);
    if (!converter.dyxToBrailleFile(dyx, bes)) {
        cleanUp();
        raiseImportError(155, kBrailleFileOutputFailed, path);
    }
    LayerFormatter* braille = model()->formatter(2);
    // Without a formatter for layer 2 the page is taken as 22 lines of 32 cells. The converter is
    // given one line more than the page has, here 23.
    const int lines = braille ? braille->linesPerPage() : 22;
    const int cells = braille ? braille->columnsPerLine() : 32;
    if (!converter.convertFile(bes, output, eil, row->legacyType, 10, lines + 1, cells, model()->startPage() != 0,
                               true)) {
        cleanUp();
        raiseImportError(156, kBrailleFileOutputFailed, path);
    }
    // Only the output is needed from here on, so a failed move has just that one file left to
    // delete.
    deleteFile(dyx);
    deleteFile(bes);
    deleteFile(eil);
    if (!moveFileByCopy(output, path)) {
        deleteFile(output);
        raiseImportError(207, kBrailleFileOutputFailed, path);
    }
    if (backup)
        removeBackupFile(*this, path);
}

// The result tells whether the command is available, not whether a file was saved: a query, a
// cancelled dialog and a failed save all return true, and only a read-only document gives false.
bool Document::saveAs(bool query) {
    if (isReadOnly())
        return false;
    if (query)
        return true;
    DocumentFileServices& files = filesOf(*this);
    DocumentModel& m = *model();
    PathString proposed;
    if (m.hasFile()) {
        int category = m.fileFormat().category;
        if (category == FileFormat::NativeDocument || category == FileFormat::BrailleFile)
            proposed.assign(m.filePath());
        else if (category == FileFormat::TextImport || category == FileFormat::Html)
            proposed = stripExtension(m.filePath());
    } else {
        proposed.assign(m.filePath());
    }
    DocumentFileServices::SaveDialog dialog;
    dialog.title = kSaveAsTitle;
    // Twelve pairs of name and pattern, one for each format id from 0 to 11, so a filter's index
    // equals its format id.
    for (int i = 0; i < 24; ++i)
        dialog.filters.push_back(kSaveFilters[i]);
    int proposedId = fileExtensionOf(proposed).length() ? formatIdOfPath(proposed) : 0;
    // Ids above Txt have no filter and fall back to the first: a .ble name preselects 9, an
    // unknown extension (16) gives 0.
    dialog.filterIndex = proposedId <= FileFormat::Txt ? proposedId : 0;
    dialog.folder.assign(files.lastOpenDir);
    dialog.proposedName.assign(proposed);
    PathString chosen;
    if (!files.chooseSavePath(dialog, &chosen))
        return true;
    DocFileSpec request;
    request.initForSave();
    // The extension of the chosen name alone decides the format; the dialog doesn't report which
    // filter was selected.
    request.formatId = formatIdOfPath(chosen);
    request.category = categoryOfFormat(request.formatId);
    if (request.formatId == FileFormat::Txt) {
        int encoding = 1, lineEnd = 1, layer = 0;
        if (!files.chooseTextExport(settings().errorBeep, &encoding, &lineEnd, &layer))
            return true;
        request.encoding = encoding;
        request.lineEndOrLang = lineEnd;
        request.outputLayer = layer;
    }
    // Passing this as the document to skip lets a document be saved over its own file, while a
    // path open in another document is refused before anything is written.
    if (files.findDocumentByPath(chosen, this)) {
        files.messageBox(kSameNameOpen, kSaveAsTitle, kMessageBoxError | kMessageBoxTaskModal | kMessageBoxTopmost);
        return true;
    }
    try {
        // Must come first: when it throws, the document keeps its old path, format and modified
        // flag, and lastOpenDir stays as it was.
        saveByFormat(chosen, request, files.fileBackup);
        m.setFile(chosen, request);
        setModified(false);
        files.lastOpenDir = directoryOf(chosen);
    } catch (ErrorMsg* error) {
        files.showError(*error);
        // The error is thrown as a pointer and belongs to this handler, which may free it only
        // after showing it.
        delete error;
    }
    return true;
}
