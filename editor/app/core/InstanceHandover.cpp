/*
 * Builds the command line one instance sends to another and checks it on arrival. The sender's
 * line is made by handoverCommandLine; on the receiving side readHandedOverLine recovers the text
 * from raw bytes, and handedOverFile then picks the file out of it. The functions keep no state
 * between calls.
 */
#include "editor/app/core/InstanceHandover.h"

#include "editor/app/core/CmdLineTokenizer.h"

#include <cstring>

const char16_t kInstanceMappingName[] = u"Local\\vr2002 nurevo instance";
const char16_t kMessageWindowClass[] = u"WndV20";

HandoverDecision decideHandover(std::uintptr_t published, bool isMessageWindow) {
    return (published != 0 && isMessageWindow) ? HandoverDecision::HandOver : HandoverDecision::StartHere;
}

int handoverExitCode(bool delivered) { return delivered ? 0 : -1; }

std::u16string handoverCommandLine(const std::u16string& program, const std::vector<PathString>& files) {
    std::u16string line = u"\"" + program + u"\"";
    if (!files.empty()) {
        const PathString& f = files.front();
        line += u" \"";
        line.append(reinterpret_cast<const char16_t*>(f.data()), f.length());
        line += u"\"";
    }
    return line;
}

bool readHandedOverLine(std::uintptr_t dataWord, std::size_t byteCount, const void* data, std::u16string* line) {
    if (dataWord != kCommandLineDataWord || !data || byteCount < 2 || byteCount % 2 != 0)
        return false;
    std::size_t units = byteCount / 2;
    // The bytes may lie at any alignment: copy them out unit by unit.
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::u16string text;
    // Only text before the first zero unit counts: the units a, 0, b give "a". With no zero the
    // data is refused and `line` stays untouched.
    for (std::size_t i = 0; i < units; ++i) {
        char16_t c;
        std::memcpy(&c, bytes + 2 * i, 2);
        if (c == 0) {
            *line = text;
            return true;
        }
        text.push_back(c);
    }
    return false;
}

namespace {

bool isAbsolutePath(const char16_t* p) {
    // The tests stop at the first mismatch, so a string shorter than three units is not read past
    // its terminator.
    bool letter = (p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z');
    if (letter && p[1] == u':' && p[2] == u'\\')
        return true;
    // A UNC path, or a path from the root (the native side's own form).
    return p[0] == u'\\';
}

} // namespace

bool handedOverFile(const std::u16string& line, PathString* file) {
    CmdLineTokenizer tokens(line);
    const char16_t* name;
    const char16_t* value;
    // The first pair is the program itself, so it is read and discarded.
    if (!tokens.next(&name, &value) || !tokens.next(&name, &value) || !value || !isAbsolutePath(value))
        return false;
    file->assign(reinterpret_cast<const unsigned short*>(value));
    return true;
}
