// A started game machine with recording services: the initial state builds
// its box through the factory hooks, which hand out the fakes; the tear-down
// quits (releasing the box) and deletes the machine.
#pragma once

#include "Fakes.h"

#include "app/FrameApp.h"
#include "chat/SpeakerSend.h"
#include "gui/GuiMgr.h"
#include "lobby/StateLoginNew.h"
#include "machine/GameServiceFactory.h"
#include "machine/StateGameNew.h"

#include "hostlink/HostLinkHelp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace topfakes {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        take();
        hostlink::clearPosted();
        CStateGameNew::s_dragAccumulatorMs = 0;
        GameServiceFactory& f = gameServiceFactory();
        f = GameServiceFactory();
        // The program's own room manager and login state.
        installGuiBridgeFactories();
        installLoginState();
        f.guiMgr = [this](IGuiApplication*) -> std::unique_ptr<CGuiMgr> {
            auto made = std::make_unique<GuiMgr>();
            guiMgr = made.get();
            return made;
        };
        f.shop = [this](IGuiApplication*, ::Net::INet*, IChat*, CGameInfo*) -> std::unique_ptr<IShop> {
            auto made = std::make_unique<Shop>();
            shop = made.get();
            return made;
        };
        f.chat = [](IGuiApplication*, CGameInfo*, ::Net::INet*) { return std::make_unique<Chat>(); };
        f.loadChat = [](IChat*, const std::string& xml, const std::string&, const std::string& ani) {
            note("chat.load " + xml + " " + ani);
        };
        f.friendList = [](IGuiApplication*) { return std::make_unique<FriendListService>(); };
        f.speaker = [](IGuiApplication*, CGameInfo*, ::Net::INet*) { return std::make_unique<Speaker>(); };
        f.loadSpeaker = [](ISpeaker*, const std::string&, const std::string& xml, const std::string&) {
            note("speaker.load " + xml);
        };
        f.speakerSet = [](IGuiApplication*) { return std::make_unique<SpeakerSet>(); };
        f.speakerSend = [](IGuiApplication* gui) { return std::make_unique<SpeakerSend>(gui); };
        f.faces = [] { return std::make_unique<CFaces>(); };
        f.chatSet = [](IGuiApplication*) { return std::make_unique<ChatSet>(); };
    }

    void TearDown() override {
        if (game) {
            (*game)->eventMainQuit();
            delete game;
            game = nullptr;
        }
        gameServiceFactory() = GameServiceFactory();
        if (m_app) {
            m_app->machine = nullptr;
            m_app->gui = nullptr;
            m_app->net = nullptr;
            CFrameApp::destroyInstance();
            m_app = nullptr;
        }
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }

    // The application object, with the fakes as its GUI root and network.
    CFrameApp* app() {
        if (!m_app) {
            m_app = CFrameApp::instance();
            m_app->config = FrameConfig();
            m_app->gui = &gui;
            m_app->net = &net;
            m_app->version = 7;
        }
        return m_app;
    }

    // A fresh temporary folder, with a trailing '/'.
    std::string folder() {
        if (m_folder.empty()) {
            m_folder = std::filesystem::temp_directory_path() /
                       ("topstate_" + std::to_string(::getpid()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(m_folder);
        }
        return m_folder.string() + "/";
    }

    // Built and started: the login state is current; the box has the fake
    // GUI root and network (and any service an earlier hook gave it).
    void start() {
        game = createGameMachine();
        if (m_app)
            m_app->machine = game;
        (*game)->eventMainStart();
        box()->gui = &gui;
        box()->net = &net;
    }
    GameBox* box() { return game->box(); }
    std::string current() const { return game->current()->name(); }

    Log log;
    Gui gui;
    Net net;
    GameMachine* game = nullptr;
    GuiMgr* guiMgr = nullptr;
    Shop* shop = nullptr;

private:
    CFrameApp* m_app = nullptr;
    std::filesystem::path m_folder;
};

}  // namespace topfakes
