// The loudspeaker object: its own markup operator, which draws the live
// loudspeaker lines with the fonts of gui_speaker.xml, and the two
// loudspeaker sounds of that file. The start-up state creates it and keeps
// it in the game box. Main thread only.
#pragma once

#include "chat/Chat.h"
#include "machine/ChatServices.h"

#include "Netweave/INet.h"

#include <memory>
#include <string>

struct _tChatMsgInfo;
class CGameInfo;
class CIMOperater;
class IGuiApplication;

// A sound the loudspeakers play: its name and its file in the media
// folder's Sound folder.
struct SpeakerSound {
    std::string sound_name;
    std::string sound_file;
};

class CSpeaker : public ISpeaker {
public:
    CSpeaker(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo);
    ~CSpeaker() override;

    void loadSoundConfig(const std::string& folder, const std::string& styleFile,
                         const std::string& aniFile) override;
    void bind(IChat* chat, ISpeakerSet* settings) override {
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

    void onChat2All(int senderId, const std::string& senderName, const std::string& text,
                    ISpeakerSet* settings) override;
    void onChat2Lobby(int senderId, const std::string& senderName, int roomId, const std::string& text,
                      ISpeakerSet* settings) override;
    void showSystemSpeaker(const std::string& elements, ISpeakerSet* settings) override;
    // The lucky-gift broadcast naming the player after the word 用户, with
    // the chat's style and the switch given.
    virtual void onSystemSpeakLuck(const Net::_tNetPlayerInfo& player, IChat* chat, const std::string& text,
                                   ISpeakerSet* settings);
    void onSystemSpeakLuck(const std::string& text, const Net::_tNetPlayerInfo& player) override {
        onSystemSpeakLuck(player, chat_, text, settings_);
    }
    int sendSpeaker(int lobbyId, const _tChatMsgInfo& draft) override;
    int openSpeakerLink(const std::string& link, const Net::_tNetPlayerInfo& me) override;
    void openUserLink(int myId, int userId, const std::string& name) override;

    void update() override;

    CIMOperater* imOperater() const override { return operator_.get(); }
    const SpeakerSound& bigSpeakerSound() const { return mBigSpeakerSound; }
    const SpeakerSound& smallSpeakerSound() const { return mSmallSpeakerSound; }

private:
    void showSpeakerLine(int kind, int senderId, const std::string& senderName, int roomId,
                         const std::string& text, ISpeakerSet* settings, const SpeakerSound& sound,
                         const char* logFormat);

    // The GUI root, the network commands and the game information are the
    // operator's.
    std::unique_ptr<CIMOperater> operator_;
    IChat* chat_ = nullptr;
    ISpeakerSet* settings_ = nullptr;
    SpeakerSound mBigSpeakerSound;
    SpeakerSound mSmallSpeakerSound;
};
