// The loudspeaker object: its own markup operator, which draws the live
// loudspeaker lines with the fonts of gui_speaker.xml, and the two
// loudspeaker sounds of that file. The start-up state creates it and keeps
// it in the game box. Main thread only.
#pragma once

#include "chat/Chat.h"

#include "Netweave/INet.h"

#include <memory>
#include <string>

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

    // A system loudspeaker line (the lobby's announcement) with the user's
    // loudspeaker settings, and the lucky-gift broadcast; this object shows
    // neither.
    virtual void showSystemSpeaker(const std::string& text, CSpeakerSet* settings) {
        (void)text;
        (void)settings;
    }
    virtual void onSystemSpeakLuck(const std::string& text, const Net::_tNetPlayerInfo& player) {
        (void)text;
        (void)player;
    }
    // My loudspeaker line of the input (kind 4 big, 5 small) sent in the lobby:
    // 1 when the input cannot give its markup, else 0. Others' loudspeakers
    // shown (big ones everywhere, small ones of a lobby). This object sends
    // and shows nothing.
    virtual int sendSpeaker(int32_t lobbyId, const ChatMessage& message) {
        (void)lobbyId, (void)message;
        return 0;
    }
    virtual void onChat2All(CSpeakerSet* settings, int senderId, const std::string& name,
                            const std::string& message) {
        (void)settings, (void)senderId, (void)name, (void)message;
    }
    virtual void onChat2Lobby(CSpeakerSet* settings, int senderId, int value, const std::string& message,
                              const std::string& name) {
        (void)settings, (void)senderId, (void)value, (void)message, (void)name;
    }

    // Lines that wait for players and whose wait ran out are drawn; once a
    // frame.
    void update();

    CIMOperater* imOperater() const { return operator_.get(); }
    const SpeakerSound& bigSpeakerSound() const { return mBigSpeakerSound; }
    const SpeakerSound& smallSpeakerSound() const { return mSmallSpeakerSound; }

private:
    // The GUI root, the network commands and the game information are the
    // operator's.
    std::unique_ptr<CIMOperater> operator_;
    SpeakerSound mBigSpeakerSound;
    SpeakerSound mSmallSpeakerSound;
};
