// What the shop's tests share: a game machine whose current state notes the
// shop's events (with copies of the lists), the headless GUI's forms, a
// game-information store with the user's record, a temporary picture and
// configuration folder, and a shop made with settings of the test's own.
#pragma once

#include "net/Shop.h"

#include "GuiApp.h"
#include "gameinfo/Fakes.h"
#include "machine/StateGameNew.h"
#include "common/DownloadMgrBinding.h"
#include "store/GameInfo.h"
#include "support/RecordingLog.h"
#include "webservice/Support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace shoptest {

// What the current state saw, in order: one line per event.
struct Seen {
    std::vector<std::string> events;
    std::vector<std::vector<_tShopGiftItem>> giftLists;  // gift, luxury and prop lists
    std::vector<std::vector<_tShopStampItem>> stampLists;
};
inline Seen& seen() {
    static Seen s;
    return s;
}

inline std::string ids(const std::vector<_tShopGiftItem>& items) {
    std::string out;
    for (const auto& i : items)
        out += (out.empty() ? "" : ",") + std::to_string(i.id);
    return out;
}

class CStateShopWatch : public StateMachine::Link<CStateShopWatch, CStateGameNew> {
public:
    static constexpr int kStateId = 9;
    static constexpr char kStateName[] = "CStateShopWatch";
    void entry() override {}
    void exit() override {}
    void init() override {}
    void eventShopOnGiftList(const std::vector<_tShopGiftItem>& items) override { list("gifts", items); }
    void eventShopOnLuxuryList(const std::vector<_tShopGiftItem>& items) override { list("luxuries", items); }
    void eventShopOnPropList(const std::vector<_tShopGiftItem>& items) override { list("props", items); }
    void eventShopOnStampList(const std::vector<_tShopStampItem>& items) override {
        std::string line = "stamps";
        for (const auto& i : items)
            line += " " + std::to_string(i.id);
        seen().events.push_back(line);
        seen().stampLists.push_back(items);
    }
    void eventShopOnChangePasswordResult(int32_t failed, const std::string& text) override {
        seen().events.push_back("password " + std::to_string(failed) + " " + text);
    }
    void eventShopOnLoginResult(int32_t failed, const std::string& text) override {
        seen().events.push_back("login " + std::to_string(failed) + " " + text);
    }
    void eventUpdateVipTitle(const std::string& text) override { seen().events.push_back("vip " + text); }

private:
    static void list(const char* kind, const std::vector<_tShopGiftItem>& items) {
        seen().events.push_back(std::string(kind) + " " + ids(items));
        seen().giftLists.push_back(items);
    }
};

// The headless GUI without its gift form.
class GuiWithoutGifts : public guikit::GuiApp {
public:
    GuiWithoutGifts() : guikit::GuiApp(nullptr) {}
    IGuiGifts* getGifts() override { return nullptr; }
};

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        seen() = Seen();
        game = createGameMachine();
        game->request(CStateShopWatch::obtainInstance(*game), &StateMachine::defaultInitializer());
        game->rattleOn();
        ASSERT_STREQ(game->current()->name(), "CStateShopWatch");
        gameInfo.netGameInfo = &netInfo;
        netInfo.me.playerIdx = 700001;
        netInfo.me.userText = "ann";
        log.lines.clear();
    }
    void TearDown() override {
        shop.reset();
        delete game;
    }

    // The shop with the picture folder of the test; a download manager only
    // when asked for.
    CShop& make(bool withManager = false, IGuiApplication* root = nullptr) {
        CShop::Setup setup;
        setup.binding = withManager ? &binding : nullptr;
        setup.passwordAddress = passwordAddress;
        setup.paySite = paySite;
        setup.http = http;
        setup.idlePause = std::chrono::milliseconds(1);
        shop = std::make_unique<CShop>(root ? root : &gui, nullptr, nullptr, &gameInfo, setup);
        shop->setWebConfig(pictures());
        log.lines.clear();
        return *shop;
    }
    std::string pictures() const { return folder.path() + "/qml/images/chat"; }
    std::string config(const std::string& name) const { return folder.file("cfg/" + name); }
    void writeConfig(const std::string& name, const std::string& xml) { websupport::writeFile(config(name), xml); }
    void writePicture(const std::string& name, const std::string& bytes) {
        websupport::writeFile(pictures() + "/" + name, bytes);
    }

    // Frames until `done` holds (at most about five seconds).
    bool framesUntil(const std::function<bool()>& done) {
        return websupport::waitUntil([&] {
            shop->processFinishedTasks();
            return done();
        });
    }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        out.swap(seen().events);
        return out;
    }
    std::string screen(const std::string& key) { return gui.screen().get(key); }

    testsupport::RecordingLog log;
    websupport::TempFolder folder;
    guikit::GuiApp gui{nullptr};
    fakes::NetGameInfo netInfo;
    CGameInfo gameInfo{nullptr, std::string()};
    GameMachine* game = nullptr;
    // The real download manager (the process's binding may be a test's).
    CDownloadMgrBinding binding{"Fetchkit"};
    std::string passwordAddress;
    std::string paySite = "http://127.0.0.1:1";
    HttpSettings http;  // the web exchanges' settings of the shop make() builds
    std::unique_ptr<CShop> shop;
};

}  // namespace shoptest
