/*
 * Ties file extensions, format ids, categories and the wizard flag together through one table. A
 * path is matched against the table's extensions first and then against the plug-ins' filters, and
 * the result is written into a FileFormat record. The other queries start from the id in that
 * record and look its row up again. Ids without a row count as unknown, with no extension and no
 * wizard.
 */
#include "editor/app/files/FileFormatTable.h"

#include "editor/app/plugins/TextImportPlugins.h"

// Order matters where an id has two rows: lookup by id stops at the first, so HtmlFile gives
// "html", while both spellings are found by path. Rows with a null extension can be reached only
// by id.
const FileFormatRow kFileFormatTable[] = {
    {FileFormat::Vrf3, u"vrf3", FileFormat::NativeDocument, false},
    {FileFormat::Vrf2, u"vrf2", FileFormat::NativeDocument, false},
    {FileFormat::Vrf, u"vrf", FileFormat::NativeDocument, false},
    {FileFormat::Dyx, u"dyx", FileFormat::BrailleFile, false},
    {FileFormat::Brl, u"brl", FileFormat::BrailleFile, true},
    {FileFormat::Bse, u"bse", FileFormat::BrailleFile, false},
    {FileFormat::Nab, u"nab", FileFormat::BrailleFile, false},
    {FileFormat::Bet, u"bet", FileFormat::BrailleFile, false},
    {FileFormat::Bes, u"bes", FileFormat::BrailleFile, false},
    {FileFormat::Ble, u"ble", FileFormat::BrailleFile, false},
    {FileFormat::Ld, u"ld", FileFormat::BrailleFile, false},
    {FileFormat::Txt, u"txt", FileFormat::TextImport, true},
    {FileFormat::HtmlFile, u"html", FileFormat::Html, true},
    {FileFormat::HtmlFile, u"htm", FileFormat::Html, true},
    {FileFormat::Xml, u"xml", FileFormat::TextImport, true},
    {FileFormat::Sbtif, u"sbtif", FileFormat::StructuredText, true},
    {FileFormat::PluginImport, nullptr, FileFormat::TextImport, true},
    {FileFormat::Unknown, nullptr, FileFormat::UnknownCategory, false},
};

namespace {

const FileFormatRow* rowOf(int formatId) {
    for (const FileFormatRow& row : kFileFormatTable)
        if (row.formatId == formatId) return &row;
    return nullptr;
}

// Folds A to Z only, by adding 32, so the result does not depend on the locale. Other characters
// must match exactly.
char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool sameNoCase(const std::u16string& a, const char16_t* b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i)
        if (!b[i] || foldAscii(a[i]) != foldAscii(b[i])) return false;
    // Rejects a table extension that is longer than the given one: "htm" against "html" leaves the
    // loop at the l.
    return b[i] == 0;
}

// After the last dot of the name (the part after the last backslash);
// empty when the name has no dot.
std::u16string extensionOf(const std::u16string& path) {
    std::size_t slash = path.find_last_of(u"\\/");
    std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind(u'.');
    // A dot before the name belongs to a folder. In "C:\a.b\readme" the dot is at 4 and the name
    // starts at 7, so there is no extension.
    if (dot == std::u16string::npos || dot < nameStart) return std::u16string();
    return path.substr(dot + 1);
}

} // namespace

int categoryOfFormatId(int formatId) {
    const FileFormatRow* row = rowOf(formatId);
    return row ? row->category : FileFormat::UnknownCategory;
}

void setFormatId(FileFormat& format, int formatId) {
    format.formatId = formatId;
    format.category = categoryOfFormatId(formatId);
    // Clearing the filter keeps a plug-in index from an earlier choice out of a format that does
    // not use one.
    format.pluginFilter = 0;
}

void setPluginFilter(FileFormat& format, int filterIndex) {
    format.category = FileFormat::TextImport;
    format.formatId = FileFormat::PluginImport;
    format.pluginFilter = filterIndex;
}

bool setFormatFromPath(FileFormat& format, const std::u16string& path, const TextImportPluginHost* plugins) {
    std::u16string extension = extensionOf(path);
    // A name ending in a dot also arrives here with an empty extension, and is treated like one
    // without a dot.
    if (extension.empty()) {
        setFormatId(format, FileFormat::Unknown);
        return false;
    }
    for (const FileFormatRow& row : kFileFormatTable)
        if (row.extension && sameNoCase(extension, row.extension)) {
            setFormatId(format, row.formatId);
            return true;
        }
    // The table has been searched by now, so a plug-in cannot take over an extension the table
    // already lists.
    int filter = plugins ? plugins->findImportFilter(extension) : -1;
    if (filter < 0) return false;
    setPluginFilter(format, filter);
    return true;
}

bool isDocumentFormat(const FileFormat& format) {
    // Relies on the order of the ids: HtmlFile to PluginImport must stay one unbroken run of
    // imported formats. Unknown lies after it and so counts as a document.
    return format.formatId < FileFormat::HtmlFile || format.formatId > FileFormat::PluginImport;
}

bool formatExtension(const FileFormat& format, std::u16string* extension) {
    const FileFormatRow* row = rowOf(format.formatId);
    if (!row || !row->extension) return false;
    *extension = row->extension;
    return true;
}

bool openWizardFlag(const FileFormat& format) {
    const FileFormatRow* row = rowOf(format.formatId);
    return row && row->wizard;
}

bool isLayerIndex(int index) { return index >= 0 && index < 3; }
