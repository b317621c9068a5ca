#include "chat/Speaker.h"

#include "chat/ChatStyles.h"
#include "chat/IMOperater.h"

#include <tinyxml.h>

CSpeaker::CSpeaker(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo)
    : operator_(std::make_unique<CIMOperater>(gui, net, gameInfo)) {}

CSpeaker::~CSpeaker() = default;

void CSpeaker::loadSoundConfig(const std::string& folder, const std::string& styleFile,
                               const std::string& aniFile) {
    TiXmlDocument doc;
    if (!loadChatStyleFile(styleFile, doc))
        return;
    const TiXmlElement* sounds = chatChild(doc.FirstChildElement("chat"), "AllSound");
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
