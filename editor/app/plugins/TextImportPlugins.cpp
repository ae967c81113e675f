/*
 * Keeps the list of import plug-ins, gathers their file filters and runs the one that owns a
 * chosen filter. Collecting stores the number of pairs per plug-in next to the joined list, and
 * both follow the order of the names. An index into the joined list can therefore be traced back
 * to its plug-in, so collecting has to come before any lookup or import. Each library is loaded
 * again for the import itself.
 */
#include "editor/app/plugins/TextImportPlugins.h"

#include "editor/app/plugins/ImportFilterList.h"
#include "editor/app/plugins/PluginLibrary.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/settings/Profile.h"

#include <cstdlib>
#include <memory>

namespace {

// A plug-in's list is read through a pointer with no length; the file
// dialog takes no more than this, so no longer list is of use.
constexpr std::size_t kMaxPluginFilterUnits = 4095;

// These must match the exports exactly, as the casts from symbol() check nothing.
typedef const char16_t* (*GetFilterString)();
typedef int (*TextExtract)(const char16_t*, const char16_t*);
typedef const char* (*GetErrorString)(int);

// "テキスト読み込みプラグインエラー" in Shift_JIS.
const char kPluginError[] =
    "\x83\x65\x83\x4c\x83\x58\x83\x67\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x76\x83\x89\x83\x4f\x83\x43\x83\x93"
    "\x83\x47\x83\x89\x81\x5b";

// The last number is the id passed to getString and getInt: 0 to 29 are the names, 30 is the
// count.
const ProfileItem kPluginTable[] = {
    {"Dll00", "lorvat.dll", 0},  {"Dll01", "lorwen.dll", 1}, {"Dll02", "", 2},   {"Dll03", "", 3},
    {"Dll04", "", 4},            {"Dll05", "", 5},           {"Dll06", "", 6},   {"Dll07", "", 7},
    {"Dll08", "", 8},            {"Dll09", "", 9},           {"Dll10", "", 10},  {"Dll11", "", 11},
    {"Dll12", "", 12},           {"Dll13", "", 13},          {"Dll14", "", 14},  {"Dll15", "", 15},
    {"Dll16", "", 16},           {"Dll17", "", 17},          {"Dll18", "", 18},  {"Dll19", "", 19},
    {"Dll20", "", 20},           {"Dll21", "", 21},          {"Dll22", "", 22},  {"Dll23", "", 23},
    {"Dll24", "", 24},           {"Dll25", "", 25},          {"Dll26", "", 26},  {"Dll27", "", 27},
    {"Dll28", "", 28},           {"Dll29", "", 29},          {"DllNum", "2", 30}, {nullptr, nullptr, 0},
};

// Owns the host. Pointers handed out by textImportPlugins() end with it, on unloading or on a
// second load.
std::unique_ptr<TextImportPluginHost> processHost;

} // namespace

std::vector<std::string> readTextImportPluginNames() {
    RegistoryProfile list(RegistryRoot::LocalMachine, "Software\\Vorel\\Vorel6\\TEPI", kPluginTable, true, true);
    int count = list.getInt(30);
    // Id 30 is the count itself, so no name may be read from there on. A count of zero or less
    // gives no names.
    if (count > kMaxTextImportPlugins) count = kMaxTextImportPlugins;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(list.getString(static_cast<unsigned>(i)));
    return names;
}

TextImportPluginHost::TextImportPluginHost(std::vector<std::string> names, std::u16string installFolder)
    : names(std::move(names)), installFolder(std::move(installFolder)), combined(1, u'\0') {
    // Names and counts share one index, and counts has a fixed size. The parameter of the same
    // name has already been moved from, hence this->.
    if (this->names.size() > kMaxTextImportPlugins) this->names.resize(kMaxTextImportPlugins);
}

void TextImportPluginHost::collectImportFilterStrings() {
    // Starts afresh, so collecting again does not add the filters twice.
    combined.assign(1, u'\0');
    pairs = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        counts[i] = 0;
        // A skipped plug-in keeps its place with a count of 0, so later indexes still match their
        // names.
        if (names[i].empty()) continue;
        PluginLibrary library;
        if (!library.load(names[i], installFolder)) continue;
        GetFilterString get = reinterpret_cast<GetFilterString>(library.symbol("TepiGetFilterString"));
        if (!get) continue;
        // Copied before the library is freed: the list lives in it.
        std::u16string list = copyFilterList(get(), kMaxPluginFilterUnits);
        counts[i] = static_cast<int>(filterListPairCount(list));
        pairs += counts[i];
        combined = concatFilterLists(combined, list);
    }
}

int TextImportPluginHost::pluginFilterCount(int index) const {
    return index >= 0 && index < kMaxTextImportPlugins ? counts[index] : 0;
}

int TextImportPluginHost::pluginOfFilter(int index) const {
    if (index < 0) return -1;
    int sum = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With counts 2, 0, 3 the sums are 2, 2, 5: filter 2 belongs to plug-in 2, and filter 5 to
        // none.
        sum += counts[i];
        if (sum > index) return static_cast<int>(i);
    }
    return -1;
}

int TextImportPluginHost::findImportFilter(const std::u16string& extension) const {
    // An empty extension would otherwise match a pattern such as "*." or the empty one after a
    // trailing semicolon.
    if (extension.empty()) return -1;
    return findFilterByExtension(combined, extension);
}

int TextImportPluginHost::findImportFilterForPath(const std::u16string& path) const {
    std::size_t nameStart = path.find_last_of(u"\\/");
    nameStart = nameStart == std::u16string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind(u'.');
    // A dot before the file name belongs to a folder: in "C:\a.b\file" the name starts at 7 and
    // the dot is at 4, so there is no extension.
    if (dot == std::u16string::npos || dot < nameStart) return -1;
    return findImportFilter(path.substr(dot + 1));
}

std::u16string TextImportPluginHost::appendImportFilters(const std::u16string& list) const {
    // The plug-in filters come after those of the given list, so a position in the result must be
    // reduced by that list's pair count before it is used as a filter index here.
    return concatFilterLists(list, combined);
}

void TextImportPluginHost::importTextWithPlugin(int index, const std::u16string& source,
                                                const std::u16string& destination) const {
    int plugin = pluginOfFilter(index);
    if (plugin < 0) return;
    PluginLibrary library;
    TextExtract extract = nullptr;
    // A failed load and a missing export both leave extract null and end in the same error.
    if (library.load(names[plugin], installFolder))
        extract = reinterpret_cast<TextExtract>(library.symbol("TepiTextExtract"));
    // A plug-in without the extraction export cannot convert either.
    if (!extract) throw new ErrorMsg(123, kPluginError);
    int result = extract(source.c_str(), destination.c_str());
    if (result == 0) return;
    // The code has meaning only to this plug-in, so its message is asked for while the library is
    // still loaded.
    GetErrorString message = reinterpret_cast<GetErrorString>(library.symbol("TepiGetErrorString"));
    const char* text = message ? message(result) : nullptr;
    // A plug-in with no message for its code still fails visibly.
    ErrorMsg* error = new ErrorMsg(124, text ? text : kPluginError);
    // Thrown as a pointer, so handlers must catch ErrorMsg*.
    throw error;
}

void loadTextImportPlugins(const std::u16string& installFolder) {
    // The new host replaces and frees an earlier one.
    processHost.reset(new TextImportPluginHost(readTextImportPluginNames(), installFolder));
    processHost->collectImportFilterStrings();
}

void unloadTextImportPlugins() { processHost.reset(); }

const TextImportPluginHost* textImportPlugins() { return processHost.get(); }
