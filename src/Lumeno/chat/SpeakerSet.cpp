/*
 * Holds the voice switch and moves it between the settings file and the settings window.
 * loadUserPartial has to run first, because it also sets the path that saveUserPartial writes to.
 */
#include "chat/SpeakerSet.h"

#include "chat/UserPartial.h"

#include "common/GameLog.h"

#include "guikit/Guikit.h"

namespace {

constexpr char kSpeaker[] = "speaker";
constexpr char kVoice[] = "voice";

}  // namespace

void CSpeakerSet::loadUserPartial(const std::string& path) {
    path_ = path;
    TiXmlDocument doc;
    // A missing or unparsable file leaves voice_ as it was, and the window is still set from it.
    if (userpartial::load(path, doc) == userpartial::Loaded::kParsed) {
        const TiXmlElement* speaker = userpartial::child(userpartial::child(&doc, userpartial::kRoot), kSpeaker);
        userpartial::readSwitch(userpartial::child(speaker, kVoice), voice_);
    }
    if (IGuiSpeakerSet* window = gui_ ? gui_->getSpeakerSet() : nullptr)
        window->setVoice(voice_);
}

int CSpeakerSet::saveUserPartial(bool voice) {
    // Set before the write, so the new choice holds for this run even when saving fails.
    voice_ = voice;
    const bool saved = userpartial::save(path_, [this](TiXmlElement& root) {
        userpartial::writeSwitch(userpartial::childOrAppend(userpartial::childOrAppend(&root, kSpeaker), kVoice),
                                 voice_);
    });
    if (!saved) {
        GAME_LOG(ERROR_GAME_TAG, "CSpeakerSet::saveUserPartial failed: ", path_);
        return -1;
    }
    return 0;
}
