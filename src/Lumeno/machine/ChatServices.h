// The faces of the chat family's services, which the game box holds and the
// other layers call: the chat object, the chat switches, the loudspeakers
// with their switch and send input, the face picker, the context menus and
// the gift-effect launcher (their classes live in chat/; each says there what
// it does). The box owns them through these interfaces, so the states that
// fill and empty it, the transactions and the GUI bridge need no chat header.
//
// To add an operation another layer calls: declare it here, pure virtual,
// and override it in the chat class (chat/<Class>.h), whose tests fake it by
// deriving from that class. Main thread only, as every service of the box.
#pragma once

#include "store/ShopCatalogues.h"

#include "Netweave/INet.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CIMOperater;
class IBaseSeatch;
class IGuiListener;
class IChatSet;
class ISpeakerSet;
struct ChatStyle;
struct _tChatMsgInfo;

#define CHAT_PRINTF(format_index) __attribute__((format(printf, format_index, format_index + 1)))

// A line to send as the transactions keep it: the channel's kind, the
// chosen target (-2 the whole room or family) and its name.
struct ChatMessage {
    uint8_t kind = 1;
    int32_t speakerId = 0;
    int32_t targetId = 0;
    std::string text;
    std::string targetName;
};

// One gift of a broadcast batch, in the network layer's record order, or the
// gift of a special effect (count 0, no names, pacing and step 0).
struct GiftRecord {
    int32_t giftId = 0;
    int32_t total = 0;  // what the running total reaches at the end of the batch
    int32_t count = 0;  // gifts in this sending
    int32_t senderId = 0;
    std::string senderName;
    int32_t receiverId = 0;  // 0: the gift has no receiver
    std::string receiverName;
    int32_t pacing = 0;
    int8_t step = 0;  // gifts per line
};

// The six texts a special-effect step carries to its line.
enum GiftText { kGiftName, kGiftUnit, kGiftPicture, kGiftPlace, kGiftTime, kGiftRoomLabel, kGiftTextCount };
using GiftTexts = std::array<std::string, kGiftTextCount>;

class IChat {
public:
    virtual ~IChat() = default;

    // Reads the Prompt styles of gui_chat.xml and lets the markup operator
    // read its fonts and the animated faces (nothing when the file does not
    // parse or has no chat element).
    virtual void loadConfig(const std::string& styleFile, const std::string& folder,
                            const std::string& aniFile) = 0;

    // ---- prompts and notices --------------------------------------------------

    // "[系统提示] " and the text on the caller's channel and flag; with a
    // player id the line waits for the player's record and shows the
    // player's badges after the word 用户.
    virtual void showPromptInfo(int flag, int playerId, int channel, const char* format, ...) CHAT_PRINTF(5) = 0;
    virtual void showPromptInfoWithPlayerInfo(const Net::_tNetPlayerInfo& player, const std::string& text,
                                              int channel, int flag) = 0;
    // The prompt as a link to the anti-addiction page.
    virtual void showPromptInfoWithLink(int channel, const char* format, ...) CHAT_PRINTF(3) = 0;
    // The prompt as a link to the folder a snapshot was saved in.
    virtual void showSnapshotSavedInfo(const std::string& folder, int channel, const char* format, ...)
        CHAT_PRINTF(4) = 0;
    virtual void showRoomNotice(const char* format, ...) CHAT_PRINTF(2) = 0;
    // The same line in channels 2, 0 and 1.
    virtual void showRoomColouredInfo(const char* format, ...) CHAT_PRINTF(2) = 0;
    virtual void showLobbyPromptInfo(const char* format, ...) CHAT_PRINTF(2) = 0;
    virtual void showLobbyPromptInfoWithLink(const char* format, ...) CHAT_PRINTF(2) = 0;
    virtual void showLobbyMsg(const std::string& msg) = 0;
    // A red notice through the display pipeline (not escaped: callers pass
    // texts of their own).
    virtual void showChatNotice(const char* format, ...) CHAT_PRINTF(2) = 0;
    virtual void showPlayerEnterRoomInfo(const Net::_tNetPlayerInfo& player, bool force) = 0;
    virtual void showPlayerLeaveRoomInfo(const Net::_tNetPlayerInfo& player, const std::string& leaveText,
                                         bool force) = 0;
    // values: `count` dice, each read as a signed 8-bit number.
    virtual void showDiceResult(const Net::_tNetPlayerInfo& player, int count, bool isMe,
                                const int8_t* values) = 0;

    // ---- the chat windows ------------------------------------------------------

    virtual void openRoomChannel() = 0;
    virtual void closeRoomChannel() = 0;
    // Empties the chat windows, then draws the kept system loudspeaker line.
    virtual void resetChatForm() = 0;

    // ---- sending and receiving ---------------------------------------------------

    // Sends what the room chat window holds for the draft's channel (kind)
    // and target (receiver id, -2 the whole room or family): 0 when a
    // request went out, 1 when it was refused or not sent.
    virtual int sendChat(const Net::_tNetPlayerInfo& me, const _tChatMsgInfo& draft) = 0;
    // The same for a line a transaction kept, with my record from the store.
    virtual void sendChat(const ChatMessage& message) = 0;
    // The user becomes the chat window's current target.
    virtual void setChatTarget(const std::string& name, const Net::_tNetPlayerInfo& player) = 0;
    // A link clicked in the room chat window: "user:" links choose the user
    // and report the click; "link:" links open web addresses and the user
    // photo folder; anything else does nothing.
    virtual void openChatLink(const std::string& link, const Net::_tNetPlayerInfo& me) = 0;

    // The server's lines (markup, or old plain text), drawn with the time
    // text appended. settings may be null (every switch on, no reply).
    virtual void onSpeek2User(const Net::_tNetPlayerInfo& me, IChatSet* settings, int otherId,
                              const std::string& otherName, const std::string& timeText,
                              const std::string& markup) = 0;
    virtual void onChat2User(const Net::_tNetPlayerInfo& me, IChatSet* settings, int senderId,
                             const std::string& senderName, const std::string& markup,
                             const std::string& timeText) = 0;
    virtual void onChat2Club(const std::string& senderName, int senderId, const std::string& markup,
                             const std::string& timeText) = 0;
    virtual void onChat2Room(const Net::_tNetPlayerInfo& me, IChatSet* settings, int senderId,
                             const std::string& senderName, const std::string& markup,
                             const std::string& timeText) = 0;
    // The automatic reply to a received private message (never to a reply).
    virtual void sendAutoReply(IChatSet* settings, const _tChatMsgInfo& received) = 0;

    // Lines that wait for players and whose wait ran out are drawn; once a
    // frame.
    virtual void update() = 0;
    // The markup operator that draws the chat's lines (chat/IMOperater.h).
    virtual CIMOperater* imOperater() const = 0;
    // The style of the prompts' "[系统提示] " head, from gui_chat.xml
    // (chat/ChatStyles.h).
    virtual const ChatStyle& promptHeadStyle() const = 0;
    // The elements of a line naming a player after the word 用户: the text up
    // to and including 用户, the player's rank, wealth and singer images, a
    // blank and the rest, the texts in the prompt-content style (without
    // 用户 the images come first and the whole text after them).
    virtual void appendPlayerWordElements(std::string& out, const Net::_tNetPlayerInfo& player,
                                          const std::string& text) const = 0;
};

class IChatSet {
public:
    virtual ~IChatSet() = default;

    // Remembers the path, reads the chat part (whatever is missing keeps its
    // value) and shows the values in the chat settings window.
    virtual void loadUserPartial(const std::string& path) = 0;
    // Stores the six values, then writes the chat part, keeping the rest of
    // the file: 0, or -1 (logged) when the file could not be written; the
    // values stay in effect either way.
    virtual int saveUserPartial(bool showPublic, bool showPrivate, bool showInRoom, bool showGift, bool autoReply,
                                const std::string& content) = 0;
    // The automatic reply's text (shown in the window again when not empty).
    virtual std::string getAutoReplyText() = 0;

    virtual bool showPublic() const = 0;
    virtual bool showPrivate() const = 0;
    // Users coming and going are shown in the chat.
    virtual bool showInRoom() const = 0;
    virtual bool showGift() const = 0;
    virtual bool autoReply() const = 0;
};

class ISpeakerSet {
public:
    virtual ~ISpeakerSet() = default;

    virtual void loadUserPartial(const std::string& path) = 0;
    // 0, or -1 (logged) when the file could not be written.
    virtual int saveUserPartial(bool voice) = 0;
    // Loudspeaker messages play their sound.
    virtual bool voiceOn() const = 0;
};

// The face picker's relay: one face picker serves the chat input and the
// loudspeaker input; whichever opened it last installed its callback, and the
// picked face goes there.
class IFaces {
public:
    // The three texts of a picked face, in the order the picker gives them.
    struct _tFaceInfo {
        std::string first;
        std::string second;
        std::string third;
    };
    using FaceCallback = std::function<void(const _tFaceInfo*)>;

    virtual ~IFaces() = default;
    virtual void setFaceCallback(FaceCallback callback) = 0;
    // Hands the face to the callback installed last; nothing without one.
    virtual void selectFace(const char* first, const char* second, const char* third) = 0;
};

class ISpeakerSend {
public:
    virtual ~ISpeakerSend() = default;
    // The face goes into the loudspeaker input, when it exists.
    virtual void onSelectFace(const IFaces::_tFaceInfo* face) = 0;
    // A callback for the face picker that inserts into this input.
    virtual IFaces::FaceCallback faceCallback() = 0;
};

class ISpeaker {
public:
    virtual ~ISpeaker() = default;

    // Reads the two sounds of gui_speaker.xml (chat/AllSound), then lets the
    // markup operator read its fonts from the same file and the animated
    // faces; nothing when the file cannot be loaded.
    virtual void loadSoundConfig(const std::string& folder, const std::string& styleFile,
                                 const std::string& aniFile) = 0;
    // The chat object (its prompt-content style for the lucky-gift lines) and
    // the voice switch that the transactions' calls use; both borrowed, either
    // may be null (default style, voice on).
    virtual void bind(IChat* chat, ISpeakerSet* settings) = 0;

    // A big loudspeaker line (to every user) and a small one (to one lobby,
    // sent from room `roomId`), with the sound when the voice switch is on.
    virtual void onChat2All(int senderId, const std::string& senderName, const std::string& text,
                            ISpeakerSet* settings) = 0;
    virtual void onChat2Lobby(int senderId, const std::string& senderName, int roomId, const std::string& text,
                              ISpeakerSet* settings) = 0;
    // A system loudspeaker line: markup elements, shown as a big loudspeaker
    // line of "系统喇叭" (10000).
    virtual void showSystemSpeaker(const std::string& elements, ISpeakerSet* settings) = 0;
    // The lucky-gift broadcast naming the player after the word 用户, with the
    // chat and the switch of bind().
    virtual void onSystemSpeakLuck(const std::string& text, const Net::_tNetPlayerInfo& player) = 0;
    // Sends what the loudspeaker send window holds by the draft's kind (4
    // big, 5 small to lobby `lobbyId`; the text of another kind is masked and
    // checked, then nothing is sent): 1 when the window refuses the text, 2
    // without a send window (nothing sent, no message), else 0.
    virtual int sendSpeaker(int lobbyId, const _tChatMsgInfo& draft) = 0;
    // A link clicked in a loudspeaker line: 0.
    virtual int openSpeakerLink(const std::string& link, const Net::_tNetPlayerInfo& me) = 0;
    virtual void openUserLink(int myId, int userId, const std::string& name) = 0;

    // Lines that wait for players and whose wait ran out are drawn; once a
    // frame.
    virtual void update() = 0;
    // The markup operator that draws the loudspeaker lines (chat/IMOperater.h).
    virtual CIMOperater* imOperater() const = 0;
};

class IGameMenu {
public:
    virtual ~IGameMenu() = default;

    // What the GUI root keeps as form 14's listener.
    virtual IGuiListener* guiListener() = 0;
    // Fills the caption table (42 entries).
    virtual void initCaptions() = 0;
    // The friend list the select action asks (null until the lobby sets it).
    virtual void setFriendList(IBaseSeatch* friends) = 0;

    // ---- menus (each from the player's fresh record) ------------------------------
    virtual void showFriendMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showFriendMenu2(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showHundredPlayerMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showHundredListMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showGreenPlayerMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showGreenListMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showSingerVideoMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showPrivateVideoMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showRoomButtonMenu() = 0;
    virtual void showPrivateMicMenu(const Net::_tNetPlayerInfo& me) = 0;

    // Puts the text on the desktop's clipboard as plain text.
    virtual void copyToClipboard(const std::string& text) = 0;
};

class IGiftfx {
public:
    // Place-naming props: their lines name a place instead of a receiver.
    static constexpr int32_t kSpecialGift1 = shopid::kFireworks1;
    static constexpr int32_t kSpecialGift2 = shopid::kFireworks2;
    static bool isPlaceNaming(int32_t giftId) { return giftId == kSpecialGift1 || giftId == kSpecialGift2; }

    virtual ~IGiftfx() = default;

    // ---- broadcast batches --------------------------------------------------------

    // Gifts and luxury gifts: the program for every record with an effect,
    // then the records of the gift ranges queued.
    virtual void playGiftfx(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) = 0;
    // Props, then stamps: their records queued; no program.
    virtual void playGiftfx2(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) = 0;
    virtual void playGiftfx3(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) = 0;
    // One frame of the batch lines (the hundred-seat room's frames).
    virtual void processPendingGifts(uint32_t elapsedMs) = 0;
    virtual void clearGiftQueue() = 0;
    // A room's login starts: the batches the lobby queued are not that
    // room's to show and go; those that come during the login stay.
    virtual void beginRoomLogin() = 0;
    // A room is entered or left: on entry the first-gift flag is set and the
    // queue kept; on exit the queue is emptied and the flag cleared.
    virtual void enterRoom() = 0;
    virtual void leaveRoom() = 0;
    // True once after entering a room, for its first special-effect gift.
    virtual bool takeFirstGiftInRoom() = 0;

    // ---- special effects ----------------------------------------------------------

    // A special-effect gift of the gift, prop or stamp catalogue: its chain
    // of players' records and lines starts when the catalogue knows it.
    virtual void queueShowFacebook(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                                   int32_t receiverId, int32_t total, const std::string& roomLabel) = 0;
    virtual void queueShowFacebook2(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                                    int32_t receiverId, int32_t total, const std::string& roomLabel) = 0;
    virtual void queueShowFacebook3(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                                    int32_t receiverId, int32_t total, const std::string& roomLabel) = 0;
    // The chain's steps: each starts one line's wait for its players. The
    // texts' place is empty, except in the ...ForCode steps (the room label).
    virtual void queueGiftfxFirst(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSecond(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSingle(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxFirstForCode(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSecondForCode(const GiftRecord& gift, const GiftTexts& texts) = 0;
    virtual void queueGiftfxSingleForCode(const GiftRecord& gift, const GiftTexts& texts) = 0;
    // Writes one special-effect line in its display mode.
    virtual void addUserInfoAddWealthAndSinger(const GiftRecord& gift, const Net::_tNetPlayerInfo& sender,
                                               const Net::_tNetPlayerInfo& receiver, int mode,
                                               const GiftTexts& texts) = 0;
};
