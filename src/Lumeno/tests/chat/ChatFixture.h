// The chat objects on the headless GUI: a chat object and a loudspeaker
// object loaded from style files in a temporary folder, a transaction
// manager and a line order on a clock the test moves, the game information
// with the plug-in's data of the local user (id kMe, "me"), and the lines
// each window keeps, piece by piece, as the GUI shows them (UTF-8).
#pragma once

#include "chat/Chat.h"
#include "chat/IMOperater.h"
#include "chat/Speaker.h"
#include "store/GameInfo.h"
#include "actions/TransCommon.h"
#include "machine/TransactionMgr.h"

#include "GuiApp.h"
#include "gameinfo/Fakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace chattest {

using Pieces = std::vector<std::string>;

constexpr int kMe = 1;

// The fonts and styles of the fixture's gui_chat.xml (in the pieces the GUI
// shows) and gui_speaker.xml.
constexpr char kTxtFont[] = "txt_font";
constexpr char kTxtColour[] = "ff111111";
constexpr char kPromptHeadColour[] = "ffaa0000";
constexpr char kPromptContentColour[] = "ff00aa00";
constexpr char kRoomNoticeColour[] = "ff0000aa";
constexpr char kSystemNoticeColour[] = "ffaaaa00";

inline const char* chatStyleXml() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<chat>
  <Prompt>
    <PromptHead fontid="2" ceguicolour="ffaa0000"/>
    <PromptContent fontid="3" ceguicolour="ff00aa00"/>
    <PublicContent fontid="6" ceguicolour="ff000006"/>
    <PrivateContent fontid="7" ceguicolour="ff000007"/>
    <ClubContent fontid="8" ceguicolour="ff000008"/>
    <SystemPromptContent fontid="9" ceguicolour="ff000009"/>
    <RoomNoticeContent fontid="4" ceguicolour="ff0000aa"/>
    <SystemNoticeContent fontid="5" ceguicolour="ffaaaa00"/>
    <TimestampContent colour="ff808080"/>
  </Prompt>
  <SysFont>
    <TxtFont ceguiname="txt_font" ceguicolour="ff111111"/>
    <UserLinkFont ceguiname="user_font" ceguinormalcolor="ff000001" ceguihovercolor="ff000002" ceguiclickcolor="ff000003"/>
    <ContentLinkFont ceguiname="content_font" ceguinormalcolor="ff000011" ceguihovercolor="ff000012" ceguiclickcolor="ff000013"/>
    <RoomLinkFont ceguiname="room_font" ceguinormalcolor="ff000021" ceguihovercolor="ff000022" ceguiclickcolor="ff000023"/>
  </SysFont>
</chat>
)";
}

inline const char* speakerStyleXml() {
    return R"(<chat>
  <AllSound>
    <SmallSpeakerSound name="small" file="small.wav"/>
    <BigSpeakerSound name="big" file="big.wav"/>
  </AllSound>
  <SysFont>
    <TxtFont ceguiname="speaker_txt" ceguicolour="ff222222"/>
    <UserLinkFont ceguiname="speaker_user" ceguinormalcolor="ff100001" ceguihovercolor="ff100002" ceguiclickcolor="ff100003"/>
    <ContentLinkFont ceguiname="speaker_content" ceguinormalcolor="ff100011" ceguihovercolor="ff100012" ceguiclickcolor="ff100013"/>
    <RoomLinkFont ceguiname="speaker_room" ceguinormalcolor="ff100021" ceguihovercolor="ff100022" ceguiclickcolor="ff100023"/>
  </SysFont>
</chat>
)";
}

inline const char* animatedFaces() {
    return "<Face Name=\"smile\" Frames=\"4\"/>\n<Face Name=\"wave\" Frames=\"2\"/>\n";
}

// Pieces as the GUI shows them.
inline std::string text(const std::string& colour, const std::string& t, const std::string& font = "simhei_chat") {
    return "text|" + font + "|" + colour + "|" + t;
}
inline std::string ownText(const std::string& t) { return text(kTxtColour, t, kTxtFont); }
inline std::string image(const std::string& name) { return "image|chat_imageset|" + name; }
inline std::string userLink(const std::string& shown, const std::string& value) {
    return "link|user_font|ff000001|ff000002|ff000003|" + shown + "|" + value;
}
inline std::string contentLink(const std::string& shown, const std::string& value) {
    return "link|content_font|ff000011|ff000012|ff000013|" + shown + "|" + value;
}

class ChatFixture : public ::testing::Test {
protected:
    ChatFixture() {
        store.netGameInfo = &netInfo;
        netInfo.me = fakes::player(kMe, "me");
        chat.loadConfig(dir.write("gui_chat.xml", chatStyleXml()), dir.path(),
                        dir.write("chat_ani.cfg", animatedFaces()));
        speaker.loadSoundConfig(dir.path(), dir.write("gui_speaker.xml", speakerStyleXml()),
                                dir.path() + "/chat_ani.cfg");
        for (CIMOperater* op : {chat.imOperater(), speaker.imOperater()})
            op->lineOrder().setClock([this] { return clock; });
    }

    // The lines of a room chat channel, of the lobby and loudspeaker
    // windows: each line as its pieces.
    static std::vector<Pieces> piecesOf(const std::vector<guikit::ChatLine>& lines) {
        std::vector<Pieces> out;
        for (const guikit::ChatLine& line : lines) {
            Pieces p;
            for (const guikit::ChatPiece& piece : line.pieces)
                p.push_back(guikit::describePiece(piece));
            out.push_back(p);
        }
        return out;
    }
    std::vector<Pieces> channel(int c) { return piecesOf(gui.chatWindow().lines(c)); }
    std::vector<Pieces> lobby() { return piecesOf(gui.lobbyChatWindow().lines()); }
    std::vector<Pieces> speakerLines() { return piecesOf(gui.speakerWindow().lines()); }
    // Each line of a channel as the GUI reads it.
    std::vector<std::string> read(int c) {
        std::vector<std::string> out;
        for (const guikit::ChatLine& line : gui.chatWindow().lines(c)) {
            std::string t;
            for (const guikit::ChatPiece& piece : line.pieces)
                t += guikit::readPiece(piece);
            out.push_back(t);
        }
        return out;
    }
    std::vector<int> flags(int c) {
        std::vector<int> out;
        for (const guikit::ChatLine& line : gui.chatWindow().lines(c))
            out.push_back(line.beginFlag);
        return out;
    }

    // The player-information answer for a user.
    void reply(const Net::_tNetPlayerInfo& p) { raisePlayerInfoEvent(&p, 0, p.playerIdx); }

    // A chat message record (zeroed first, as every writer fills one).
    static std::unique_ptr<_tChatMsgInfo> record(int kind, int sender, const char* senderName, int receiver,
                                                 const char* receiverName, const std::string& text) {
        std::unique_ptr<_tChatMsgInfo> m(new _tChatMsgInfo);
        clearChatMsgInfo(*m);
        m->flag = 1;
        m->kind = kind;
        m->senderId = sender;
        m->receiverId = receiver;
        std::snprintf(m->senderName, sizeof m->senderName, "%s", senderName);
        std::snprintf(m->receiverName, sizeof m->receiverName, "%s", receiverName);
        std::snprintf(m->text, sizeof m->text, "%s", text.c_str());
        return m;
    }

    uint32_t clock = 1000;
    fakes::TempDir dir;
    guikit::GuiApp gui{nullptr};
    CTransactionMgr mgr{[this] { return clock; }};
    fakes::NetGameInfo netInfo;
    CGameInfo store{nullptr, ""};
    fakes::Net net;
    CChat chat{&gui, &net, &store};
    CSpeaker speaker{&gui, &net, &store};
};

}  // namespace chattest
