/*
 * Shows the result of a finished turn and holds it until the singer goes, is kicked or leaves the
 * room, each of which leads to idle. init() keeps the singer-mic record and the free-singing flag,
 * which the later handlers need to pick the video window to close. A song's turn shows one score
 * record, a free-singing turn the result list read through CStateStageIdle.
 */
#include "stage/StateStageScore.h"

#include "stage/SingerVideo.h"
#include "stage/StageText.h"

#include "av/IAv.h"
#include "store/GameInfo.h"

void CStateStageScore::exit() { GAME_LOG(GAME_TAG, "CStateStageScore - exit()"); }

void CStateStageScore::entry() { GAME_LOG(GAME_TAG, "CStateStageScore - entry()"); }

void CStateStageScore::init(const Net::_tNetSingerMicInfo& mic, const Net::_tNetSingScore&, bool freeSinging) {
    GAME_LOG(GAME_TAG, "CStateStageScore - init()");
    m_mic = mic;
    m_freeSinging = freeSinging;
    StageBox* b = box();
    IGuiApplication* gui = b ? b->gui : nullptr;
    if (!gui)
        return;
    if (IGuiPlayerVideo* video = gui->getPlayerVideo())
        video->setButtonStates(0, 0, 0, 0, 0, 0);
    // The values at the end of the singer-mic record: third to seventh, then
    // the first.
    StageScoreRecord record{};
    stagetext::copyCut(record.songName, mic.micOrder.songName);
    stagetext::copyCut(record.nickName, mic.micOrder.playerName);
    // levels[0] takes score[2] and levels[4] takes score[6]; score[1] is not passed on.
    for (int i = 0; i < 5; ++i)
        record.levels[i] = mic.score[2 + i];
    record.total = mic.score[0];
    IGuiStage* stage = gui->getStage();
    if (stage)
        stage->setDisplayMode(0, freeSinging);
    if (!freeSinging) {
        const int32_t me = myUserId();
        if (stage)
            stage->showScore(&record, me != 0 && mic.player.playerIdx == me);
        return;
    }
    CStateStageIdle::readResultList(gui, m_resultList);
    // An empty list is passed as a null pointer with count 0, so no pointer to an empty vector's
    // storage is handed out.
    if (stage)
        stage->showResultList(m_resultList.empty() ? nullptr : m_resultList.data(),
                              static_cast<int>(m_resultList.size()));
}

void CStateStageScore::eventMainSingerGone(const Net::_tNetSingerMicInfo& mic) {
    m_mic = mic;
    StageBox* b = box();
    if (m_freeSinging && b && b->av)
        b->av->closeVj1(mic.player.playerIdx);
    setState<CStateStageIdle>();
}

void CStateStageScore::eventNetOnKickMicOrder(int32_t result, int32_t, int32_t userId) {
    if (result == 0)
        eventNetPlayerLeaveRoom(userId, "", "");
}

void CStateStageScore::eventNetPlayerLeaveRoom(int32_t userId, const std::string&, const std::string&) {
    // Id 0 is refused first, since it would match a record that names no singer.
    if (userId == 0 || userId != m_mic.player.playerIdx)
        return;
    StageBox* b = box();
    const rooms::RoomKind* kind = b && b->av ? singervideo::myRoomKind(b->gameInfo) : nullptr;
    if (kind) {
        // Free singing uses the host window unless the room kind keeps it in the singer window.
        // With no known kind no video is closed, but idle still follows.
        if (m_freeSinging && !kind->freeSingingInSingerWindow)
            b->av->closeVj1(userId);
        else
            singervideo::close(*b->av, *kind, userId);
    }
    setState<CStateStageIdle>();
}
