/*
 * Prepares the stage for a granted microphone and decides how the turn goes on. init() checks the
 * record and requests missing song data, then splits: another user's turn moves straight to the
 * singing state, while my own stays here and, when it has a song, goes through loadMySong(). From
 * there the state waits for eventMainGetSingerMicState4Sing to start the singing. A failed load, a
 * kick or the singer leaving goes through _errorProcess, which ends in idle.
 */
#include "stage/StateStageLoad.h"

#include "stage/SongStorage.h"
#include "stage/StageText.h"
#include "stage/StateStageIdle.h"
#include "stage/StateStageSing.h"

#include "common/HostExchange.h"
#include "common/RendererModule.h"
#include "av/IAv.h"
#include "chat/Chat.h"

#include "platform/CodePage.h"

namespace {

constexpr char kSongInfoMissing[] = "获取歌曲信息失败！";
// This text and the next are passed as the format itself, with the song name as the one argument,
// so each has to keep exactly one %s.
constexpr char kLoadFailed[] = "加载歌曲 %s 失败，不能上麦！";
constexpr char kNoLength[] = "歌曲 %s 长度错误，可能本地没有解码器，不能上麦！";

// The song name handed to the lyrics renderer, kept for the process.
std::u16string& rendererSongName() {
    static std::u16string name;
    return name;
}

}  // namespace

void CStateStageLoad::exit() { GAME_LOG(GAME_TAG, "CStateStageLoad - exit()"); }

void CStateStageLoad::entry() { GAME_LOG(GAME_TAG, "CStateStageLoad - entry()"); }

void CStateStageLoad::init(const Net::_tNetSingerMicInfo& mic) {
    if (mic.isOnMic != 1) {
        GAME_LOG(ERROR_GAME_TAG, "CStateStageLoad init error:singer state invalid.");
        _errorProcess(mic);
        return;
    }
    m_mic = mic;
    StageBox* b = box();
    CSongStorage* library = b && b->guiSong ? b->guiSong->storage() : nullptr;
    const int32_t songId = mic.micOrder.songId;
    // A non-zero result counts as "not in the library" and starts the download. Nothing here waits
    // for it; the method goes on with the turn at once.
    if (!library || library->findSongData(songId, mic.micOrder.songType) != 0) {
        GAME_LOG(GAME_TAG, "Download Song Dat ID: ", songId);
        if (library)
            library->download()->downloadSongData(songId);
    }
    const int32_t me = myUserId();
    // The check on 0 keeps a client that has no user id yet from matching a record whose player id
    // is also 0.
    if (me == 0 || mic.player.playerIdx != me) {
        setState<CStateStageSing>(mic);
        return;
    }
    // Song id 0 marks free singing. There is nothing to load, so the turn announces 300 seconds
    // and stays in this state until the singing event arrives.
    if (songId == 0) {
        if (b && b->net)
            b->net->sendSongRemnantsTime(kFreeSingingSeconds);
        return;
    }
    loadMySong(mic);
}

void CStateStageLoad::loadMySong(const Net::_tNetSingerMicInfo& mic) {
    StageBox* b = box();
    SongFileRecord song;
    song.songId = -1;
    if (!b || !b->guiSong || b->guiSong->getSongInfo(mic.micOrder.songId, song) != 0) {
        // Not the song I queued: with nothing loaded the turn would hold the
        // microphone in silence with no end sent, so it ends here instead.
        if (b && b->chat)
            b->chat->showPromptInfo(kPromptLine, 0, kPromptChannel, "%s", kSongInfoMissing);
        _errorProcess(mic);
        return;
    }
    Av::IAv* av = b->av;
    if (!av) {
        _errorProcess(mic);
        return;
    }
    av->enableFadeIO(mic.micOrder.extra1 == 0);
    int length = 0;
    if (!av->loadSong(song.dataPath, song.mediaPath, song.playerParam, &length, false,
                      static_cast<unsigned>(mic.micOrder.extra2), static_cast<unsigned>(mic.micOrder.extra3))) {
        if (b->chat)
            b->chat->showPromptInfo(kPromptLine, 0, kPromptChannel, kLoadFailed, song.songName.c_str());
        _errorProcess(mic);
        return;
    }
    SongInfo* info = av->getSongInfo();
    // A successful load is not enough: a song value of 0 would announce a turn of no length, so it
    // takes the failure exit before the stage, the host or the server hears of the song.
    if (!info || info->value == 0) {
        if (b->chat)
            b->chat->showPromptInfo(kPromptLine, 0, kPromptChannel, kNoLength, song.songName.c_str());
        _errorProcess(mic);
        return;
    }
    IGuiApplication* gui = b->gui;
    if (IGuiStage* stage = gui ? gui->getStage() : nullptr)
        stage->setMicRemainTime(length);
    HostStage record{};
    stagetext::copyCut(record.path, song.dataPath);
    postHostMessage(b->channel, HOST_MSG_STAGE, &record);
    if (b->net)
        b->net->sendSongRemnantsTime(static_cast<int32_t>(info->value));
    if (IRenderer* renderer = CRendererModule::instance()->renderer) {
        std::u16string& name = rendererSongName();
        name.clear();
        plat::toUtf16(song.songName.data(), song.songName.size(), plat::CodePage::Cp936, name);
        // The size is in bytes and includes the terminating zero: a name of 4 UTF-16 units gives
        // (4 + 1) * 2 = 10.
        renderer->PostCommand(RENDERER_CMD_SET_SONG_INFO, info, -1, name.c_str(),
                              static_cast<int32_t>((name.size() + 1) * sizeof(char16_t)));
        renderer->PostCommand(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0);
    }
    if (gui)
        gui->showLyricView(true);
    // CStateStageSing drops realtime grades while this flag is false, and clears it again in its
    // exit().
    b->rendererHasSong = true;
}

void CStateStageLoad::eventMainGetSingerMicState4Sing(const Net::_tNetSingerMicInfo& mic) {
    if (mic.isOnMic == 1) {
        m_mic = mic;
        setState<CStateStageSing>(mic);
        return;
    }
    GAME_LOG(ERROR_GAME_TAG, "singer state invalid!");
    _errorProcess(mic);
}

void CStateStageLoad::eventMainSingerGone(const Net::_tNetSingerMicInfo& mic) {
    // Storing the record first makes the id comparison in eventNetPlayerLeaveRoom match, so just
    // its isOnMic value, 0 or 1, still decides.
    m_mic = mic;
    eventNetPlayerLeaveRoom(mic.player.playerIdx, "", "");
}

void CStateStageLoad::eventNetOnKickMicOrder(int32_t result, int32_t, int32_t userId) {
    if (result == 0)
        eventNetPlayerLeaveRoom(userId, "", "");
}

void CStateStageLoad::eventNetPlayerLeaveRoom(int32_t userId, const std::string&, const std::string&) {
    if ((m_mic.isOnMic == 0 || m_mic.isOnMic == 1) && m_mic.player.playerIdx == userId)
        _errorProcess(m_mic);
}

void CStateStageLoad::_errorProcess(const Net::_tNetSingerMicInfo& mic) {
    GAME_LOG(GAME_TAG, "CStateStageLoad - _errorProcess()");
    const int32_t me = myUserId();
    StageBox* b = box();
    // The zero score goes out for my own queue entry alone; other clients just fall back to idle.
    if (me != 0 && mic.micOrder.playerIdx == me && b && b->net) {
        const Net::_tNetSingScore zero;
        b->net->sendRoomScore(&zero);
    }
    setState<CStateStageIdle>();
}
