/*
 * Loads and saves an ordered list of texts held as numbered values in one registry key. The key is
 * open just for the length of a load or a save; between them the list lives in memory. Texts are
 * Shift-JIS in memory and UTF-16 in the registry, and the modified flag decides whether save has
 * anything to do.
 */
#include "editor/model/settings/RegistoryStringList.h"

#include "editor/model/common/CodePage932.h"
#include "kbl/base/Formatter.h"

#include <cstdlib>

namespace {

const unsigned short kCount[] = {'c', 'o', 'u', 'n', 't', 0};

// The value name of position i: its decimal form.
KBL::TString<unsigned short> positionName(unsigned i) {
    KBL::Formatter<unsigned short> formatter;
    const unsigned short kFormat[] = {'%', 'd', 0};
    formatter.setFormat(kFormat);
    formatter.addInt(static_cast<int>(i));
    KBL::TString<unsigned short> name;
    formatter.formatTo(name, true);
    return name;
}

} // namespace

RegistoryStringList::RegistoryStringList(RegistryRoot root, const char* subkey, bool readOnly, unsigned maxLength)
    : root(root), subkey(subkey), readOnly(readOnly), maxLength(maxLength), modified(false) {}

RegistoryStringList::~RegistoryStringList() { clearList(); }

void RegistoryStringList::clearList() {
    while (KBL::TString<char>* s = strings.removeFirst())
        delete s;
}

bool RegistoryStringList::load() {
    KBL::TString<unsigned short> path;
    sjisToUtf16(subkey, &path);
    RegistryKey key;
    if (!key.create(root, path, readOnly ? RegistryAccess::Read : RegistryAccess::All))
        return false;
    // Cleared only once the key is open, so a failed load keeps the earlier list.
    clearList();
    KBL::TString<unsigned short> wide;
    KBL::TString<char> text;
    int count = 0;
    // A missing or unreadable count leaves 0, which gives an empty list; a negative one does too,
    // since the loop below then never runs.
    if (key.readString(kCount, &wide, 255) && utf16ToSjis(wide, &text))
        count = std::atoi(text.cStr());
    for (int i = 0; i < count; ++i) {
        KBL::TString<unsigned short> name = positionName(static_cast<unsigned>(i));
        if (!key.readString(name.cStr(), &wide) || !utf16ToSjis(wide, &text))
            continue;
        // The 1 is for the terminator: with a limit of 2048, a text of 2047 bytes is the longest
        // one kept.
        if (text.length() + 1 > maxLength)
            continue;
        strings.append(new KBL::TString<char>(text));
    }
    modified = false;
    return true;
}

bool RegistoryStringList::save() {
    if (readOnly || !modified)
        return true;
    KBL::TString<unsigned short> path;
    sjisToUtf16(subkey, &path);
    RegistryKey key;
    if (!key.create(root, path, RegistryAccess::All))
        return false;
    KBL::TString<unsigned short> wide;
    unsigned written = 0;
    for (unsigned i = 0; i < strings.size(); ++i) {
        if (!sjisToUtf16(*strings.getAt(i), &wide) || !key.writeString(positionName(written).cStr(), wide))
            return false;
        ++written;
    }
    // The count is stored as decimal text, like a name. After a list of five shrinks to three, "3"
    // and "4" stay in the key, but the count "3" makes load stop after "2".
    KBL::TString<unsigned short> count = positionName(written);
    if (!key.writeString(kCount, count))
        return false;
    modified = false;
    return true;
}
