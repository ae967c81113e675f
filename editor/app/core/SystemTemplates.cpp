/*
 * Turns a template number into a file name, a display name or a full path. One number selects both
 * a layout and a language pair from the two tables, and numbers past the built-in ones index the
 * user's list. A built-in path is returned without checking that the file exists, whereas an
 * unreadable user template falls back to one from the installation folder.
 */
#include "editor/app/core/SystemTemplates.h"

#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/files/UserTemplateList.h"
#include "editor/prompt/Prompt.h"

namespace {

struct Layout { int lines, cells; };
// Five layouts times eight pairs make up kSystemTemplateCount; the tables and that constant must
// change together, or number / 8 could run past the end.
const Layout kLayouts[] = {{18, 28}, {18, 32}, {22, 28}, {22, 32}, {18, 30}};
const char16_t* const kPairs[8][2] = {
    {u"日本語", u"英語1級"}, {u"日本語", u"英語2級"}, {u"日本語", u"情報処理"}, {u"日本語", u"北米情報処理"},
    {u"英語1級", u"日本語"}, {u"英語2級", u"日本語"}, {u"情報処理", u"日本語"}, {u"北米情報処理", u"日本語"},
};

std::u16string number16(int n) {
    std::u16string s;
    std::string d = std::to_string(n);
    for (char c : d)
        s.push_back(static_cast<char16_t>(c));
    return s;
}

const unsigned short* wide(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

PathString inEtc(const PathString& installDir, const std::u16string& name) {
    PathString p;
    p.assign(installDir);
    p.append(wide(u"\\etc\\"));
    p.append(wide(name.c_str()));
    return p;
}

bool readable(const PathString& path) { return fileExists(path); }

} // namespace

std::u16string systemTemplateFileName(int number) {
    if (number < 0 || number >= kSystemTemplateCount)
        return std::u16string();
    // For number 9, 9 / 8 gives layout 1 (18 lines, 32 cells) and 9 % 8 + 1 gives pair 2, hence
    // template-2-18-32.vrf3.
    const Layout& l = kLayouts[number / 8];
    return u"template-" + number16(number % 8 + 1) + u"-" + number16(l.lines) + u"-" + number16(l.cells) + u".vrf3";
}

std::u16string systemTemplateDisplayName(int number) {
    if (number < 0 || number >= kSystemTemplateCount)
        return std::u16string();
    const Layout& l = kLayouts[number / 8];
    return number16(l.lines) + u"行" + number16(l.cells) + u"マス 主:" + kPairs[number % 8][0] + u"-副:" +
           kPairs[number % 8][1];
}

bool resolveTemplatePath(int number, const PathString& installDir, const UserTemplateList* userTemplates,
                         PathString* path, bool* isUserTemplate) {
    // Cleared first, so that both failing returns leave an empty path.
    path->assign(PathString());
    *isUserTemplate = number >= kSystemTemplateCount;
    if (number < 0)
        return false;
    if (number < kSystemTemplateCount) {
        path->assign(inEtc(installDir, systemTemplateFileName(number)));
        return true;
    }
    // Number 40 becomes index 0; a missing list or an index past its end fails without a prompt.
    unsigned index = static_cast<unsigned>(number - kSystemTemplateCount);
    const PathString* user = (userTemplates && index < userTemplates->paths().size())
                                 ? userTemplates->paths().getAt(index)
                                 : nullptr;
    if (!user)
        return false;
    if (readable(*user)) {
        path->assign(*user);
        return true;
    }
    promptMessageW(u"登録されたひな型が開けないので、既定システムひな型を使用します。", u"エラー 204",
                   kPromptTopmost | kPromptIconError);
    // The older fallback name belongs to no system template; it is used
    // only where an installation still ships that file.
    PathString older = inEtc(installDir, u"template1.vrf3");
    path->assign(readable(older) ? older : inEtc(installDir, systemTemplateFileName(kDefaultTemplateNumber)));
    return true;
}
