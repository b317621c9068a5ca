/*
 * Carries a picked face through the installed callback into the loudspeaker input window; without
 * a callback, face or window the pick is dropped.
 */
#include "chat/SpeakerSend.h"

#include "guikit/Guikit.h"

namespace {

// A std::string must not be built from null, so null becomes empty text.
std::string textOf(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

void CFaces::selectFace(const char* first, const char* second, const char* third) {
    if (!callback_)
        return;
    // Lives only for the duration of the callback.
    const _tFaceInfo face{textOf(first), textOf(second), textOf(third)};
    callback_(&face);
}

void CSpeakerSend::onSelectFace(const CFaces::_tFaceInfo* face) {
    if (!face)
        return;
    if (IGuiSpeakerSend* window = gui_ ? gui_->getSpeakerSend() : nullptr)
        window->insertFace(face->first.c_str(), face->second.c_str(), face->third.c_str());
}
