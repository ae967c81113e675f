#ifndef EDITOR_APP_CORE_COMMANDJOB_H
#define EDITOR_APP_CORE_COMMANDJOB_H

#include "editor/model/files/PathString.h"

#include <string>
#include <vector>

// What a command line asks of the editor: a mode, a template, flags and
// the files named, checked against the fixed option table. The editor and
// the launcher read their command lines through it.
class CommandJob {
public:
    // The remote command codes a mode option selects.
    enum Mode { Print = 1, InkText = 2, InkKana = 3, InkBraille = 4, Open = 5, Convert = 6, Append = 7,
                Close = 8, SaveClose = 9, XPrint = 10 };
    enum TemplateKind { NoTemplate = 0, UserTemplate = 5, SystemTemplate = 6 };
    static const int kCategories = 7;

    // Fills the job from the line, whose first token is the program. Throws
    // an ErrorMsg (a pointer) at the first unknown option (158) or at a
    // second option of a category already used (162).
    void parse(const std::u16string& commandLine);

    // The option handlers; `value` may be null.
    static bool optPrintMode(CommandJob* job, const char16_t* value, int mode);
    static bool optConvert(CommandJob* job, const char16_t* value, int);
    static bool optInitProfile(CommandJob* job, const char16_t* value, int);
    static bool optOpen(CommandJob* job, const char16_t* value, int);
    static bool optNoWindow(CommandJob* job, const char16_t* value, int);
    static bool optDebug(CommandJob* job, const char16_t* value, int);
    static bool optTemplate(CommandJob* job, const char16_t* value, int kind);
    static bool optAppend(CommandJob* job, const char16_t* value, int);
    static bool optClose(CommandJob* job, const char16_t* value, int);
    static bool optSaveClose(CommandJob* job, const char16_t* value, int);
    static bool optXPrint(CommandJob* job, const char16_t* value, int);
    static bool optNone(CommandJob* job, const char16_t* value, int);

    int categoryCounts[kCategories] = {0, 0, 0, 0, 0, 0, 0};
    std::u16string templateName;
    int templateKind = NoTemplate;
    bool debug = false;
    bool window = true;
    int mode = Open;
    bool initProfile = false;
    // The plain arguments made absolute, in order.
    std::vector<PathString> files;
};

// One record of the option table.
struct CommandOption {
    const char* shortName;
    const char* longName;
    bool (*handler)(CommandJob* job, const char16_t* value, int recordValue);
    int category;
    int value;
};
// The table, closed by a record without names whose handler answers false.
extern const CommandOption kCommandOptions[];

// The record whose short or long name equals `name` without regard to
// ASCII case; the closing record when none does.
const CommandOption& findCommandOption(const std::u16string& name);

#endif
