/*
 * Shows received loudspeaker lines, plays their sound and sends the user's own text. The two
 * receive handlers differ only in line kind, room, sound and log wording; both end in
 * showSpeakerLine, which fills a message record, hands it to the markup operator and then raises
 * the sound event. System lines wrap ready-made markup elements in a head and a tail and take the
 * same path as big loudspeaker lines. loadSoundConfig has to run before the first line arrives,
 * since both sounds are empty until then.
 */
#include "chat/Speaker.h"

#include "chat/Chat.h"
#include "chat/ChatLinks.h"
#include "chat/ChatMarkup.h"
#include "chat/ChatMsgInfo.h"
#include "chat/ChatStyles.h"
#include "chat/IMOperater.h"
#include "chat/SpeakerSet.h"
#include "common/GameLog.h"
#include "common/WordFilter.h"
#include "gui/GuiEvents.h"

#include "guikit/Guikit.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kSystemSpeakerName[] = "系统喇叭";

}  // namespace

CSpeaker::CSpeaker(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo)
    : operator_(std::make_unique<CIMOperater>(gui, net, gameInfo)) {}

CSpeaker::~CSpeaker() = default;

void CSpeaker::loadSoundConfig(const std::string& folder, const std::string& styleFile,
                               const std::string& aniFile) {
    TiXmlDocument doc;
    // Without a loaded style file the sounds keep their values and the operator's own loadConfig
    // is not reached either.
    if (!loadChatStyleFile(styleFile, doc))
        return;
    const TiXmlElement* sounds = chatChild(doc.FirstChildElement("chat"), "AllSound");
    // Each row refers to a member, so the loop writes straight into the two sound fields.
    const struct {
        const char* element;
        SpeakerSound& sound;
    } rows[] = {{"SmallSpeakerSound", mSmallSpeakerSound}, {"BigSpeakerSound", mBigSpeakerSound}};
    for (const auto& row : rows) {
        const TiXmlElement* e = chatChild(sounds, row.element);
        copyChatAttribute(e, "name", row.sound.sound_name);
        copyChatAttribute(e, "file", row.sound.sound_file);
    }
    operator_->loadConfig(styleFile, aniFile, folder);
}

void CSpeaker::update() { operator_->drawDueLines(); }

// ---- lines ------------------------------------------------------------------------

void CSpeaker::showSpeakerLine(int kind, int senderId, const std::string& senderName, int roomId,
                               const std::string& text, ISpeakerSet* settings, const SpeakerSound& sound,
                               const char* logFormat) {
    std::unique_ptr<_tChatMsgInfo> record(new _tChatMsgInfo);
    // The copies below bring no terminating zero with them, so the clearing has to come first.
    clearChatMsgInfo(*record);
    record->flag = 1;
    record->senderId = senderId;
    record->receiverId = 0;
    const size_t name = chatmarkup::wholePrefix(senderName.data(), senderName.size(), kNameLimit);
    std::memcpy(record->senderName, senderName.data(), name);
    const size_t length = chatmarkup::wholePrefix(text.data(), text.size(), kTextLimit);
    std::memcpy(record->text, text.data(), length);
    record->kind = kind;
    record->roomId = roomId;
    operator_->showChatMessage(*record);

    // The switch governs only the sound: the line has already been passed on for display. Null
    // settings count as switched on.
    const bool voice = !settings || settings->voiceOn();
    char line[1024];
    // logFormat must take an int and two strings in this order, as both callers' literals do. A
    // result over 1023 bytes is cut, which shortens only the log line; the event gets the full
    // strings.
    std::snprintf(line, sizeof line, logFormat, voice ? 1 : 0, sound.sound_name.c_str(), sound.sound_file.c_str());
    GAME_LOG(GAME_TAG, line);
    if (voice)
        guibridge::raise(&CStateGameNew::eventMainPlaySound, sound.sound_file.c_str(),
                         static_cast<intptr_t>(guibridge::TextRef{sound.sound_name}), intptr_t(0), intptr_t(0));
}

void CSpeaker::onChat2All(int senderId, const std::string& senderName, const std::string& text,
                          ISpeakerSet* settings) {
    showSpeakerLine(kBigSpeaker, senderId, senderName, 0, text, settings, mBigSpeakerSound,
                    "Chat2All.getVoice：%d, mBigSpeakerSound.sound_name:%s, mBigSpeakerSound.sound_file: %s.");
}

void CSpeaker::onChat2Lobby(int senderId, const std::string& senderName, int roomId, const std::string& text,
                            ISpeakerSet* settings) {
    showSpeakerLine(
        kSmallSpeaker, senderId, senderName, roomId, text, settings, mSmallSpeakerSound,
        "Chat2Lobby.getVoice：%d, mSmallSpeakerSound.sound_name:%s, mSmallSpeakerSound.sound_file: %s.");
}

void CSpeaker::showSystemSpeaker(const std::string& elements, ISpeakerSet* settings) {
    // The elements go in as they are, without escaping, so the caller has to pass finished markup.
    onChat2All(kSystemSpeakerId, kSystemSpeakerName, chatmarkup::kHead + elements + chatmarkup::kTail, settings);
}

void CSpeaker::onSystemSpeakLuck(const Net::_tNetPlayerInfo& player, IChat* chat, const std::string& text,
                                 ISpeakerSet* settings) {
    GAME_LOG(GAME_TAG, "CSpeaker::onSystemSpeakLuck start");
    std::string elements;
    if (chat) {
        chat->appendPlayerWordElements(elements, player, text);
    } else {
        // With no chat given, a temporary one built on three null pointers composes the elements,
        // so the line is shown either way.
        CChat plain(nullptr, nullptr, nullptr);
        plain.appendPlayerWordElements(elements, player, text);
    }
    showSystemSpeaker(elements, settings);
    GAME_LOG(GAME_TAG, "CSpeaker::onSystemSpeakLuck end");
}

// ---- sending and links -------------------------------------------------------------

int CSpeaker::sendSpeaker(int lobbyId, const _tChatMsgInfo& draft) {
    IGuiApplication* gui = operator_->gui();
    IGuiSpeakerSend* window = gui ? gui->getSpeakerSend() : nullptr;
    if (!window)
        return 2;
    // One buffer of 1048576 bytes is made on the first call and reused, which relies on a single
    // calling thread. Zeroing it removes what a longer earlier text left behind.
    static std::vector<char> buffer(kSendSize);
    std::fill(buffer.begin(), buffer.end(), '\0');
    int size = kSendSize;
    window->getText(buffer.data(), &size);
    // Guarantees an end inside the buffer, which strlen below needs even if the window filled
    // every byte.
    buffer[kSendSize - 1] = '\0';
    if (const CWordFilter* filter = CWordFilter::instance())
        filter->maskText(buffer.data(), buffer.size());
    // The masked text goes back to the window before the check, so the window is given the same
    // text that is checked and sent.
    window->setText(buffer.data());
    // Counted anew from the masked text; the size left by getText is not used.
    size = static_cast<int>(std::strlen(buffer.data()));
    if (!window->checkText(buffer.data(), &size))
        return 1;
    // A draft of another kind is checked like these and sends nothing.
    Net::INet* net = operator_->net();
    if (net && draft.kind == kBigSpeaker)
        net->speak2All(buffer.data());
    else if (net && draft.kind == kSmallSpeaker)
        net->speak2Lobby(lobbyId, buffer.data());
    // 0 does not prove that something was sent: a missing network object or another draft kind
    // ends here too. 1 means the window refused the text, 2 that there was no window.
    return 0;
}

int CSpeaker::openSpeakerLink(const std::string& link, const Net::_tNetPlayerInfo& me) {
    const size_t prefix = chatmarkup::kPrefixLength;
    // A link shorter than the prefix compares unequal and fails both tests. A link with neither
    // prefix, or a user link that does not parse, opens nothing, and the result is still 0.
    if (link.compare(0, prefix, chatmarkup::kUserPrefix) == 0) {
        int id = 0;
        std::string name;
        if (chatmarkup::parseUserLink(link, id, name))
            openUserLink(me.playerIdx, id, name);
    } else if (link.compare(0, prefix, chatmarkup::kLinkPrefix) == 0) {
        // Only the part after the prefix is passed on, while parseUserLink gets the whole link.
        chatlinks::openWebLink(link.substr(prefix));
    }
    return 0;
}

void CSpeaker::openUserLink(int myId, int userId, const std::string& name) {
    chatlinks::openUserLink(operator_->gui(), myId, userId, name);
}
