/*
 * Keeps the stage empty or shows the last turn's result for a limited time. Entering with a result
 * hands the stage form a score record, or a result list after free singing, and restarts the
 * clock; the main-loop tick then counts and enters idle again without a result. Both ways in clear
 * the singer window and stop the lyrics.
 */
#include "stage/StateStageIdle.h"

#include "stage/StageText.h"
#include "stage/StateStageLoad.h"

#include "common/RendererModule.h"

// One counter serves all idle states and constructing a state does not reset it, so entering with
// a result has to.
uint32_t CStateStageIdle::s_resultShownMs = 0;

StageScoreRecord makeStageScoreRecord(const Net::_tNetSingerMicInfo& mic, int32_t value1, int32_t value2,
                                      const Net::_tNetSingScore& score) {
    StageScoreRecord r{};
    stagetext::copyCut(r.songName, mic.micOrder.songName);
    stagetext::copyCut(r.nickName, mic.micOrder.playerName);
    // The five levels are values[2] to values[6], so levels[0] is values[2] and levels[4] is
    // values[6]. The total is values[0], and values[1] is not used.
    for (int i = 0; i < 5; ++i)
        r.levels[i] = score.values[2 + i];
    r.total = score.values[0];
    r.release1 = value1;
    r.release2 = value2;
    return r;
}

void CStateStageIdle::exit() { GAME_LOG(GAME_TAG, "CStateStageIdle - exit()"); }

void CStateStageIdle::entry() { GAME_LOG(GAME_TAG, "CStateStageIdle - entry()"); }

void CStateStageIdle::init() {
    GAME_LOG(GAME_TAG, "CStateStageIdle - init(void)");
    StageBox* b = box();
    IGuiApplication* gui = b ? b->gui : nullptr;
    if (IGuiStage* stage = gui ? gui->getStage() : nullptr)
        stage->clearStage();
    m_bShowingResult = false;
    clearSingerAndLyrics();
}

void CStateStageIdle::init(const Net::_tNetSingerMicInfo& mic, int32_t value1, int32_t value2,
                           const Net::_tNetSingScore& score, bool freeSinging) {
    GAME_LOG(GAME_TAG, "CStateStageIdle - init(...)");
    m_mic = mic;
    m_bShowingResult = false;
    StageBox* b = box();
    IGuiApplication* gui = b ? b->gui : nullptr;
    if (IGuiPlayerVideo* video = gui ? gui->getPlayerVideo() : nullptr)
        video->setButtonStates(0, 0, 1, 0, 0, 0);
    IGuiStage* stage = gui ? gui->getStage() : nullptr;
    if (!freeSinging) {
        const StageScoreRecord record = makeStageScoreRecord(mic, value1, value2, score);
        // An id of 0 means unknown and must not mark the score as the user's own.
        const int32_t me = myUserId();
        if (stage)
            stage->showScore(&record, me != 0 && mic.player.playerIdx == me);
    } else {
        readResultList();
        if (stage) {
            if (m_resultList.empty())
                stage->showResultList(nullptr, 0);
            else
                stage->showResultList(m_resultList.data(), static_cast<int>(m_resultList.size()));
        }
    }
    // Each result is shown for its own time, whatever an earlier one left.
    s_resultShownMs = 0;
    m_bShowingResult = true;
    clearSingerAndLyrics();
}

void CStateStageIdle::readResultList() {
    StageBox* b = box();
    readResultList(b ? b->gui : nullptr, m_resultList);
}

void CStateStageIdle::readResultList(IGuiApplication* gui, std::vector<ResultEntry>& list) {
    IGuiResultListSource* source = gui ? gui->getResultListSource() : nullptr;
    // Without a source the list keeps what an earlier read left in it.
    if (!source)
        return;
    int count = static_cast<int>(list.size());
    // The first call passes no buffer and only asks for the number of entries; the second fills
    // the list. With 3 entries the list becomes 3 zeroed blocks before the second call writes to
    // them.
    if (source->getResultList(nullptr, &count)) {
        // Read afresh whenever the form has entries, also when their number
        // is the one read before: what they hold may have changed.
        list.assign(count > 0 ? static_cast<size_t>(count) : 0, ResultEntry{});
        if (count > 0) {
            int asked = count;
            source->getResultList(list.data(), &asked);
        }
    }
    // The source is emptied even when the read gave nothing, so old entries do not turn up after a
    // later turn.
    source->clearResultList();
}

void CStateStageIdle::clearSingerAndLyrics() {
    StageBox* b = box();
    IGuiApplication* gui = b ? b->gui : nullptr;
    if (IGuiPlayerVideo* video = gui ? gui->getPlayerVideo() : nullptr) {
        video->setSinger(nullptr, 0);
        video->closeVideoView();
    }
    // The renderer does not come from the box, so the lyrics are stopped even when there is no
    // GUI.
    if (IRenderer* renderer = CRendererModule::instance()->renderer) {
        renderer->PostCommand(RENDERER_CMD_DELETE_TIMER, nullptr, 0, nullptr, 0);
        renderer->PostCommand(RENDERER_CMD_HIDE, nullptr, 0, nullptr, 0);
    }
    if (gui)
        gui->showLyricView(false);
}

void CStateStageIdle::eventMainUpdate(uint32_t elapsedMs) {
    if (!m_bShowingResult)
        return;
    s_resultShownMs += elapsedMs;
    // The limit must be passed, not just reached: with ticks of 16 ms, 250 ticks make 4000 and the
    // result stays, and the next makes 4016 and ends it.
    if (s_resultShownMs > kResultShownMs) {
        setState<CStateStageIdle>();
        m_bShowingResult = false;
        s_resultShownMs = 0;
    }
}

// The top state ignores this event; in idle this override is what starts loading for the local
// user's turn, even while a result is still on show.
void CStateStageIdle::eventMainGetSingerMicState4LoadSong(const Net::_tNetSingerMicInfo& mic) {
    m_mic = mic;
    m_bShowingResult = false;
    setState<CStateStageLoad>(mic);
}
