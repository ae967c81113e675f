// Opening files by type: each open makes a new document.

#include "editor/engine/editing/Document.h"

#include "editor/formats/DocumentFiles.h"
#include "editor/engine/editing/Editor.h"
#include "editor/formats/BesFile.h"
#include "editor/formats/CommandLineTranslator.h"
#include "editor/formats/DocumentFileTexts.h"
#include "editor/formats/DocxConverter.h"
#include "editor/formats/HtmlImporter.h"
#include "editor/formats/ImportError.h"
#include "editor/formats/LegacyConverter.h"
#include "editor/formats/SbtifReader.h"
#include "editor/formats/TextFileReader.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/common/ErrorTexts.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/undo/UndoHistory.h"

#include "kbl/base/Element.h"

namespace {

// File extensions for makeTempFileName, as zero-terminated 16-bit strings without the dot.
const unsigned short kExtTxt[] = {'t', 'x', 't', 0};
const unsigned short kExtDyx[] = {'d', 'y', 'x', 0};
const unsigned short kExtVrf2[] = {'v', 'r', 'f', '2', 0};
const unsigned short kExtSbtif[] = {'s', 'b', 't', 'i', 'f', 0};

// Services without file services get one shared default object, so callers can read its members
// without a null check.
DocumentFileServices& filesOf(const Document::Services& services) {
    static DocumentFileServices none;
    return services.files ? *services.files : none;
}

// The results of loading a native document as the user's errors.
void throwLoadError(int result, const PathString& path) {
    // The raising cases have no break, so raiseImportError must not return: control would fall
    // into the next case and report the wrong error.
    switch (result) {
    case DocumentModel::LoadOk:
        return;
    case DocumentModel::LoadUnreadable:
    case DocumentModel::LoadDomError:
        raiseImportError(131, kLoadCannotOpen, path);
    case DocumentModel::LoadMalformed:
        raiseImportError(132, kLoadMalformed, path);
    case DocumentModel::LoadOldBeta:
        raiseImportError(161, kLoadOldBeta, path);
    default:
        raiseImportError(133, kLoadBroken, path);
    }
}

// Deletes a temporary file when the scope ends, on the failure paths too.
class TempFile {
public:
    // Holds its own path and deletes that file at the end of the scope. Copying is disabled
    // because two holders of one path would delete it twice, the first while the other may still
    // need the file.
    explicit TempFile(const PathString& path) { file.assign(path); }
    ~TempFile() { deleteFile(file); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

private:
    PathString file;
};

void clearUndo(Document& doc) {
    // A model may have no undo history, in which case there is nothing to clear.
    if (UndoHistory* h = doc.model()->undoHistory())
        h->clear();
}

// A layer's size is taken only when both its columns and its lines are positive; otherwise the
// layer keeps the size it has.
void applyPageSizes(DocumentModel& m, const DocFileSpec& request) {
    if (!request.hasPageSizes)
        return;
    for (int layer = 0; layer < 3; ++layer)
        if (request.pageColumns[layer] > 0 && request.pageLines[layer] > 0)
            m.setLayerPageSize(layer, request.pageColumns[layer], request.pageLines[layer]);
}

// The page layout a converted braille file opens into: that of the
// request's template (or the default template), with the request's page
// sizes over it. A template that cannot be read leaves the defaults.
ConverterLayout readFileLayout(const DocFileSpec& request, const Document::Services& services) {
    ConverterLayout layout;
    // Index 0 is text, 1 kana and 2 braille, the same order as in the request's size arrays and
    // the model's layer numbers.
    ConverterLayerLayout* layers[3] = {&layout.text, &layout.kana, &layout.braille};
    PathString tmpl;
    tmpl.assign(request.hasTemplate ? request.templatePath : filesOf(services).defaultTemplatePath);
    DocumentModel m(nullptr, false, 0);
    // The template is read as a native document, whatever format the request itself names.
    DocFileSpec native;
    native.initForOpenAs(FileFormat::Vrf2);
    if (tmpl.length() != 0 && m.load(tmpl, &native) == DocumentModel::LoadOk) {
        // Changes the value only if the element exists and has the attribute, so a template that
        // leaves something out keeps the default.
        auto intAttr = [&m](KBL::Element* e, int id, int* out) {
            if (e && m.hasAttr(e, id))
                *out = m.attrValue(e, id)->toInt();
        };
        for (int layer = 0; layer < 3; ++layer) {
            KBL::Element* info = m.layerInfoElement(layer);
            ConverterLayerLayout& l = *layers[layer];
            l.language = m.docLang();
            l.startPage = m.startPage();
            intAttr(info, ModelName::pcols, &l.columns);
            intAttr(info, ModelName::plines, &l.lines);
            intAttr(info, ModelName::pind, &l.pind);
            intAttr(info, ModelName::lhind, &l.lhind);
            intAttr(info, ModelName::lbind, &l.lbind);
            intAttr(info, ModelName::tab, &l.tab);
        }
    }
    // Applied after the template so that the request's sizes win, and also when no template could
    // be read.
    if (request.hasPageSizes)
        for (int layer = 0; layer < 3; ++layer)
            if (request.pageColumns[layer] > 0 && request.pageLines[layer] > 0) {
                layers[layer]->columns = request.pageColumns[layer];
                layers[layer]->lines = request.pageLines[layer];
            }
    return layout;
}

// Fills a new import document from structured text that has already been read. The links are
// resolved after the whole body is converted, and the layout and translation come after that.
std::unique_ptr<Document> openSbtif(const SbtifReader& reader, const DocFileSpec& request, bool show,
                                    const Document::Services& services) {
    std::unique_ptr<Document> doc = Document::createWindowForImport(request, show, services);
    importSbtifInfo(*doc, reader);
    bool made = convertSbtifBody(*doc, reader, nullptr);
    resolveSbtifLinks(*doc);
    // If the body made nothing, the document keeps what createWindowForImport left in it.
    if (made)
        doc->model()->removePara();
    doc->finishImport(show, true);
    // Cleared after finishImport, so that neither the import nor its translation stays in the
    // history; the modified flag is reset last for the same reason.
    clearUndo(*doc);
    doc->setModified(false);
    return doc;
}

// Returns only when the file was read. All failures share the number 217 and differ in their text;
// the default case takes any further status of the reader.
void readSbtifOrThrow(SbtifReader* reader, const PathString& path) {
    switch (reader->read(path)) {
    case SbtifReader::Read:
        return;
    case SbtifReader::NoPath:
        raiseImportError(217, kSbtifBadFileName);
    case SbtifReader::CannotOpen:
        raiseImportError(217, kSbtifCannotOpen);
    case SbtifReader::NotXml:
        raiseImportError(217, kSbtifBadXml);
    case SbtifReader::NotSbtif:
        raiseImportError(217, kSbtifBadFormat);
    default:
        raiseImportError(217, kSbtifUnknownError);
    }
}

} // namespace

std::unique_ptr<Document> Document::openByType(const PathString& path, const DocFileSpec& request, bool show,
                                               const Services& services) {
    // A docx file is recognised by its name before the category is looked at. Without an available
    // converter, or when the request asks for the command-line translator, it is opened by its
    // category like other files.
    if (!request.commandLineTranslator && isDocxFileName(path) && isDocxConverterAvailable())
        return openDocx(path, request, show, services);
    switch (request.category) {
    case FileFormat::NativeDocument:
        return createWindow(path, path, request, show, services);
    case FileFormat::BrailleFile:
        return openOldFormat(path, path, request, show, services);
    case FileFormat::TextImport:
        return openText(path, request, show, services);
    case FileFormat::Html:
        return openHtml(path, request, show, services);
    case FileFormat::StructuredText:
        return openXml(path, path, request, show, services);
    default:
        raiseImportError(137, kUnsupportedOpenFormat, path);
    }
}

// path is the file that is read and displayPath the one the document belongs to afterwards. They
// differ when a temporary file or a template is opened on behalf of another file.
std::unique_ptr<Document> Document::createWindow(const PathString& path, const PathString& displayPath,
                                                 const DocFileSpec& request, bool, const Services& services) {
    std::unique_ptr<DocumentModel> model(new DocumentModel(nullptr, true, 0, filesOf(services).parts));
    // Loading comes before the Document exists, so a failed load throws without leaving a
    // half-made document behind.
    throwLoadError(model->load(path, &request), path);
    if (!request.keepUntitled)
        model->setFile(displayPath, request);
    std::unique_ptr<Document> doc(new Document(std::move(model), services));
    doc->model()->moveCaretsToTop();
    doc->model()->formatAllLayers();
    doc->setModified(false);
    return doc;
}

// The empty document of an import: the default template without its
// contents, at the request's page sizes. It has no file of its own.
std::unique_ptr<Document> Document::createWindowForImport(const DocFileSpec& request, bool show,
                                                          const Services& services) {
    // The template is opened with a native request of its own; the caller's request describes the
    // imported file and would not fit it.
    DocFileSpec native;
    native.initForOpenAs(FileFormat::Vrf2);
    native.category = FileFormat::NativeDocument;
    native.import = request.import;
    // Keeps createWindow from making the template the file of the new document.
    native.keepUntitled = true;
    PathString tmpl;
    tmpl.assign(request.hasTemplate ? request.templatePath : filesOf(services).defaultTemplatePath);
    std::unique_ptr<Document> doc = createWindow(tmpl, tmpl, native, show, services);
    DocumentModel& m = *doc->model();
    m.clearContents();
    // A template named in the request brings its own language; lineEndOrLang is used only with the
    // default template.
    if (!request.hasTemplate)
        m.setDocLang(request.lineEndOrLang);
    applyPageSizes(m, request);
    // Comes after the language and the page sizes have been set on the model.
    m.readBodyAttributes();
    return doc;
}

// Shared last step of the imports: carets to the top, all layers formatted, then, if asked, a
// translation that starts from the text editor, number 0. Callers that open a new document clear
// the undo history after it.
void Document::finishImport(bool show, bool translate) {
    model()->moveCaretsToTop();
    model()->formatAllLayers();
    if (translate)
        editor(0)->translateDocument(!show);
}

std::unique_ptr<Document> Document::openOldFormat(const PathString& path, const PathString& displayPath,
                                                  const DocFileSpec& request, bool show, const Services& services) {
    // Bes files have a reader of their own; the other old formats are first converted into a
    // temporary native document and then opened like one.
    if (request.formatId == FileFormat::Bes)
        return openBes(path, displayPath, request, show, services);
    PathString temp;
    if (!makeTempFileName(&temp, kExtVrf2))
        raiseImportError(134, kTempFileNotCreated);
    // The guard outlives the createWindow call below, so the temporary file is there while it is
    // loaded and is deleted on return or on an error.
    TempFile tempGuard(temp);
    LegacyConverter converter(services.translator);
    const int result = converter.convertToDocument(path, temp, readFileLayout(request, services), request.import ? 1 : 0,
                                                   request.commandLineTranslator ? 1 : 0);
    // The converter's result is read with the model's load codes, so the two sets of values have
    // to agree. The error names the user's file, not the temporary one.
    throwLoadError(result, path);
    return createWindow(temp, displayPath, request, show, services);
}

std::unique_ptr<Document> Document::openBes(const PathString& path, const PathString& displayPath,
                                            const DocFileSpec& request, bool show, const Services& services) {
    BesFile bes;
    if (!bes.read(path))
        raiseImportError(249, bes.status == BesFile::Invalid ? kBesNotConforming : kBesCannotOpen, path);
    std::unique_ptr<Document> doc = createWindowForImport(request, show, services);
    bes.toDocument(*doc->model(), *doc->editor(2), request.lineEndOrLang);
    // Translation is off here because finishImport would start from the text layer. The content
    // came in through the braille editor, number 2, so the next line translates from there.
    doc->finishImport(show, false);
    doc->editor(2)->translateDocument(!show);
    clearUndo(*doc);
    doc->setModified(false);
    // createWindowForImport left the document untitled, so the file is set here unless the request
    // wants it untitled as well.
    if (!request.keepUntitled)
        doc->model()->setFile(displayPath, request);
    return doc;
}

std::unique_ptr<Document> Document::openText(const PathString& path, const DocFileSpec& request, bool show,
                                             const Services& services) {
    KBL::TString<char> text;
    insertFileByType(path, request, &text);
    DocumentFileServices& files = filesOf(services);
    // Empty text takes the direct way even if the command-line translator was asked for, so the
    // translator is never started without input.
    if (!request.commandLineTranslator || text.length() == 0) {
        DocFileSpec native;
        native.initForOpenAs(FileFormat::Vrf2);
        native.category = FileFormat::NativeDocument;
        native.import = request.import;
        native.keepUntitled = request.keepUntitled;
        PathString tmpl;
        tmpl.assign(request.hasTemplate ? request.templatePath : files.defaultTemplatePath);
        std::unique_ptr<Document> doc = createWindow(tmpl, path, native, show, services);
        DocumentModel& m = *doc->model();
        // createWindow has already set this path, but with the native request; setting it again
        // records the format of the text file.
        if (!request.keepUntitled)
            m.setFile(path, request);
        m.clearContents();
        // With a template named in the request, neither the language nor the page sizes of the
        // request are applied on this path.
        if (!request.hasTemplate) {
            m.setDocLang(request.lineEndOrLang);
            applyPageSizes(m, request);
        }
        m.readBodyAttributes();
        doc->appendTextLines(text);
        // Text that is not empty adds at least one paragraph in appendTextLines, so the document
        // is not left without one.
        if (text.length() != 0)
            m.removePara();
        doc->finishImport(show, true);
        clearUndo(*doc);
        doc->setModified(false);
        return doc;
    }
    // The translator works from file to file: the text goes into one temporary file, the braille
    // comes back in another, and that one is opened as an old-format file under the user's path.
    PathString input;
    if (!makeTempFileName(&input, kExtTxt))
        raiseImportError(140, kTempNameNotCreated);
    // Set up before the second name is asked for, so a failure there still deletes the first file.
    TempFile inputGuard(input);
    PathString output;
    if (!makeTempFileName(&output, kExtDyx))
        raiseImportError(141, kTempNameNotCreated);
    TempFile outputGuard(output);
    writeTranslatorInput(input, text);
    runCommandLineTranslator(input, request, output, files.installDir, files.defaultTemplatePath);
    // The copy keeps the rest of the request, such as the template and page sizes, and changes
    // only what makes openOldFormat read the translator's output.
    DocFileSpec braille = request;
    braille.category = FileFormat::BrailleFile;
    braille.formatId = FileFormat::Dyx;
    braille.commandLineTranslator = true;
    std::unique_ptr<Document> doc = openOldFormat(output, path, braille, show, services);
    DocumentModel& m = *doc->model();
    applyPageSizes(m, request);
    // xmlDocumentBytes writes src="yes" on each braille element; the mark is taken off here, since
    // this braille was made from the text.
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
        if (KBL::Element* b = m.brailleLayerElement(p))
            m.removeAttr(b, ModelName::src);
    // createWindow has already formatted the document, but the page sizes may have changed since,
    // so the layers are formatted again.
    m.moveCaretsToTop();
    m.formatAllLayers();
    clearUndo(*doc);
    doc->setModified(false);
    return doc;
}

std::unique_ptr<Document> Document::openHtml(const PathString& path, const DocFileSpec& request, bool show,
                                             const Services& services) {
    KBL::TString<char> text;
    readHtmlFileDetected(path, request, &text);
    std::unique_ptr<Document> doc = createWindowForImport(request, show, services);
    HtmlImporter importer(text, doc->editor(0), nullptr);
    // As with the other imports, the paragraph is removed only if the importer reports success.
    if (importer.run())
        doc->model()->removePara();
    doc->finishImport(show, true);
    clearUndo(*doc);
    doc->setModified(false);
    return doc;
}

// The document comes from createWindowForImport and has no file of its own, so displayPath has no
// effect.
std::unique_ptr<Document> Document::openXml(const PathString& path, const PathString& displayPath,
                                            const DocFileSpec& request, bool show, const Services& services) {
    (void)displayPath;
    SbtifReader reader;
    readSbtifOrThrow(&reader, path);
    return openSbtif(reader, request, show, services);
}

// Converts the docx file into temporary structured text and opens that. Each step that fails
// raises its own error number, and the guard deletes the temporary file in those cases too.
std::unique_ptr<Document> Document::openDocx(const PathString& path, const DocFileSpec& request, bool show,
                                             const Services& services) {
    PathString temp;
    if (!makeTempFileName(&temp, kExtSbtif))
        raiseImportError(218, kTempNameNotCreatedForDocx);
    // The structured text is read at once and has no use afterwards.
    TempFile guard(temp);
    DocxConverter converter;
    if (!converter.create())
        raiseImportError(219, kDocxConverterInitFailed);
    if (!converter.convert(path, temp))
        raiseImportError(220, kDocxExtractionFailed);
    converter.release();
    return openXml(temp, path, request, show, services);
}

// Puts the body of a structured text file into the open document. Unlike openSbtif it does not
// import the file's information, runs no translation, keeps the undo history and leaves the
// document marked as modified.
void Document::insertXml(const PathString& path, KBL::Element* before, bool) {
    SbtifReader reader;
    readSbtifOrThrow(&reader, path);
    convertSbtifBody(*this, reader, before);
    resolveSbtifLinks(*this);
    finishImport(true, false);
    setModified(true);
}

void Document::insertDocx(const PathString& path, KBL::Element* before, bool show) {
    PathString temp;
    if (!makeTempFileName(&temp, kExtSbtif))
        raiseImportError(221, kTempNameNotCreatedForDocx);
    // insertXml reads the file before this scope ends, so it can be deleted on return.
    TempFile guard(temp);
    DocxConverter converter;
    if (!converter.create())
        raiseImportError(222, kDocxConverterInitFailed);
    if (!converter.convert(path, temp))
        raiseImportError(223, kDocxExtractionFailed);
    converter.release();
    insertXml(temp, before, show);
}

// Structured text is recognised by its format id and docx by its name; both are complete after
// their own insert method. Other files are first read as text and then inserted according to the
// format id.
void Document::insertFile(const PathString& path, const DocFileSpec& request, bool show, KBL::Element* before) {
    if (request.formatId == FileFormat::Sbtif) {
        insertXml(path, before, show);
        return;
    }
    if (isDocxFileName(path) && isDocxConverterAvailable()) {
        insertDocx(path, before, show);
        return;
    }
    KBL::TString<char> text;
    insertFileByType(path, request, &text);
    switch (request.formatId) {
    case FileFormat::Txt:
    case FileFormat::Xml:
    case FileFormat::PluginImport:
        if (before)
            insertTextLinesAt(before, text);
        else
            appendTextLines(text);
        break;
    case FileFormat::HtmlFile: {
        HtmlImporter importer(text, editor(0), before);
        // The result is not needed: the document had its paragraphs before, so none is removed as
        // in openHtml.
        importer.run();
        break;
    }
    default:
        break;
    }
    model()->formatAllLayers();
    setModified(true);
}

// A null position makes insertTextLinesAt append at the end of the document.
void Document::appendTextLines(const KBL::TSubString<char>& text) { insertTextLinesAt(nullptr, text); }

// One paragraph per line; a form feed ends its line and puts the next
// paragraph on a new page.
void Document::insertTextLinesAt(KBL::Element* before, const KBL::TSubString<char>& text) {
    const char* p = text.data();
    unsigned n = text.length();
    if (n == 0)
        return;
    Editor* e = editor(0);
    bool newPage = false;
    unsigned start = 0;
    // Runs one step past the last byte, so that a last line without a line end is closed as well;
    // c is 0 in that step.
    for (unsigned i = 0; i <= n; ++i) {
        bool end = i == n;
        char c = end ? 0 : p[i];
        if (!end && c != '\r' && c != '\n' && c != '\f')
            continue;
        // A final CR or LF only ends its line and opens no empty paragraph: "A\nB\n" gives A and
        // B. A final form feed does open one, on a new page.
        if (end && start == n && n != 0 && (p[n - 1] == '\r' || p[n - 1] == '\n'))
            break;
        KBL::TString<char> line(p + start, i - start);
        KBL::Element* para = before ? e->insertParagraph(before, false, line) : e->appendParagraph(line);
        if (para && newPage)
            model()->setNewPage(para, true);
        // Holds for the next paragraph only, since each line end sets it again: in "A\fB\nC" B
        // starts a new page and C does not.
        newPage = c == '\f';
        // CR LF counts as one line end. In "A\r\nB" the LF at 2 is skipped and the next line
        // starts at 3; a CR alone ends a line too.
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
        if (end)
            break;
    }
}
