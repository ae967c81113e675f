/*
 * Fills in an error's caption and message, holding both as UTF-16. Shift-JIS input is converted on
 * the way in, while UTF-16 input is copied or formatted directly and never passes through code
 * page 932.
 */
#include "editor/model/common/ErrorMsg.h"

#include "editor/model/common/CodePage932.h"
#include "kbl/base/Formatter.h"
#include "kbl/base/StringOFlow.h"
#include "kbl/base/TextWriter.h"

#include <cstdarg>

// The space also ends the last hex escape, which would otherwise take in any hex digit after it.
const char kErrorCaptionFormat[] = "\x83\x47\x83\x89\x81\x5B %u"; // エラー %u

ErrorMsg::ErrorMsg(unsigned code, const char* text) : code(code) {
    KBL::Formatter<char> caption(kErrorCaptionFormat);
    caption.addUInt(code);
    KBL::TString<char> title8;
    caption.formatTo(title8, true);
    sjisToUtf16(title8, &title);
    if (text)
        setMessage(text);
}

// The cast selects the Shift-JIS constructor, which builds the caption; a bare nullptr would fit
// both overloads.
ErrorMsg::ErrorMsg(unsigned code, const unsigned short* text) : ErrorMsg(code, static_cast<const char*>(nullptr)) {
    if (text)
        setMessage(text);
}

ErrorMsg::~ErrorMsg() {}

// The conversion empties the message first, so a failed one does not leave the previous text
// standing.
void ErrorMsg::setMessage(const KBL::TString<char>& text) { sjisToUtf16(text, &message); }

void ErrorMsg::setMessage(const char* text) { setMessage(KBL::TString<char>(text)); }

void ErrorMsg::setMessage(const unsigned short* text) {
    if (text)
        message.assign(text);
    else
        message.clear();
}

void ErrorMsg::setMessage(const PathString& text) { message.assign(text); }

void ErrorMsg::format(const char* fmt, ...) {
    KBL::TString<char> text;
    KBL::StringOFlow<char> flow(&text);
    KBL::TextWriter<char> writer(&flow);
    va_list args;
    va_start(args, fmt);
    writer.vprintf(fmt, args);
    va_end(args);
    // Format and arguments are joined as Shift-JIS and converted once, as a whole.
    setMessage(text);
}

void ErrorMsg::formatW(const unsigned short* fmt, ...) {
    // No argument may point into the message itself, as it is emptied before the arguments are
    // read.
    message.clear();
    KBL::StringOFlow<unsigned short> flow(&message);
    KBL::TextWriter<unsigned short> writer(&flow);
    va_list args;
    va_start(args, fmt);
    writer.vprintf(fmt, args);
    va_end(args);
}
