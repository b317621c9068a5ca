// First state after the top state: builds the shared services into the game
// box in a fixed order and hands over to the login state.
#pragma once

#include "machine/StateGameNew.h"

#include <functional>
#include <string>

class CSpeaker;
namespace Av {
class IAv;
class IAvListener;
}  // namespace Av

// How the initial state creates the services whose classes live with the
// GUI bridge, the chat and the shop. A hook left empty leaves its box field
// empty (as a service whose creation failed); the program's parts install
// their creators before the machine starts, tests install recorders.
struct GameServiceFactory {
    std::function<CGuiMgr*(IGuiApplication*)> guiMgr;
    std::function<CShop*(IGuiApplication*, Net::INet*, CChat*, CGameInfo*)> shop;
    std::function<CChat*(IGuiApplication*, CGameInfo*, Net::INet*)> chat;
    // guiChatXml, configFolder, chatAniCfg
    std::function<void(CChat*, const std::string&, const std::string&, const std::string&)> loadChat;
    std::function<CFriendList*(IGuiApplication*)> friendList;
    std::function<CSpeaker*(IGuiApplication*, CGameInfo*, Net::INet*)> speaker;
    // configFolder, guiSpeakerXml, chatAniCfg
    std::function<void(CSpeaker*, const std::string&, const std::string&, const std::string&)> loadSpeaker;
    std::function<CSpeakerSet*(IGuiApplication*)> speakerSet;
    std::function<CSpeakerSend*(IGuiApplication*)> speakerSend;
    std::function<CChatSet*(IGuiApplication*)> chatSet;
    std::function<CGiftfx*(IGuiApplication*, CGameInfo*, Net::INet*, CChat*, CShop*, CChatSet*)> giftfx;
    // The game menu a lobby login makes (the lobby state, not the initial
    // state, calls it).
    std::function<CGameMenu*(IGuiApplication*, CGameInfo*, CChat*, CPermissionManagerEx*, CShop*, Net::INet*)>
        gameMenu;
    // The resource updater the lobby state makes when the box holds none.
    std::function<CUpdate*(CPermissionManagerEx*, IGuiApplication*, CShop*)> update;
    // The song library's listener the lobby state makes when the box holds none.
    std::function<CGuiSong*(IGuiApplication*, Net::INet*, CGameInfo*, CChat*)> guiSong;
    // The recorded songs of the recording folder, made by the lobby state
    // when the box holds none.
    std::function<CSongReplay*(const std::string& recordFolder)> songReplay;
    // The A/V facade the lobby state makes when the box holds none, and its
    // end at release (the facade library's own pair, which the program
    // installs; without an end the facade is deleted).
    std::function<Av::IAv*(Av::IAvListener*)> av;
    std::function<void(Av::IAv*)> endAv;
    // Told the name of every box field once the initial state has set it,
    // and once the release state has emptied it.
    std::function<void(const char* field, bool filled)> observer;
};
GameServiceFactory& gameServiceFactory();

// The name the host-exchange channel is opened with.
constexpr char kHostExchangeName[] = "Lumeno";

// The receive callback registered with the channel: messages 2 to 10 become
// game events of the application's game machine; others are ignored, and so
// is a message whose value is missing (null data). Thread contract: main
// thread only, like every other source of game events (it takes no lock).
void onHostMessage(int message, void* data);

// The registration page's address: "<regis>introducer=a&subintro=b&subintro1=c&&mac=d", each
// value percent-encoded (queryValue).
std::string registrationAddress(const std::string& regis, const std::string& name, const std::string& subName,
                                const std::string& subName1, const std::string& mac);

class CStateInit : public StateMachine::Link<CStateInit, CStateGameNew> {
public:
    static constexpr int kStateId = 3;
    static constexpr char kStateName[] = "CStateInit";

    void exit() override;
    void entry() override;
    void init() override;
};
