/*
 * Has an outside program translate a text file, and accepts the result only if the run left
 * something usable. The run first loads a template document to get page geometry and translation
 * mode, then composes the command line from them, starts the program and checks its outcome.
 * Quoting and splitting are two halves of one rule set: what the quoting function writes, the
 * splitting function takes apart again. Failures are reported through import errors rather than
 * return values.
 */
#include "editor/formats/CommandLineTranslator.h"

#include "editor/formats/ImportError.h"
#include "editor/formats/TranslatorProcess.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/common/ErrorTexts.h"
#include "editor/model/files/FileSystem.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Element.h"

#include <memory>
#include <string>

// Ten minutes, 600000 ms. The extern declaration in the header gives this const external linkage,
// which callers in other files need for the default argument.
const unsigned kTranslatorTimeoutMilliseconds = 10u * 60u * 1000u;

namespace {

// Indexed by mode - 1, so mode 3 gives "-EJ1".
const char* const kModeOptions[8] = {"-EK1", "-EK2", "-EJ1", "-EN1", "-EG1", "-EG2", "-EJ2", "-EN2"};

// A braille page when the template gives none.
const int kDefaultColumns = 32;
const int kDefaultLines = 22;

void appendAscii(PathString* out, const std::string& s) {
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a
    // different 16-bit unit.
    for (char c : s)
        out->append(static_cast<unsigned short>(static_cast<unsigned char>(c)));
}

bool isBlank(unsigned short c) { return c == ' ' || c == '\t'; }

// A missing element or attribute, zero and negative values all give the fallback, so the result is
// positive as long as the fallback is.
int intAttr(const DocumentModel& m, const KBL::Node* e, int nameId, int fallback) {
    KBL::Attr* a = e ? m.attrNode(e, nameId) : nullptr;
    int v = a ? a->getNodeValue().toInt() : 0;
    return v > 0 ? v : fallback;
}

} // namespace

const char* translatorModeOption(int mode) { return mode >= 1 && mode <= 8 ? kModeOptions[mode - 1] : nullptr; }

bool readTranslatorSettings(const DocFileSpec& request, const PathString& defaultTemplate,
                            TranslatorSettings* settings) {
    PathString path;
    path.assign(request.hasTemplate ? request.templatePath : defaultTemplate);
    // A model of its own, used just to read the template and freed on return; the settings are
    // copied out before that.
    std::unique_ptr<DocumentModel> model(new DocumentModel(nullptr, false, 0));
    if (path.length() == 0 || model->load(path, nullptr) != DocumentModel::LoadOk)
        return false;
    const DocumentModel& m = *model;
    KBL::Element* binfo = m.brailleInfoElement();
    settings->columns = intAttr(m, binfo, ModelName::pcols, kDefaultColumns);
    settings->lines = intAttr(m, binfo, ModelName::plines, kDefaultLines);
    bool present = false;
    int first = binfo ? m.readStartPageAttr(binfo, &present) : 0;
    // The braille layer's own first page counts only when it is present and positive; otherwise
    // the document's start page is used.
    settings->firstPage = present && first > 0 ? first : m.startPage();
    settings->pageNumbers = false;
    if (KBL::Element* head = m.globalHFPara(true)) {
        bool show = false, source = false;
        int kind = 0;
        m.readHFAttributes(m.textLayerElement(head), &show, &kind, &source);
        settings->pageNumbers = show;
    }
    // The template's language holds only if the request named that template; with the default
    // template, the request's value replaces it.
    settings->mode = m.docLang();
    if (!request.hasTemplate) {
        settings->mode = request.lineEndOrLang;
        if (request.hasPageSizes) {
            settings->columns = request.pageColumns[2];
            settings->lines = request.pageLines[2];
        }
    }
    return true;
}

PathString quoteWindowsArgument(const PathString& argument) {
    const unsigned short* s = argument.data();
    unsigned n = argument.length();
    bool plain = n != 0;
    // An empty argument is not plain: it must become "" or it would vanish between the blanks.
    // Backslashes alone need no quotes, so C:\a\b stays as it is.
    for (unsigned i = 0; i < n && plain; ++i)
        plain = !isBlank(s[i]) && s[i] != '"';
    if (plain)
        return argument;
    PathString out;
    out.append('"');
    for (unsigned i = 0; i < n; ++i) {
        unsigned backslashes = 0;
        while (i < n && s[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i == n) {
            for (unsigned k = 0; k < backslashes * 2; ++k)
                out.append('\\');
            break;
        }
        if (s[i] == '"') {
            // Of 2n + 1 backslashes, 2n stand for the n literal ones and the last escapes the
            // quote, so a\"b becomes "a\\\"b".
            for (unsigned k = 0; k < backslashes * 2 + 1; ++k)
                out.append('\\');
        } else {
            for (unsigned k = 0; k < backslashes; ++k)
                out.append('\\');
        }
        out.append(s[i]);
    }
    out.append('"');
    return out;
}

std::vector<PathString> splitWindowsCommandLine(const PathString& commandLine) {
    std::vector<PathString> args;
    const unsigned short* s = commandLine.data();
    unsigned n = commandLine.length();
    unsigned i = 0;
    // The program name: up to a blank, or between quotes, backslashes as they are.
    PathString program;
    if (i < n && s[i] == '"') {
        for (++i; i < n && s[i] != '"'; ++i)
            program.append(s[i]);
        if (i < n)
            ++i;
    } else {
        for (; i < n && !isBlank(s[i]); ++i)
            program.append(s[i]);
    }
    // Pushed even when empty, so the result has at least one entry and real arguments start at
    // index 1.
    args.push_back(program);
    for (;;) {
        while (i < n && isBlank(s[i]))
            ++i;
        if (i >= n)
            break;
        PathString arg;
        bool quoted = false;
        // Quotes can open and close in the middle of an argument, and blanks end it only outside
        // them. An unclosed quote runs to the end of the line.
        while (i < n && (quoted || !isBlank(s[i]))) {
            unsigned backslashes = 0;
            while (i < n && s[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && s[i] == '"') {
                // Backslashes are halved only in front of a quote. With an even count the quote is
                // a delimiter, with an odd one a literal character: a\\"b c" gives a\b c.
                for (unsigned k = 0; k < backslashes / 2; ++k)
                    arg.append('\\');
                if (backslashes % 2) {
                    arg.append('"');
                    ++i;
                } else if (quoted && i + 1 < n && s[i + 1] == '"') {
                    // Two quotes inside quotes stand for one.
                    arg.append('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                for (unsigned k = 0; k < backslashes; ++k)
                    arg.append('\\');
                // The character after a run of backslashes may be a blank, which outside quotes
                // must be left for the loop condition to end the argument.
                if (i < n && (quoted || !isBlank(s[i]))) {
                    arg.append(s[i]);
                    ++i;
                }
            }
        }
        args.push_back(arg);
    }
    return args;
}

PathString translatorCommandLine(const PathString& input, const PathString& output,
                                 const TranslatorSettings& settings) {
    // With 32 columns, 22 lines, first page 1, mode 2 and no page numbers, the options read -EK2
    // -FC32 -FL22 -FP1 -FN. A mode outside 1 to 8 also gives -EK2.
    PathString line;
    appendAscii(&line, "vrnconv.exe ");
    line.append(quoteWindowsArgument(input));
    line.append(' ');
    line.append(quoteWindowsArgument(output));
    const char* mode = translatorModeOption(settings.mode);
    appendAscii(&line, std::string(" ") + (mode ? mode : kModeOptions[1]));
    appendAscii(&line, " -FC" + std::to_string(settings.columns) + " -FL" + std::to_string(settings.lines) + " -FP" +
                           std::to_string(settings.firstPage));
    if (!settings.pageNumbers)
        appendAscii(&line, " -FN");
    return line;
}

void runCommandLineTranslator(const PathString& input, const DocFileSpec& request, const PathString& output,
                              const PathString& installDir, const PathString& defaultTemplate,
                              unsigned timeoutMilliseconds) {
    TranslatorSettings settings;
    if (!readTranslatorSettings(request, defaultTemplate, &settings))
        raiseImportError(111, kTemplateCannotOpen);
    PathString program;
    program.assign(installDir);
    if (program.length() != 0 && program.data()[program.length() - 1] != '\\')
        program.append('\\');
    // Copied before the program's name is appended, so it stays the bare installation folder.
    PathString folder;
    folder.assign(program);
    appendAscii(&program, "Vorel\\vrnconv.exe");
    unsigned exitCode = 0;
    ProcessResult result =
        runTranslatorProcess(program, translatorCommandLine(input, output, settings), folder, timeoutMilliseconds,
                             &exitCode);
    // A program that hung, failed or wrote nothing has not translated: the
    // output file (made empty beforehand) must not open as a document.
    unsigned long long size = 0;
    // Opened only to learn its size; a file that cannot be opened or measured counts as no output.
    FileSystem::File written;
    bool hasOutput = written.openForReading(output) && written.size(&size) && size > 0;
    written.close();
    // The exit code starts at 0, so it cannot show by itself that the program ran; the process
    // result has to be tested as well.
    if (result != ProcessResult::Finished || exitCode != 0 || !hasOutput)
        raiseImportError(115, kVrnconvCannotRun);
}
