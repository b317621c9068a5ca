// The markup operator: turns chat markup and chat message records into lines
// of the room chat window (channels 0 private, 1 family, 2 room), the
// loudspeaker window and the lobby chat window.
//
// It owns the renderers that walk a message's markup into a window, the
// display pipeline that every chat and notice record goes through (plain
// text converted, the version checked, the players' records fetched, the
// line laid out by its kind), the blocks of those lines (badges, user and
// room links), the kept system loudspeaker line and the gift lines. Lines
// that wait for players keep their order window by window (ChatLineOrder).
// The chat object and the loudspeaker object each own one, with their own
// fonts. Main thread only.
#pragma once

#include "chat/ChatLineOrder.h"
#include "chat/ChatMsgInfo.h"
#include "chat/ChatStyles.h"
#include "actions/ChatOperator.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <memory>
#include <initializer_list>
#include <string>

class CGameInfo;
class IGuiApplication;
namespace chatmarkup {
class MarkupElement;
class MarkupReader;
}  // namespace chatmarkup

class CIMOperater : public IChatOperator {
public:
    // Targets of appendPlayerBadges: room chat channels 0 to 2, the
    // loudspeaker window and the lobby window.
    enum BadgeTarget {
        kBadgesPrivate = 1,
        kBadgesFamily = 2,
        kBadgesRoom = 3,
        kBadgesSpeaker = 4,
        kBadgesLobby = 5
    };
    // Line flags of the lines laid out here.
    static constexpr int kPlainLineFlag = 0;
    static constexpr int kUserChatLineFlag = 1;

    CIMOperater(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo);
    ~CIMOperater() override;

    // Reads the SysFont fonts of the style file, then the animated faces of
    // the list (neither when the style file cannot be parsed).
    void loadConfig(const std::string& styleFile, const std::string& aniFile, const std::string& folder);
    // The badge and name colour of a player's rank; callers preset both.
    static void getRankImage(const Net::_tNetPlayerInfo& player, std::string& image, std::string& colour);

    // ---- readers -----------------------------------------------------------

    // True when the markup parses and its msg element has version 2.0.2;
    // otherwise the reason has been written into the room chat window.
    bool _checkChatVersion(const _tChatMsgInfo& msg);
    // True for an accepted message whose msg type reads as 1.
    bool isAutoReplyMsg(const _tChatMsgInfo& msg);
    static void parseUserLink(const std::string& link, int& id, std::string& nickname);

    // The markup's pieces appended to a room chat channel (0 to 2) or, for
    // channel 3, the loudspeaker window; to the lobby window.
    void renderMsg(const std::string& markup, int channel);
    void renderLobbyMsg(const std::string& markup);
    // The same inside a line of its own, in its window's order (behind the
    // lines that wait for players).
    void renderChatLine(const std::string& markup, int channel, int flag);
    void renderLobbyLine(const std::string& markup);
    // The same at once, for a step that is drawing in order already.
    void drawChatLine(const std::string& markup, int channel, int flag);
    void drawLobbyLine(const std::string& markup);

    // ---- blocks of lines ------------------------------------------------------

    void appendPlayerBadges(const Net::_tNetPlayerInfo& player, int target);
    static void makeUserLink(const std::string& name, int id, std::string& shown, std::string& link);
    static void makeRoomLink(int roomId, std::string& shown, std::string& link);

    // ---- chat messages --------------------------------------------------------

    // The display pipeline's entry: every chat, loudspeaker and notice record.
    void showChatMessage(const _tChatMsgInfo& msg);
    // Lays one message out by its kind, with its players' records.
    void showRoomPunlicChat(const Net::_tNetPlayerInfo& receiver, const Net::_tNetPlayerInfo& sender,
                            const _tChatMsgInfo& msg);
    // The kept system loudspeaker line, drawn again after a reset.
    void redrawSystemSpeakerLine();

    // ---- gift lines -------------------------------------------------------------

    void queueSendGift(int senderId, const std::string& verb, int receiverId, const std::string& giftMarkup);
    void queueSendGiftNoReceiver(int senderId, const std::string& verb, const std::string& giftMarkup);
    void showSendGift(const Net::_tNetPlayerInfo& receiver, const std::string& verb,
                      const Net::_tNetPlayerInfo& sender, const std::string& giftMarkup);

    // ---- private-microphone offers ------------------------------------------------

    // The lines of the private microphones (IChatOperator), written once
    // the user's record has arrived. A user id of 0 writes nothing.
    void queueWatchPrivateMic(int userId);
    void queueInvitePrivateMic(int userId);
    void queueRequestPrivateMic(int userId);
    void showWatchPrivateMic(const Net::_tNetPlayerInfo& player) override;
    void showInvitePrivateMic(const Net::_tNetPlayerInfo& player) override;
    void showRequestPrivateMic(const Net::_tNetPlayerInfo& player) override;
    // The end-of-line flags of these lines: the watch line, the two with answers.
    static constexpr int kWatchLineFlag = 0;
    static constexpr int kAnswerLineFlag = 54;

    // ---- lines waiting for players ------------------------------------------------

    CChatLineOrder& lineOrder() { return order_; }
    // Draws the waiting lines whose records came or whose wait ran out.
    void drawDueLines() { order_.drawDue(); }
    void playersKnown(uint32_t ticket, const Net::_tNetPlayerInfo& receiver,
                      const Net::_tNetPlayerInfo& sender) override {
        order_.playersKnown(ticket, receiver, sender);
    }
    bool isLineWaiting(uint32_t ticket) const override { return order_.isWaiting(ticket); }

    const ChatFonts& fonts() const { return fonts_; }
    const AnimatedFaces& animatedFaces() const { return faces_; }
    const std::string& configFolder() const { return configFolder_; }
    IGuiApplication* gui() const { return gui_; }
    Net::INet* net() const { return net_; }
    CGameInfo* gameInfo() const { return gameInfo_; }

    // The process-wide kept system loudspeaker line (text empty: none yet).
    static const _tChatMsgInfo& keptSystemSpeakerLine();

    class Sink;

private:
    void queuePrivateMicLine(int userId, int kind);
    // A private-microphone line: the user's badges and nickname link, then
    // the pieces (text when the link value is empty).
    struct LinePiece {
        std::string shown;
        std::string link;
    };
    void writePrivateMicLine(const char* name, const Net::_tNetPlayerInfo& player,
                             std::initializer_list<LinePiece> pieces, int flag);
    // The next transaction number of the game information (0 without it).
    int nextTransactionNumber();
    // The markup's pieces into a sink; on a parse error the failure line
    // and a log entry.
    void render(const std::string& markup, Sink& sink, bool lobby);
    void renderElement(const chatmarkup::MarkupElement* msg, Sink& sink, bool lobby);
    void appendBadges(const Net::_tNetPlayerInfo* player, Sink& sink);
    // The sender's or receiver's part of a line: "我", or the badges (none
    // for a null record) and a user link.
    void appendPlayerPart(const Net::_tNetPlayerInfo* player, int id, const std::string& name, Sink& sink);
    void layOut(const Net::_tNetPlayerInfo* receiver, const Net::_tNetPlayerInfo* sender, const _tChatMsgInfo& msg,
                const chatmarkup::MarkupElement* parsed);
    void layOutSpeakerLine(const Net::_tNetPlayerInfo* sender, const _tChatMsgInfo& msg,
                           const chatmarkup::MarkupElement* parsed, bool keep, const std::string* keptBadge);
    void layOutGift(const Net::_tNetPlayerInfo* receiver, int receiverId, const std::string& verb,
                    const Net::_tNetPlayerInfo* sender, int senderId, const std::string& giftMarkup);
    bool isMe(int userId) const;
    std::string cachedName(int userId) const;
    // A line of its own in channel 2 (and 0 and 1) of the room chat window.
    void writeRoomFailure(const char* text, bool allChannels);
    // The version check of parsed markup; writes its rejection.
    bool checkParsed(const chatmarkup::MarkupReader& doc, const char* text);

    IGuiApplication* gui_;
    Net::INet* net_;
    CGameInfo* gameInfo_;
    std::string configFolder_;
    ChatFonts fonts_;
    AnimatedFaces faces_;
    CChatLineOrder order_;
};
