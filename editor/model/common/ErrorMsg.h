#ifndef EDITOR_MODEL_COMMON_ERRORMSG_H
#define EDITOR_MODEL_COMMON_ERRORMSG_H

#include "editor/model/files/PathString.h"
#include "kbl/base/TString.h"

// The error the user is to see: a code naming the raising site, a caption
// built from it and a message, ready for a message box. A raiser creates it
// on the heap, fills it in and throws the pointer; whoever catches the
// pointer shows it once and deletes it. Text arrives as Shift-JIS (code
// page 932) or UTF-16 and is kept as UTF-16 only, so that paths outside
// code page 932 survive.
class ErrorMsg {
public:
    // The caption is "エラー %u" with the code; a null message leaves the
    // message empty.
    ErrorMsg(unsigned code, const char* message);
    ErrorMsg(unsigned code, const unsigned short* message);
    ~ErrorMsg();
    ErrorMsg(const ErrorMsg&) = delete;
    ErrorMsg& operator=(const ErrorMsg&) = delete;

    void setMessage(const KBL::TString<char>& text); // Shift-JIS
    void setMessage(const char* text);               // Shift-JIS
    void setMessage(const unsigned short* text);
    void setMessage(const PathString& text);

    // printf-style; `%s` takes a Shift-JIS string in `format` and a UTF-16
    // string (a path) in `formatW`.
    void format(const char* format, ...);
    void formatW(const unsigned short* format, ...);

    unsigned code;
    KBL::TString<unsigned short> title;
    KBL::TString<unsigned short> message;
};

// The caption's format, "エラー %u", in Shift-JIS.
extern const char kErrorCaptionFormat[];

#endif
