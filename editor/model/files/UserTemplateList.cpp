/*
 * Keeps the user's template paths in memory and in step with the registry and the template numbers
 * in the settings. add and remove change the list first, then the count in UserTemplateNum, and
 * then store the profile and the key. save writes no more paths than that count allows, so the
 * count has to be right before save runs. Positions start at 0 in the list and in the value names,
 * while the stored template numbers start at 40.
 */
#include "editor/model/files/UserTemplateList.h"

#include "editor/model/common/CodePage932.h"
#include "editor/model/settings/Registry.h"
#include "editor/model/settings/SettingsTables.h"

#include <string>
#include <vector>

const char kTemplateKey[] = "Software\\Vorel\\Vorel6\\Template";

namespace {

// A value holds at most 32768 bytes of path.
const unsigned kMaxValueBytes = 32768;

std::u16string decimal(unsigned n) {
    std::u16string s;
    // The test comes last so that 0 still gives the digit "0".
    do {
        s.insert(s.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
    } while (n);
    return s;
}

KBL::TString<unsigned short> valueName(unsigned n) {
    std::u16string s = decimal(n);
    KBL::TString<unsigned short> out;
    for (char16_t c : s)
        out.append(static_cast<unsigned short>(c));
    return out;
}

// The position a value name stands for ("0", "1", ... as written), or -1.
long positionOf(const std::u16string& name) {
    // Nine digits at most keep n inside a 32-bit long. A leading zero is refused because valueName
    // never writes one, so "07" is not taken for 7.
    if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == u'0'))
        return -1;
    long n = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

KBL::TString<unsigned short> keyPath() {
    KBL::TString<unsigned short> path;
    sjisToUtf16(kTemplateKey, &path);
    return path;
}

} // namespace

UserTemplateList::UserTemplateList(SuperProfile* app) : app(app) {}

UserTemplateList::~UserTemplateList() { clear(); }

void UserTemplateList::clear() {
    while (PathString* p = list.removeFirst())
        delete p;
}

void UserTemplateList::load() {
    clear();
    int count = app->getInt(AppSetting::UserTemplateNum);
    RegistryKey key;
    if (!key.open(RegistryRoot::CurrentUser, keyPath(), RegistryAccess::Query)) {
        app->setInt(AppSetting::UserTemplateNum, 0);
        return;
    }
    KBL::TString<unsigned short> text;
    for (int i = 0; i < count; ++i) {
        if (!key.readString(valueName(static_cast<unsigned>(i)).cStr(), &text, kMaxValueBytes))
            continue;
        PathString* p = new PathString;
        p->assign(text);
        list.append(p);
    }
    // With a count of 3 and value "1" unreadable, the list holds two paths and the stored count
    // becomes 2.
    if (static_cast<int>(list.size()) != count)
        app->setInt(AppSetting::UserTemplateNum, static_cast<int>(list.size()));
}

bool UserTemplateList::contains(const PathString& path) const {
    for (unsigned i = 0; i < list.size(); ++i)
        if (list.getAt(i)->compareNoCase(path) == 0)
            return true;
    return false;
}

void UserTemplateList::add(const PathString& path) {
    PathString* p = new PathString;
    p->assign(path);
    list.append(p);
    app->setInt(AppSetting::UserTemplateNum, app->getInt(AppSetting::UserTemplateNum) + 1);
    app->save();
    save();
}

bool UserTemplateList::remove(unsigned position) {
    if (position >= list.size())
        return false;
    // Removing position 2 takes out number 42: a setting of 42 becomes 2, 43 becomes 42, and 41
    // stays.
    int removed = static_cast<int>(kFirstNumber + position);
    for (unsigned id : {static_cast<unsigned>(AppSetting::DefaultTemplateNum),
                        static_cast<unsigned>(AppSetting::ConvParamTemplateNum)}) {
        int number = app->getInt(id);
        if (number == removed)
            app->setInt(id, 2);
        else if (number > removed)
            app->setInt(id, number - 1);
    }
    PathString* p = list.getAt(position);
    // getAt counts from 0 but removeAt from 1. The pointer is fetched beforehand, as the list no
    // longer leads to it afterwards.
    list.removeAt(position + 1);
    delete p;
    int count = app->getInt(AppSetting::UserTemplateNum);
    if (count != 0) {
        app->setInt(AppSetting::UserTemplateNum, count - 1);
        app->save();
        save();
    }
    return true;
}

bool UserTemplateList::save() {
    RegistryKey key;
    if (!key.create(RegistryRoot::CurrentUser, keyPath(), RegistryAccess::All))
        return false;
    int wanted = app->getInt(AppSetting::UserTemplateNum);
    // A negative count is taken as 0, and the list's size is the upper limit, so getAt stays in
    // range.
    unsigned count = wanted > 0 ? static_cast<unsigned>(wanted) : 0;
    if (count > list.size())
        count = list.size();
    for (unsigned i = 0; i < count; ++i)
        if (!key.writeString(valueName(i).cStr(), *list.getAt(i)))
            return false;
    std::vector<std::u16string> names;
    if (!key.valueNames(&names))
        return false;
    for (const std::u16string& name : names) {
        long at = positionOf(name);
        // Names that are not positions give -1 and are kept. With a count of 2, "2" and "7" go
        // while "0", "1" and "abc" stay.
        if (at >= static_cast<long>(count)) {
            KBL::TString<unsigned short> n = valueName(static_cast<unsigned>(at));
            key.deleteValue(n.cStr());
        }
    }
    return true;
}
