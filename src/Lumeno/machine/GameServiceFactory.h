// How the initial state creates the services whose classes live above the
// machine (the GUI bridge, the chat, the shop, the stage), and the state it
// hands over to. A creator left empty leaves its box field empty (as a
// service whose creation failed); the program's parts install their creators
// before the machine starts (each part's install...Factory function), tests
// install recorders.
//
// To add a creator: a hook here with the service's face as its result, its
// call in CStateInit::init (or in the state that makes the service), and its
// installation in the part that defines the class.
#pragma once

#include "machine/GameDecls.h"

#include <functional>
#include <memory>
#include <string>

struct GameServiceFactory {
    std::function<std::unique_ptr<CGuiMgr>(IGuiApplication*)> guiMgr;
    std::function<std::unique_ptr<IShop>(IGuiApplication*, Net::INet*, IChat*, CGameInfo*)> shop;
    std::function<std::unique_ptr<IChat>(IGuiApplication*, CGameInfo*, Net::INet*)> chat;
    // guiChatXml, configFolder, chatAniCfg
    std::function<void(IChat*, const std::string&, const std::string&, const std::string&)> loadChat;
    std::function<std::unique_ptr<CFriendList>(IGuiApplication*)> friendList;
    std::function<std::unique_ptr<ISpeaker>(IGuiApplication*, CGameInfo*, Net::INet*)> speaker;
    // configFolder, guiSpeakerXml, chatAniCfg
    std::function<void(ISpeaker*, const std::string&, const std::string&, const std::string&)> loadSpeaker;
    std::function<std::unique_ptr<ISpeakerSet>(IGuiApplication*)> speakerSet;
    std::function<std::unique_ptr<ISpeakerSend>(IGuiApplication*)> speakerSend;
    // The face picker's relay.
    std::function<std::unique_ptr<IFaces>()> faces;
    std::function<std::unique_ptr<IChatSet>(IGuiApplication*)> chatSet;
    std::function<std::unique_ptr<IGiftfx>(IGuiApplication*, CGameInfo*, Net::INet*, IChat*, IShop*, IChatSet*)>
        giftfx;
    // The room-manager form's listener, linked to the game machine.
    std::function<std::unique_ptr<IRoomManager>(IGuiApplication*, Net::INet*, CGameInfo*, CPermissionManagerEx*,
                                                IChat*, CGuiMgr*)>
        roomManager;
    // The game menu a lobby login makes (the lobby state, not the initial
    // state, calls it).
    std::function<std::unique_ptr<IGameMenu>(IGuiApplication*, CGameInfo*, IChat*, CPermissionManagerEx*, IShop*,
                                             Net::INet*)>
        gameMenu;
    // The resource updater the lobby state makes when the box holds none
    // (the process owns it; the box borrows it).
    std::function<IUpdate*(CPermissionManagerEx*, IGuiApplication*, IShop*)> update;
    // The song library's listener the lobby state makes when the box holds none.
    std::function<std::unique_ptr<ISongLibrary>(IGuiApplication*, Net::INet*, CGameInfo*, IChat*)> guiSong;
    // The recorded songs of the recording folder, made by the lobby state
    // when the box holds none.
    std::function<std::unique_ptr<CSongReplay>(const std::string& recordFolder)> songReplay;
    // The A/V facade the lobby state makes when the box holds none, and its
    // end at release (the facade library's own pair, which the program
    // installs; without an end the facade is deleted).
    std::function<Av::IAv*(Av::IAvListener*)> av;
    std::function<void(Av::IAv*)> endAv;
    // The login state, which the initial state hands over to once the box is
    // filled and the top state returns to when the account logs in elsewhere
    // (the lobby's states install it: lobby/StateLoginNew.h).
    std::function<void(CStateGameNew&)> toLogin;
    // Told the name of every box field once the initial state has set it,
    // and once the release state has emptied it.
    std::function<void(const char* field, bool filled)> observer;
};
GameServiceFactory& gameServiceFactory();

// Requests the transition to the login state through its creator (nothing
// without one).
void toLoginState(CStateGameNew& state);
