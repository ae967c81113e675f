/*
 * Implements RegistryKey on a map shared by the whole process. The handle of an open key is a heap
 * copy of its folded path, and each operation on values looks the key up again by that path, so
 * calls on a key that deleteTree has removed fail instead of following a stale pointer. Access
 * rights are not modelled: open and create ignore that argument.
 */
#include "editor/model/settings/Registry.h"

#include <map>

// An in-memory registry for the native build: a map of keys by their full
// path, each a map of values by name. It lives as long as the process.

namespace {

struct Value {
    unsigned type;
    std::string data;
    std::u16string name; // as first written; the map key is folded
};

struct Key {
    std::map<std::u16string, Value> values;
};

// The map is built on the first call, so it is ready even for code that runs during static
// initialisation.
std::map<std::u16string, Key>& keys() {
    static std::map<std::u16string, Key> all;
    return all;
}

// Only A to Z change; names that differ in the case of other letters remain different names.
std::u16string fold(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// A null name gives an empty string, so it reaches the same value as an empty name.
std::u16string text(const unsigned short* s) {
    std::u16string out;
    for (; s && *s; ++s)
        out += static_cast<char16_t>(*s);
    return out;
}

// The folded full path: the root, then the sub-key without separators at
// either end.
std::u16string keyPath(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey) {
    // For CurrentUser, "\Software\Vorel\" becomes "hkcu\software\vorel"; an empty sub-key gives
    // the root alone, "hkcu".
    std::u16string path = root == RegistryRoot::LocalMachine ? u"hklm" : u"hkcu";
    std::u16string sub(reinterpret_cast<const char16_t*>(subkey.data()), subkey.length());
    while (!sub.empty() && sub.back() == u'\\')
        sub.pop_back();
    size_t first = sub.find_first_not_of(u'\\');
    if (first != std::u16string::npos)
        path += u"\\" + sub.substr(first);
    return fold(path);
}

Key* find(const void* handle) {
    if (!handle)
        return nullptr;
    auto it = keys().find(*static_cast<const std::u16string*>(handle));
    return it == keys().end() ? nullptr : &it->second;
}

} // namespace

bool RegistryKey::open(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey, RegistryAccess) {
    close();
    std::u16string path = keyPath(root, subkey);
    // The map starts empty, so even a root opens only after a create has put it there.
    if (keys().find(path) == keys().end())
        return false;
    handle = new std::u16string(path);
    return true;
}

bool RegistryKey::create(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey, RegistryAccess) {
    close();
    std::u16string path = keyPath(root, subkey);
    // Every key above it comes into being too, as in the real registry.
    for (size_t at = path.find(u'\\'); at != std::u16string::npos; at = path.find(u'\\', at + 1))
        keys()[path.substr(0, at)];
    // For "hkcu\software\vorel" the loop has added "hkcu" and "hkcu\software", and this adds the
    // key itself. Indexing inserts only what is missing, so an existing key keeps its values.
    keys()[path];
    handle = new std::u16string(path);
    return true;
}

void RegistryKey::close() {
    // The cast back is required, since deleting through a void pointer is undefined; a null handle
    // is harmless here.
    delete static_cast<std::u16string*>(handle);
    handle = nullptr;
}

bool RegistryKey::queryValue(const unsigned short* name, unsigned* type, std::string* data) const {
    Key* key = find(handle);
    if (!key)
        return false;
    auto it = key->values.find(fold(text(name)));
    if (it == key->values.end())
        return false;
    *type = it->second.type;
    *data = it->second.data;
    return true;
}

bool RegistryKey::setValue(const unsigned short* name, unsigned type, const void* data, unsigned size) {
    Key* key = find(handle);
    if (!key)
        return false;
    // Writing "COUNT" after "count" reaches the same entry: type and data change, but valueNames
    // goes on reporting "count".
    Value& value = key->values[fold(text(name))];
    if (value.name.empty())
        value.name = text(name);
    value.type = type;
    value.data.assign(static_cast<const char*>(data), size);
    return true;
}

bool RegistryKey::deleteValue(const unsigned short* name) {
    Key* key = find(handle);
    return key && key->values.erase(fold(text(name))) == 1;
}

bool RegistryKey::valueNames(std::vector<std::u16string>* names) const {
    names->clear();
    Key* key = find(handle);
    if (!key)
        return false;
    for (const auto& entry : key->values)
        names->push_back(entry.second.name);
    return true;
}

bool RegistryKey::deleteTree(RegistryRoot root, const KBL::TSubString<unsigned short>& subkey) {
    std::u16string path = keyPath(root, subkey);
    // The trailing separator protects siblings: deleting "hkcu\a" takes "hkcu\a\b" but not
    // "hkcu\ab".
    std::u16string below = path + u"\\";
    for (auto it = keys().begin(); it != keys().end();) {
        if (it->first == path || it->first.compare(0, below.size(), below) == 0)
            it = keys().erase(it);
        else
            ++it;
    }
    // A key that was never there also counts as gone.
    return true;
}
