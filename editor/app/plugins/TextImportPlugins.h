#ifndef EDITOR_APP_PLUGINS_TEXTIMPORTPLUGINS_H
#define EDITOR_APP_PLUGINS_TEXTIMPORTPLUGINS_H

#include <string>
#include <vector>

// The text-import plug-ins: outside libraries that turn foreign documents
// into text files. Their names come from a registry list; each offers
// file-type filters, collected into one list for the file dialogs and the
// recognition of plug-in file types. A plug-in is loaded for one call only.
//
// Plug-in exports (C calling convention):
//   const char16_t* TepiGetFilterString();            its filter list
//   int TepiTextExtract(const char16_t* source, const char16_t* destination);
//                                                      0 or an error code
//   const char* TepiGetErrorString(int code);          Shift_JIS message

constexpr int kMaxTextImportPlugins = 30;

// The plug-in names (Shift_JIS, as stored) of the machine's list
// "Software\Vorel\Vorel6\TEPI": Dll00 ... as many as DllNum says, at most
// 30; the defaults lorvat.dll and lorwen.dll when the key is missing.
std::vector<std::string> readTextImportPluginNames();

class TextImportPluginHost {
public:
    // Names as the list gives them; bare names are looked up in
    // `installFolder` alone.
    TextImportPluginHost(std::vector<std::string> names, std::u16string installFolder);

    // Loads each plug-in in turn and collects its filters. Plug-ins that do
    // not load or lack the export are skipped without a message.
    void collectImportFilterStrings();

    // The combined list of every plug-in's filters, in list order.
    const std::u16string& filters() const { return combined; }
    int filterCount() const { return pairs; }
    // The pairs plug-in `index` contributed; 0 when it did not load.
    int pluginFilterCount(int index) const;
    // The plug-in that owns filter `index`, or -1 beyond all of them.
    int pluginOfFilter(int index) const;

    // The first filter whose first or second pattern has this extension
    // (without the dot, any case); -1 when none.
    int findImportFilter(const std::u16string& extension) const;
    int findImportFilterForPath(const std::u16string& path) const;
    // `list` followed by the plug-ins' filters.
    std::u16string appendImportFilters(const std::u16string& list) const;

    // Runs the plug-in owning filter `index` on `source`, writing the text
    // file `destination`. Throws an ErrorMsg pointer: 123 when the plug-in
    // does not load, 124 with the plug-in's message when it fails. An index
    // beyond all filters does nothing.
    void importTextWithPlugin(int index, const std::u16string& source, const std::u16string& destination) const;

private:
    std::vector<std::string> names;
    std::u16string installFolder;
    std::u16string combined;
    int pairs = 0;
    int counts[kMaxTextImportPlugins] = {};
};

// The process's host, made at the application's start and freed at its end.
void loadTextImportPlugins(const std::u16string& installFolder);
void unloadTextImportPlugins();
// Null before loading and after unloading.
const TextImportPluginHost* textImportPlugins();

#endif
