#include "TestFolder.h"

#include "editor/engine/translation/CorpusDatabase.h"
#include "editor/model/settings/Registry.h"

namespace {

KBL::TString<unsigned short> uninstallKey() {
    KBL::TString<unsigned short> key;
    for (const char* p = kCorpusUninstallKey; *p; ++p)
        key.append(static_cast<unsigned short>(*p));
    return key;
}

} // namespace

// The installer's way: the uninstall key under the local machine (the real
// registry on Windows, the in-memory one natively).
CorpusRegistration::CorpusRegistration() {
    RegistryKey key;
    key.create(RegistryRoot::LocalMachine, uninstallKey(), RegistryAccess::All);
}

CorpusRegistration::~CorpusRegistration() {
    RegistryKey::deleteTree(RegistryRoot::LocalMachine, uninstallKey());
}

PathString toPath(const std::u16string& s) {
    PathString p;
    for (char16_t c : s)
        p.append(static_cast<unsigned short>(c));
    return p;
}
