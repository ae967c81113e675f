#ifndef EDITOR_APP_UPDATE_TESTS_UPDATETESTSUPPORT_H
#define EDITOR_APP_UPDATE_TESTS_UPDATETESTSUPPORT_H

#include "editor/app/update/UpdateDialogs.h"
#include "editor/app/update/UpdateHost.h"
#include "editor/app/update/UpdateProgressView.h"
#include "editor/app/update/UpdateProxyForm.h"
#include "editor/app/update/UpdateSite.h"
#include "editor/app/update/Updater.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/testsupport/TempFolderOverride.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// What the update tests share: the loopback update server's address, the
// test keys, an application without documents, and the update's dialogs
// without windows.

// The modulus of a key of the update server's stand-in ("testkey.txt",
// "otherkey.txt"); empty when the file cannot be read.
inline std::vector<unsigned char> keyModulus(const char* name) {
    std::ifstream in(std::string(VOREL_UPDATESERVER_SOURCE) + "/" + name);
    std::string word;
    std::string hex;
    while (in >> word) {
        if (word == "n") {
            in >> hex;
            break;
        }
    }
    if (hex.size() % 2)
        hex.insert(hex.begin(), '0');
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The port of the update server that the test command started; 0 when none
// runs.
inline int updateServerPort() {
    std::ifstream in(std::string(VOREL_UPDATESERVER_STATE) + "/port");
    int port = 0;
    in >> port;
    return port;
}

inline std::string updateServerUrl(const std::string& scenario, const char* path = "/vorel/update/6.0/update.txt") {
    return "http://127.0.0.1:" + std::to_string(updateServerPort()) + "/" + scenario + path;
}

// An update site on the loopback server for one scenario, signed with the
// test key.
struct TestSite {
    explicit TestSite(const std::string& scenario)
        : url(updateServerUrl(scenario)), modulus(keyModulus("testkey.txt")) {
        site.descriptorUrl = url.c_str();
        site.signingKey = {modulus.data(), static_cast<unsigned>(modulus.size()), 65537};
        site.productCode = u"{11111111-2222-3333-4444-555555555555}";
    }
    std::string url;
    std::vector<unsigned char> modulus;
    UpdateSite site;
};

class MemoryAppProfile : public SuperProfile {
public:
    MemoryAppProfile() : SuperProfile(kAppSettings) {}
    void load() override {}
    void save() override {}
};

struct FakeApplication : UpdateHost {
    SuperProfile& appSettings() override { return app; }
    bool closeAllDocuments() override {
        ++closeRequests;
        return closeAnswer;
    }
    PathString installFolder() override { return install; }

    MemoryAppProfile app;
    bool closeAnswer = true;
    int closeRequests = 0;
    PathString install;
};

// The progress dialog's view: records what the worker shows and lets the
// UI thread wait for the worker's end.
struct RecordingProgress : UpdateProgressView {
    void setStatusText(const std::u16string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        statuses.push_back(text);
    }
    void setDetailText(const std::u16string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        details.push_back(text);
    }
    void setProgress(int percent) override {
        std::lock_guard<std::mutex> lock(mutex);
        percents.push_back(percent);
    }
    std::uintptr_t promptOwner() override { return 0x4711; }
    void workerDone() override {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
    // False when the worker did not end within the time.
    bool waitDone(int seconds) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::vector<std::u16string> statuses;
    std::vector<std::u16string> details;
    std::vector<int> percents;
};

// The three dialogs without windows: the check dialog answers as scripted,
// the connection dialog runs a function of the test over the form, and the
// progress dialog starts the worker and waits for it as its modal loop would.
struct WindowlessDialogs : UpdateDialogs {
    bool runCheckDialog(Updater& updater, std::uintptr_t owner) override {
        ++checkRuns;
        checkOwner = owner;
        if (openConnectionFirst)
            updater.editConnection(0x2037);
        return startCheck;
    }
    bool runProxyDialog(UpdateProxyForm& form, std::uintptr_t) override {
        ++proxyRuns;
        form.initialise();
        return proxy ? proxy(form) : false;
    }
    void runProgressDialog(Updater& updater) override {
        ++progressRuns;
        updater.startWorker(&progress);
        workerEnded = progress.waitDone(120);
    }

    bool startCheck = true;
    bool openConnectionFirst = false;
    std::function<bool(UpdateProxyForm&)> proxy;
    int checkRuns = 0;
    int proxyRuns = 0;
    int progressRuns = 0;
    std::uintptr_t checkOwner = 0;
    bool workerEnded = false;
    RecordingProgress progress;
};

#endif
