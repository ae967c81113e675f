#ifndef EDITOR_APP_UPDATE_UPDATEPROXYFORM_H
#define EDITOR_APP_UPDATE_UPDATEPROXYFORM_H

#include <cstdint>
#include <string>

// What the connection settings dialog shows and accepts, without its
// window: the connection kind (0 direct, 1 the Internet settings' proxy, 2
// a manual proxy), the Internet settings' proxy as read, and the manual
// proxy being edited. Hosts are Shift-JIS.
class UpdateProxyForm {
public:
    // Control ids of the dialog's template.
    enum : int {
        kDirectButton = 40027,
        kIeButton = 40028,
        kManualButton = 40029,
        kAddressEdit = 40026,
        kPortEdit = 40030,
        kAddressLabel = 1902,
        kPortLabel = 1901,
    };

    UpdateProxyForm(int kind, bool ieEnabled, const std::string& ieHost, int iePort, const std::string& manualHost,
                    int manualPort);

    // At the dialog's start: a manual port outside 1 to 65535 becomes 8080.
    void initialise();
    // The radio button of the kind: 40028 for 1, 40029 for 2, else 40027.
    int checkedButton() const;

    // What the address and port fields show for the current kind: enabled
    // only for kind 2; kind 1 shows the Internet settings' host and port,
    // or "未設定" and nothing when that proxy is off; kind 2 the manual host
    // and port; kind 0 leaves the texts as they were (setTexts false).
    struct Fields {
        bool enabled;
        bool setTexts;
        std::u16string address;
        std::u16string port;
    };
    Fields fields() const;

    // A click on one of the three radio buttons; other ids change nothing.
    void choose(int buttonId);

    // OK with the texts of the two fields (Shift-JIS): true when the dialog
    // may end. For kind 2 the address (up to 2,048 bytes) becomes the manual
    // host and the port must be a number from 1 to 65535, else
    // "ポート番号は1-65535までです" is shown (owned by `owner`) and the
    // dialog stays, keeping the address read.
    bool accept(const std::string& addressText, const std::string& portText, std::uintptr_t owner);

    int kind;
    bool ieEnabled;
    std::string ieHost;
    int iePort;
    std::string manualHost;
    int manualPort;
};

#endif
