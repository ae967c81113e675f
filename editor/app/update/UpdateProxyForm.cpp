/*
 * Holds the state behind the connection settings dialog and turns it into what the controls show.
 * Updater::editConnection builds a form from copies of its settings, hands it to the dialog and
 * stores the kind, manual host and manual port when the dialog succeeds. choose switches the kind,
 * fields derives the texts from it, and accept checks and takes over the manual proxy.
 */
#include "editor/app/update/UpdateProxyForm.h"

#include "editor/app/update/DecimalValue.h"
#include "editor/prompt/Prompt.h"

namespace {

// The field is read into a buffer of 2,048 bytes, its terminator included.
const unsigned kMaxAddressBytes = 2047;

std::u16string decimal(int v) {
    std::u16string s;
    // Negating in unsigned arithmetic gives the magnitude even for the lowest int, whose negation
    // no int can hold.
    unsigned n = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    // The body runs once before the test, so 0 gives "0" and not an empty text.
    do {
        s.insert(s.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
    } while (n != 0);
    if (v < 0)
        s.insert(s.begin(), u'-');
    return s;
}

bool isPort(int v) { return v >= 1 && v <= 65535; }

} // namespace

UpdateProxyForm::UpdateProxyForm(int kind_, bool ieEnabled_, const std::string& ieHost_, int iePort_,
                                 const std::string& manualHost_, int manualPort_)
    : kind(kind_), ieEnabled(ieEnabled_), ieHost(ieHost_), iePort(iePort_), manualHost(manualHost_),
      manualPort(manualPort_) {}

void UpdateProxyForm::initialise() {
    if (!isPort(manualPort))
        manualPort = 8080;
}

int UpdateProxyForm::checkedButton() const {
    // A kind outside 0 to 2 shows as direct, which is also how Updater::proxyFor treats it.
    return kind == 1 ? kIeButton : kind == 2 ? kManualButton : kDirectButton;
}

UpdateProxyForm::Fields UpdateProxyForm::fields() const {
    // Fields has no initialisers, so both flags must be assigned for every kind.
    Fields f;
    f.enabled = kind == 2;
    f.setTexts = kind == 1 || kind == 2;
    if (kind == 1) {
        f.address = ieEnabled ? promptTextFromSjis(ieHost.c_str()) : u"未設定";
        f.port = ieEnabled ? decimal(iePort) : u"";
    } else if (kind == 2) {
        f.address = promptTextFromSjis(manualHost.c_str());
        f.port = decimal(manualPort);
    }
    return f;
}

void UpdateProxyForm::choose(int buttonId) {
    if (buttonId == kDirectButton)
        kind = 0;
    else if (buttonId == kIeButton)
        kind = 1;
    else if (buttonId == kManualButton)
        kind = 2;
}

bool UpdateProxyForm::accept(const std::string& addressText, const std::string& portText, std::uintptr_t owner) {
    if (kind != 2)
        return true;
    // Stored before the port is checked, so a refused port does not lose the address.
    manualHost = addressText.substr(0, kMaxAddressBytes);
    bool negative = false;
    unsigned long long v = decimalValue(portText.data(), static_cast<unsigned>(portText.size()), &negative);
    if (portText.empty() || negative || v < 1 || v > 65535) {
        promptMessageW(u"ポート番号は1-65535までです", u"エラー", kPromptIconWarning, owner);
        return false;
    }
    manualPort = static_cast<int>(v);
    return true;
}
