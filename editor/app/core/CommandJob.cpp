/*
 * Turns a command line into the fields of a CommandJob. The parser takes pairs from
 * CmdLineTokenizer, looks each name up in the option table and lets the record's handler write the
 * job; pairs without a name become file paths. Errors are thrown as heap pointers for the catcher
 * to delete.
 */
#include "editor/app/core/CommandJob.h"

#include "editor/app/core/CmdLineTokenizer.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileUtil.h"

// Options with the same category number exclude each other: "-p -open" raises 162, while "-p -t=x"
// passes. The number indexes categoryCounts, so it must stay below kCategories. The last field is
// handed to the handler, which lets one function serve several options.
const CommandOption kCommandOptions[] = {
    {"p", "print", CommandJob::optPrintMode, 1, CommandJob::Print},
    {"st", "sumitext", CommandJob::optPrintMode, 1, CommandJob::InkText},
    {"sk", "sumikana", CommandJob::optPrintMode, 1, CommandJob::InkKana},
    {"sb", "sumibraille", CommandJob::optPrintMode, 1, CommandJob::InkBraille},
    {"c", "convert", CommandJob::optConvert, 1, 0},
    {"init", "initprofile", CommandJob::optInitProfile, 1, 0},
    {"open", "open", CommandJob::optOpen, 1, 0},
    {"n", "nowindow", CommandJob::optNoWindow, 6, 0},
    {"debug", "debug", CommandJob::optDebug, 0, 0},
    {"t", "template", CommandJob::optTemplate, 4, CommandJob::UserTemplate},
    {"s", "systemtemplate", CommandJob::optTemplate, 4, CommandJob::SystemTemplate},
    {"append", "append", CommandJob::optAppend, 1, 0},
    {"close", "close", CommandJob::optClose, 5, 0},
    {"saveclose", "saveclose", CommandJob::optSaveClose, 5, 0},
    {"xprint", "xprint", CommandJob::optXPrint, 1, 0},
    {nullptr, nullptr, CommandJob::optNone, 0, 0},
};

namespace {

char16_t lowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool equalsNoCase(const std::u16string& a, const char* b) {
    size_t i = 0;
    // Both strings must end together: "st" against "s" stops after one letter with text left over
    // and fails. The cast through unsigned char keeps a negative char from widening to a wrong
    // code.
    for (; i < a.size() && b[i]; ++i)
        if (lowerAscii(a[i]) != lowerAscii(static_cast<char16_t>(static_cast<unsigned char>(b[i]))))
            return false;
    return i == a.size() && !b[i];
}

const unsigned short* wide(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

[[noreturn]] void raiseOptionError(unsigned code, const char16_t* format, const std::u16string& name) {
    ErrorMsg* e = new ErrorMsg(code, static_cast<const char*>(nullptr));
    e->formatW(wide(format), wide(name.c_str()));
    throw e;
}

} // namespace

const CommandOption& findCommandOption(const std::u16string& name) {
    // Without a match the loop stops on the closing record, whose null short name tells the caller
    // that the option is unknown.
    const CommandOption* o = kCommandOptions;
    for (; o->shortName; ++o)
        if (equalsNoCase(name, o->shortName) || equalsNoCase(name, o->longName))
            break;
    return *o;
}

void CommandJob::parse(const std::u16string& commandLine) {
    CmdLineTokenizer tokens(commandLine);
    const char16_t* name;
    const char16_t* value;
    // An empty line returns here and leaves the defaults: mode Open, a window and no files.
    if (!tokens.next(&name, &value)) // the program
        return;
    while (tokens.next(&name, &value)) {
        if (name) {
            const CommandOption& o = findCommandOption(name);
            if (!o.shortName)
                raiseOptionError(158, u"不正なコマンドがあります。 : %s", name);
            // Checked before the handler runs, so the refused option changes nothing, though
            // earlier ones have already been applied. The counts are not reset here, so each line
            // needs a fresh job.
            if (categoryCounts[o.category] > 0)
                raiseOptionError(162, u"同じ分類のコマンドが複数あります : %s", name);
            ++categoryCounts[o.category];
            o.handler(this, value, o.value);
        } else if (value) {
            PathString given(wide(value)), full;
            // A path that cannot be made absolute is kept as written, not dropped.
            if (!getFullPath(given, &full))
                full.assign(given);
            files.push_back(full);
        }
    }
}

bool CommandJob::optPrintMode(CommandJob* job, const char16_t*, int mode) {
    job->mode = mode;
    return true;
}
bool CommandJob::optConvert(CommandJob* job, const char16_t*, int) {
    job->mode = Convert;
    return true;
}
bool CommandJob::optInitProfile(CommandJob* job, const char16_t*, int) {
    job->initProfile = true;
    return true;
}
bool CommandJob::optOpen(CommandJob* job, const char16_t*, int) {
    job->mode = Open;
    return true;
}
bool CommandJob::optNoWindow(CommandJob* job, const char16_t*, int) {
    job->window = false;
    return true;
}
bool CommandJob::optDebug(CommandJob* job, const char16_t*, int) {
    job->debug = true;
    return true;
}
bool CommandJob::optTemplate(CommandJob* job, const char16_t* value, int kind) {
    // A missing value becomes an empty name. The text is copied, because `value` points into the
    // tokenizer, which ends with parse.
    job->templateName = value ? value : u"";
    job->templateKind = kind;
    return true;
}
bool CommandJob::optAppend(CommandJob* job, const char16_t*, int) {
    job->mode = Append;
    return true;
}
bool CommandJob::optClose(CommandJob* job, const char16_t*, int) {
    job->mode = Close;
    return true;
}
bool CommandJob::optSaveClose(CommandJob* job, const char16_t*, int) {
    job->mode = SaveClose;
    return true;
}
bool CommandJob::optXPrint(CommandJob* job, const char16_t*, int) {
    job->mode = XPrint;
    return true;
}
bool CommandJob::optNone(CommandJob*, const char16_t*, int) { return false; }
