// The loudspeaker object: its own markup operator, which draws the live
// loudspeaker lines with the fonts of gui_speaker.xml, and the two
// loudspeaker sounds of that file. The start-up state creates it and keeps
// it in the game box. Main thread only.
#pragma once

#include "chat/Chat.h"

#include "Netweave/INet.h"

#include <memory>
#include <string>

struct _tChatMsgInfo;
class CChat;
class CGameInfo;
class CIMOperater;
class CSpeakerSet;
class IGuiApplication;

// A sound the loudspeakers play: its name and its file in the media
// folder's Sound folder.
struct SpeakerSound {
    std::string sound_name;
    std::string sound_file;
};

class CSpeaker {
public:
    CSpeaker(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo);
    virtual ~CSpeaker();

    // Reads the two sounds of gui_speaker.xml (chat/AllSound), then lets the
    // markup operator read its fonts from the same file and the animated
    // faces; nothing when the file cannot be loaded.
    void loadSoundConfig(const std::string& folder, const std::string& styleFile, const std::string& aniFile);

    // The chat object (its prompt-content style for the lucky-gift lines) and
    // the voice switch that the transactions' calls use; both borrowed, either
    // may be null (default style, voice on).
    void bind(CChat* chat, CSpeakerSet* settings) {
        chat_ = chat;
        settings_ = settings;
    }

    // Line kinds the loudspeaker send window sends.
    static constexpr int kBigSpeaker = 4;
    static constexpr int kSmallSpeaker = 5;
    static constexpr int kSystemSpeakerId = 10000;
    static constexpr int kSendSize = 1048576;
    // Names are cut to this many bytes, texts to kTextLimit.
    static constexpr size_t kNameLimit = 259;
    static constexpr size_t kTextLimit = 8192;

    // A big loudspeaker line (to every user) and a small one (to one lobby,
    // sent from room `roomId`), with the sound when the voice switch is on.
    virtual void onChat2All(int senderId, const std::string& senderName, const std::string& text,
                            CSpeakerSet* settings);
    virtual void onChat2Lobby(int senderId, const std::string& senderName, int roomId, const std::string& text,
                              CSpeakerSet* settings);
    // A system loudspeaker line: markup elements, shown as a big loudspeaker
    // line of "系统喇叭" (10000).
    virtual void showSystemSpeaker(const std::string& elements, CSpeakerSet* settings);
    // The lucky-gift broadcast naming the player after the word 用户.
    virtual void onSystemSpeakLuck(const Net::_tNetPlayerInfo& player, CChat* chat, const std::string& text,
                                   CSpeakerSet* settings);
    virtual void onSystemSpeakLuck(const std::string& text, const Net::_tNetPlayerInfo& player) {
        onSystemSpeakLuck(player, chat_, text, settings_);
    }
    // Sends what the loudspeaker send window holds by the draft's kind (4
    // big, 5 small to lobby `lobbyId`): 1 when the window refuses the text,
    // 2 for another kind or without a send window (nothing sent, no
    // message), 0 when sent.
    virtual int sendSpeaker(int lobbyId, const _tChatMsgInfo& draft);
    // A link clicked in a loudspeaker line: 0.
    virtual int openSpeakerLink(const std::string& link, const Net::_tNetPlayerInfo& me);
    virtual void openUserLink(int myId, int userId, const std::string& name);

    // Lines that wait for players and whose wait ran out are drawn; once a
    // frame.
    void update();

    CIMOperater* imOperater() const { return operator_.get(); }
    const SpeakerSound& bigSpeakerSound() const { return mBigSpeakerSound; }
    const SpeakerSound& smallSpeakerSound() const { return mSmallSpeakerSound; }

private:
    void showSpeakerLine(int kind, int senderId, const std::string& senderName, int roomId,
                         const std::string& text, CSpeakerSet* settings, const SpeakerSound& sound,
                         const char* logFormat);

    // The GUI root, the network commands and the game information are the
    // operator's.
    std::unique_ptr<CIMOperater> operator_;
    CChat* chat_ = nullptr;
    CSpeakerSet* settings_ = nullptr;
    SpeakerSound mBigSpeakerSound;
    SpeakerSound mSmallSpeakerSound;
};
