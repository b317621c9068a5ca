// Small requests of both room kinds: my hidden state and the server's
// answers (other users' hidden-state lines are the chat's,
// StateRoomBaseNew_Chat.cpp), the song-selection form's list and
// free-singing requests, and the MP3 conversion of my last recording.
#include "lobby/StateRoomBaseNew.h"

#include "common/TextFormat.h"
#include "lobby/RoomRecordings.h"
#include "lobby/RoomPeople.h"

#include "common/AppContext.h"
#include "common/FrameMedia.h"
#include "common/GameLog.h"
#include "chat/Chat.h"
#include "machine/GameServices.h"
#include "stage/StageText.h"
#include "store/GameInfo.h"

#include <unistd.h>

#include <cstring>

namespace {

// The resource item the song list is refreshed from.
constexpr int kSongListItem = 9;
const char kFreeSinging[] = "自由发挥";
// The recording to convert is not there: the recording folder took none.
constexpr char kNoRecording[] = "没有找到录音 %s，无法转换为MP3：录音目录可能已满或只读。";

void copyText(char (&field)[260], const std::string& text) {
    const size_t n = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, sizeof field - n);
}

}  // namespace

namespace rooms {

LocalClock& localClock() {
    static LocalClock clock = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
    return clock;
}

std::string fileNamePart(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A double-byte character (its second byte may be any of 0x40-0xFE,
        // '\' among them) stays whole.
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            out += '_';
        else if (c == '.' && out.empty())
            continue;
        else
            out += text[i];
    }
    return out;
}

}  // namespace rooms

void CStateRoomBaseNew::eventGuiRoomControlOnSetInvisible(bool invisible) {
    if (GameBox* b = box(); b && b->net)
        b->net->changeUserHideInfo(invisible ? 1 : 0);
}

void CStateRoomBaseNew::eventNetOnChangeUserHideInfo(int32_t answer) {
    rooms::roomPrompt(box(), answer == 0 ? std::string("隐身/显身 设置成功。")
                                         : formatText(256, "隐身/显身 设置失败[%d]。", answer));
}

void CStateRoomBaseNew::eventNetOnChangeUserDefaultHideInfo(int32_t answer) {
    rooms::roomPrompt(box(), answer == 0 ? std::string("进入房间默认隐身状态 设置成功。")
                                         : formatText(256, "进入房间默认隐身状态 设置失败[%d]。", answer));
}

void CStateRoomBaseNew::eventGuiSongSelectOnRequestList(int32_t first, int16_t second, bool third) {
    GameBox* b = box();
    if (!b)
        return;
    if (b->update)
        b->update->requestUpdate(kSongListItem);
    if (b->net)
        b->net->getSongInfoList();
    if (!b->guiSong)
        return;
    b->guiSong->setQueueRequest(first, second, third);
    if (IGuiApplication* root = b->guiSong->guiRoot())
        if (IGuiSongSelect* select = root->getSongSelect())
            select->show(1, 1);
}

void CStateRoomBaseNew::eventGuiSongSelectOnQueueSong(int32_t songId, int32_t second, bool) {
    Net::_tNetSongInfo song;
    song.songId = songId;
    song.extra1 = second;
    song.songName = kFreeSinging;
    if (GameBox* b = box(); b && b->net)
        b->net->getMicOrder(song);
}

// The MP3's name is made of the song's and my names: neither may bring a
// folder, a control character or a hidden file's dot into it.
void CStateRoomBaseNew::eventGuiStageOnConvertRecording(const std::string& songName, uint32_t scoreTimesTen) {
    GameBox* b = box();
    const CAppContext* app = CAppContext::existing();
    if (!b || !b->songReplay || !app || app->lastRecordingFile.empty())
        return;
    const std::string folder = mediaFolder(&CFrameMedia::DirUserRecord);
    const std::string recording = folder + "/" + app->lastRecordingFile;
    if (::access(recording.c_str(), F_OK) != 0) {
        // The sound module keeps no recording the disk did not take.
        GAME_LOG(ERROR_GAME_TAG, "no recording to convert: ", recording);
        if (b->chat)
            b->chat->showPromptInfo(kPromptLine, 0, kPromptChannel, kNoRecording, recording.c_str());
        return;
    }
    const std::tm now = rooms::localClock()();
    RecordingInfo record;
    std::memset(&record, 0, sizeof record);
    copyText(record.songName, rooms::fileNamePart(songName));
    copyText(record.singerName, rooms::fileNamePart(rooms::myPlayer(b).nickName));
    copyText(record.timeText,
             formatText(sizeof record.timeText, "%02u-%02u-%02u", static_cast<unsigned>(now.tm_hour),
                        static_cast<unsigned>(now.tm_min), static_cast<unsigned>(now.tm_sec)));
    record.score = scoreTimesTen / 10;
    b->songReplay->convertToMp3(folder, record, app->lastRecordingFile);
}
