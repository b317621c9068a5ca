// The system menu (song library, setup, recorded songs), the recorded-song
// window's buttons and its new rows.
#include "machine/BoxGui.h"
#include "common/AppContext.h"
#include "lobby/RoomMics.h"
#include "lobby/RoomPeople.h"
#include "lobby/StateLobbyNew.h"

#include "common/FrameMedia.h"
#include "chat/Chat.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"

#include "av/IAv.h"

#include <vector>

namespace {

constexpr int32_t kGuestRole = 1006;
// The resource item the song list is refreshed from.
constexpr int kSongListItem = 9;
// The setup dialog's page from the system menu.
constexpr int kSetupFromMenu = 0;

std::string recordFolder() { return mediaFolder(&CFrameMedia::DirUserRecord); }

}  // namespace

void CStateLobbyNew::eventGuiSystemMenuOnOpenSongLibrary() {
    GameBox* b = box();
    if (rooms::myPlayer(b).roomRole == kGuestRole) {
        rooms::roomPrompt(b, "游客不能打开歌库，请注册后重新进入游戏！");
        return;
    }
    if (b && b->update)
        b->update->requestUpdate(kSongListItem);
    if (b && b->net)
        b->net->getSongInfoList();
    if (IGuiSong* library = boxgui::form(b, &IGuiApplication::getSongLibrary))
        library->open(1, 0);
}

// The device switches follow the stage button's rule: off the microphone
// unless I sing or host, out of the A/V room unless the facade is in one.
void CStateLobbyNew::eventGuiSystemMenuOnOpenSetup() { rooms::openSetup(box(), kSetupFromMenu); }

void CStateLobbyNew::eventGuiSystemMenuOnOpenReplay() {
    GameBox* b = box();
    IGuiReplaySong* window = boxgui::form(b, &IGuiApplication::getReplaySong);
    if (!window || !window->show() || !b->songReplay)
        return;
    std::vector<RecordingInfo> recordings;
    b->songReplay->refreshList(recordFolder(), recordings);
    for (const RecordingInfo& record : recordings) {
        window = boxgui::form(b, &IGuiApplication::getReplaySong);
        if (!window)
            return;
        window->addRecording(&record);
    }
}

void CStateLobbyNew::eventGuiReplaySongOnPlay(int32_t row) {
    if (GameBox* b = box(); b && b->songReplay)
        b->songReplay->playRecording(recordFolder(), row);
}

void CStateLobbyNew::eventGuiReplaySongOnDelete(int32_t row) {
    if (GameBox* b = box(); b && b->songReplay)
        b->songReplay->deleteRecording(recordFolder(), row);
}

void CStateLobbyNew::eventGuiReplaySongOnOpenFolder(int32_t row) {
    if (GameBox* b = box(); b && b->songReplay)
        b->songReplay->openFolder(recordFolder(), row);
}

void CStateLobbyNew::eventSongReplayOnConverted(const RecordingInfo& record) {
    if (IGuiReplaySong* window = boxgui::form(box(), &IGuiApplication::getReplaySong))
        window->addRecording(&record);
}
