#ifndef EDITOR_APP_FILES_FILEFORMATTABLE_H
#define EDITOR_APP_FILES_FILEFORMATTABLE_H

#include "editor/model/files/FileFormat.h"

#include <string>

class TextImportPluginHost;

// The editor's file formats by extension: one table gives each format's
// extension, category and whether the open-file wizard offers a page
// layout for it. Every open and save request describes its file through it.
struct FileFormatRow {
    int formatId;
    const char16_t* extension; // without the dot; null for the last row
    int category;
    bool wizard; // the format carries no page layout of its own
};

// In the order of the ids, "html" before "htm"; the last row is the
// unknown format with no extension. The plug-in format has no row: its
// extensions are the plug-ins'.
extern const FileFormatRow kFileFormatTable[];

// The category of a format id; unknown outside the table.
int categoryOfFormatId(int formatId);

// The format id, its category, and no plug-in filter.
void setFormatId(FileFormat& format, int formatId);
// The plug-in import format with that filter.
void setPluginFilter(FileFormat& format, int filterIndex);

// The format of a path by its extension, compared without regard to case:
// a name without extension gives the unknown format and false; a table
// extension its format and true; else, when a plug-in's filter covers the
// extension (`plugins` may be null), the plug-in format with that filter
// and true; else the record is left as it was and the answer is false.
bool setFormatFromPath(FileFormat& format, const std::u16string& path, const TextImportPluginHost* plugins);

// False for HTML, XML, structured text and plug-in import, whose files are
// read into a new document rather than being one; true for the rest.
bool isDocumentFormat(const FileFormat& format);
// The table extension (format 12 gives "html"); false for the plug-in and
// unknown formats, leaving `extension` as it was.
bool formatExtension(const FileFormat& format, std::u16string* extension);
// The table's wizard flag.
bool openWizardFlag(const FileFormat& format);

// 0 to 2: a layer number the command line may give.
bool isLayerIndex(int index);

#endif
