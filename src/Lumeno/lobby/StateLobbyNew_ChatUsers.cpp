// The chat between users in the lobby and the rooms: links clicked in the
// room chat and loudspeaker windows, the chat settings saved, and the face
// picker bound to whichever input opened it last. The room states inherit
// these.
#include "lobby/RoomPeople.h"
#include "lobby/StateLobbyNew.h"

#include "chat/Chat.h"
#include "chat/ChatSet.h"
#include "chat/Speaker.h"
#include "chat/SpeakerSend.h"
#include "machine/GameServices.h"

#include <string>

namespace {

// The text an event passes by its address; empty for none.
const std::string& textAt(intptr_t address) {
    static const std::string none;
    return address ? *reinterpret_cast<const std::string*>(address) : none;
}

}  // namespace

void CStateLobbyNew::eventGuiChatOnClickedLink(intptr_t linkAddress) {
    const GameBox* b = box();
    if (b && b->chat)
        b->chat->openChatLink(textAt(linkAddress), rooms::myPlayer(b));
}

void CStateLobbyNew::eventGuiSpeakerOnClickedLink(intptr_t linkAddress) {
    const GameBox* b = box();
    if (b && b->speaker)
        b->speaker->openSpeakerLink(textAt(linkAddress), rooms::myPlayer(b));
}

void CStateLobbyNew::eventGuiChatSetOnSave(intptr_t showPublic, intptr_t showPrivate, intptr_t showInRoom,
                                           intptr_t showGift, intptr_t autoReply, intptr_t contentAddress) {
    const GameBox* b = box();
    if (b && b->chatSet)
        b->chatSet->saveUserPartial(showPublic != 0, showPrivate != 0, showInRoom != 0, showGift != 0,
                                    autoReply != 0, textAt(contentAddress));
}

void CStateLobbyNew::eventGuiChatOnOpenFaces() {
    // The chat input puts the face in itself: the picked face goes nowhere
    // else, in particular not into the loudspeaker input.
    if (const GameBox* b = box(); b && b->faces)
        b->faces->setFaceCallback([](const CFaces::_tFaceInfo*) {});
}

void CStateLobbyNew::eventGuiSpeakerSendOnOpenFaces() {
    if (const GameBox* b = box(); b && b->faces && b->speakerSend)
        b->faces->setFaceCallback(b->speakerSend->faceCallback());
}

void CStateLobbyNew::eventGuiFacesOnSelect(intptr_t first, intptr_t second, intptr_t third) {
    if (const GameBox* b = box(); b && b->faces)
        b->faces->selectFace(textAt(first).c_str(), textAt(second).c_str(), textAt(third).c_str());
}
