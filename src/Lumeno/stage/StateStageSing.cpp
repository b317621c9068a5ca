/*
 * Runs a turn on the performance microphone, for the singer and for the listeners. entry() resets
 * the turn's fields, so init() has to come after it; init() then sets m_iAmSinger and
 * m_freeSinging, on which the later handlers branch. During the turn, eventMainUpdate drives the
 * free-singing clock, the A/V reports feed the renderer and the stage, and the button handlers act
 * through the facade, the network or the game machine. Sending a zero score or a kick does not
 * change the state by itself: the event handlers do that, and exit() closes the video and hides
 * the lyrics.
 */
#include "stage/StateStageSing.h"

#include "stage/SingerVideo.h"
#include "stage/StageText.h"
#include "stage/StateStageIdle.h"
#include "stage/StateStageScore.h"

#include "common/AppContext.h"
#include "common/MessageBoxes.h"
#include "common/HostExchange.h"
#include "common/RendererModule.h"
#include "av/IAv.h"
#include "chat/Chat.h"
#include "machine/StateGameNew.h"
#include "sonmod/PartAvModule.h"
#include "sonmod/SoundModule.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"

#include "platform/CodePage.h"
#include "platform/Path.h"

#include <cstdarg>
#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr char kSongInfoMissing[] = "获取歌曲信息失败！";
constexpr char kStereoMixWarning[] = "您是否使用立体声混音作为麦克风输出，此项会导致评分不准！";
constexpr char kAlreadyOnStage[] = "你已经在表演麦上，不能再次上麦！";
constexpr char kAlreadyQueued[] = "你已经在麦序中，请耐心等待。";
constexpr char kOnHostMic[] = "你已经在主持麦上，不能上表演麦！";
// Used as a format by eventNetAddOnMicTime, like the next text, so each needs exactly one %d.
constexpr char kMyTimeExtended[] = "你的麦序时间延长到%d秒";
constexpr char kSingerTimeExtended[] = "当前演唱者的麦序时间延长到%d秒";
constexpr char kCaptureFailed[] = "音频数据采集异常，请检查输入设备是否正常！";
constexpr char kCaptureBack[] = "音频数据采集恢复！";
constexpr char kNoGrade[] = "无法评分，请检查你的系统声音设置";
constexpr char kLyricist[] = "词作者";
constexpr char kComposer[] = "曲作者";

// The right to take another user off the performance microphone.
constexpr int kOptionDownMic = 13;
// The user-data ids of the singer's blocks.
constexpr int32_t kUserDataFreeTime = 1001;
// The free-singing block: its size, its id and the milliseconds left.
struct FreeTimeUserData {
    // Filled with the size of the whole struct, 12, and not with the size of what follows.
    int32_t size;
    int32_t id;
    int32_t remainingMs;
};
// The struct is handed to the sound module as raw bytes, so its layout is part of the data format.
// The check catches a change of size, but not two swapped fields.
static_assert(sizeof(FreeTimeUserData) == 12, "free-singing user data");

// Gives the program folder as CP936 bytes, or an empty string when no application context exists.
std::string programFolder() {
    std::string out;
    if (CAppContext* app = CAppContext::existing())
        plat::fromUtf16(app->media.ProgramFolder.data(), app->media.ProgramFolder.size(), plat::CodePage::Cp936,
                        out);
    return out;
}

}  // namespace

// Static, so the mute choice outlives the turn: a singer muted in one turn is muted again by
// init() in the next.
bool CStateStageSing::s_singerMuteMemory = false;

// Clears what an earlier turn left behind. The record is wiped too, which is why init() must
// follow and not precede this. m_lyricLine and m_linesGraded are reset in init() instead.
void CStateStageSing::entry() {
    GAME_LOG(GAME_TAG, "CStateStageSing - entry()");
    m_mic = Net::_tNetSingerMicInfo();
    m_iAmSinger = false;
    m_freeSinging = false;
    m_freeTimeLeftMs = kFreeSingingMs;
    m_freeTimeoutSent = false;
    m_layoutGame = true;
    m_exitDone = false;
    m_noGradeMs = 0;
    m_muteReapplied = false;
    CAppContext* app = CAppContext::existing();
    // Read once per turn; a change of the setting takes effect at the next entry().
    m_interpolation = app && app->config.interpolation;
}

void CStateStageSing::init(const Net::_tNetSingerMicInfo& mic) {
    m_mic = mic;
    // No sentence has index -1, so the first realtime grade, even one for sentence 0, counts as a
    // new line.
    m_lyricLine = -1;
    m_linesGraded = 0;
    const int32_t me = myUserId();
    m_iAmSinger = me != 0 && mic.player.playerIdx == me;
    m_freeSinging = mic.micOrder.songId == 0;
    StageBox* b = box();
    IGuiApplication* gui = b ? b->gui : nullptr;

    StageSongInfoRecord info{};
    stagetext::copyCut(info.timeText, "00:00");
    stagetext::copyCut(info.nickName, mic.player.nickName);
    info.playerFlag = mic.player.isMale ? 1 : 0;
    info.playerValue = mic.player.age;
    stagetext::copyCut(info.songName, mic.micOrder.songName);
    if (IGuiStage* stage = gui ? gui->getStage() : nullptr) {
        stage->setStageInfo(&info);
        stage->setSongCredits(mic.micOrder.songName.c_str(), mic.player.nickName.c_str(), kLyricist, kComposer);
    }
    if (IGuiSongInfoView* view = gui ? gui->getSongInfoView() : nullptr)
        view->setStageInfo(&info);

    const int32_t speed = mic.micOrder.songType;
    // An unexpected value is just logged; the turn goes on with it.
    if (speed != 1 && speed != 2 && speed != 4)
        GAME_LOG(ERROR_GAME_TAG, "CStateStageSing::init - Invalid music speed.");

    Av::IAv* av = b ? b->av : nullptr;
    if (!m_freeSinging) {
        SongFileRecord song;
        // My own song comes from the queued record, another singer's from the stage record. If
        // neither fits, the user is told and the rest of init() still opens the video and sets the
        // buttons.
        if (!findSong(m_iAmSinger, song)) {
            prompt("%s", kSongInfoMissing);
        } else if (!m_iAmSinger) {
            if (av) {
                if (mic.micOrder.extra1 == 0)
                    av->enableFadeIO(true);
                if (loadForDisplay(song, song.dataPath)) {
                    SongInfo* loaded = av->getSongInfo();
                    // A loaded song without a length leaves the lyrics hidden, and the renderer is
                    // not told about it.
                    if (loaded && loaded->value > 0)
                        showLyrics(song);
                }
            }
        } else if (av) {
            // The loading state loaded my song already.
            av->singerPlaySong(0, 0);
        }
    }

    if (IGuiStage* stage = gui ? gui->getStage() : nullptr)
        stage->setDisplayMode(0, m_freeSinging);
    openSingerVideo(false);
    setButtonStates();

    // The text warns of wrong scores, so it is shown to the singer of a song and left out for
    // listeners and free singing.
    if (av && !av->isEnableSoftwareMix() && m_iAmSinger && !m_freeSinging)
        prompt("%s", kStereoMixWarning);
    // Replays the button press on the facade without flipping the memory, which already holds the
    // wanted state. m_muteReapplied is set for free singing alone, where eventMainUpdate looks at
    // it.
    if (s_singerMuteMemory) {
        if (av)
            av->clickBtnSingerMute();
        m_muteReapplied = m_freeSinging;
    } else {
        m_muteReapplied = false;
    }
}

void CStateStageSing::exit() {
    // Of two calls in a row just the first cleans up: it sets m_exitDone, and the second clears it
    // and returns. A third would clean up again, and entry() re-arms the method as well.
    if (m_exitDone) {
        m_exitDone = false;
        return;
    }
    m_exitDone = true;
    StageBox* b = box();
    Av::IAv* av = b ? b->av : nullptr;
    if (av) {
        const int32_t singer = m_mic.player.playerIdx;
        // Without a known room kind neither window is closed, but stopping the song and hiding the
        // lyrics below do not depend on it.
        if (const rooms::RoomKind* kind = singervideo::myRoomKind(b->gameInfo)) {
            if (m_freeSinging)
                av->closeVj1(singer);
            else
                singervideo::close(*av, *kind, singer);
        }
        // Just the singer's client started playback with singerPlaySong, so just that client stops
        // it here.
        if (m_iAmSinger && !m_freeSinging)
            av->singerStopSong();
    }
    if (IRenderer* renderer = CRendererModule::instance()->renderer) {
        renderer->PostCommand(RENDERER_CMD_DELETE_TIMER, nullptr, 0, nullptr, 0);
        renderer->PostCommand(RENDERER_CMD_HIDE, nullptr, 0, nullptr, 0);
    }
    if (b && b->gui)
        b->gui->showLyricView(false);
    // From here on eventAvRealtimeGrade drops its records, so a late grade cannot reach a renderer
    // whose song view is hidden.
    if (b)
        b->rendererHasSong = false;
    GAME_LOG(GAME_TAG, "CStateStageSing - exit()");
}

// ---- the song --------------------------------------------------------------

bool CStateStageSing::findSong(bool queued, SongFileRecord& out) {
    StageBox* b = box();
    CSongStorage* library = b && b->guiSong ? b->guiSong->storage() : nullptr;
    if (!library)
        return false;
    const SongFileRecord& record = queued ? library->queuedSong : library->stageSong;
    // The library may still hold another song: with a turn for song 205 and a record of 198 this
    // returns false and leaves `out` untouched. Callers must not use `out` after a false result.
    if (record.songId != m_mic.micOrder.songId)
        return false;
    out = record;
    return true;
}

// Loads the turn's song and, once that works, sets the stage's remaining time and tells the host
// the path. The path is a separate argument because eventGuiSongOnRefresh passes the path it was
// given and not the one in the record. After a failed load neither the stage nor the host is told
// anything.
bool CStateStageSing::loadForDisplay(const SongFileRecord& song, const std::string& dataPath) {
    StageBox* b = box();
    int length = 0;
    if (!b || !b->av ||
        !b->av->loadSong(dataPath, song.mediaPath, song.playerParam, &length, false,
                         static_cast<unsigned>(m_mic.micOrder.extra2),
                         static_cast<unsigned>(m_mic.micOrder.extra3)))
        return false;
    if (IGuiStage* stage = b->gui ? b->gui->getStage() : nullptr)
        stage->setMicRemainTime(length);
    HostStage record{};
    stagetext::copyCut(record.path, dataPath);
    postHostMessage(b->channel, HOST_MSG_STAGE, &record);
    return true;
}

void CStateStageSing::showLyrics(const SongFileRecord& song) {
    StageBox* b = box();
    if (IRenderer* renderer = CRendererModule::instance()->renderer) {
        // The name is a member, so the pointer posted below stays valid after this method returns,
        // until the next call refills it.
        m_rendererName.clear();
        plat::toUtf16(song.songName.data(), song.songName.size(), plat::CodePage::Cp936, m_rendererName);
        renderer->PostCommand(RENDERER_CMD_SET_SONG_INFO, b && b->av ? b->av->getSongInfo() : nullptr, -1,
                              m_rendererName.c_str(),
                              static_cast<int32_t>((m_rendererName.size() + 1) * sizeof(char16_t)));
        renderer->PostCommand(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0);
    }
    if (b && b->gui)
        b->gui->showLyricView(true);
    // Set even when there is no renderer; eventAvRealtimeGrade checks for that separately.
    if (b)
        b->rendererHasSong = true;
}

// Requests the data of the turn's song by id. It does not wait for the result, and without a
// library or downloader it does nothing.
void CStateStageSing::startDownloadAgain() {
    StageBox* b = box();
    CSongStorage* library = b && b->guiSong ? b->guiSong->storage() : nullptr;
    if (library && library->download())
        library->download()->downloadSongData(m_mic.micOrder.songId);
}

// Tries the lyrics again once a song file has been refreshed. It reads the stage record, not my
// queued one, and starts another download if the file cannot be used.
void CStateStageSing::eventGuiSongOnRefresh(const std::string& dataPath) {
    SongFileRecord song;
    if (!findSong(false, song)) {
        prompt("%s", kSongInfoMissing);
        return;
    }
    struct stat st {};
    // The file has to be a regular one with exactly the recorded size. With 40960 bytes recorded,
    // a file of 32768 is taken as incomplete and fetched again. The test on zero refuses an empty
    // file even if the recorded size is 0.
    const bool sizeMatches = ::stat(dataPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                             st.st_size == static_cast<off_t>(song.dataSize);
    // The size is tested first, so a file that does not match is never handed to the loader.
    if (!sizeMatches || !loadForDisplay(song, dataPath)) {
        startDownloadAgain();
        return;
    }
    StageBox* b = box();
    SongInfo* loaded = b && b->av ? b->av->getSongInfo() : nullptr;
    if (loaded && loaded->value > 0)
        showLyrics(song);
}

// Rebuilds the turn's audio and video after the A/V server addresses change. The song information
// is cleared, the song loaded again and, on the singer's client, played again; the video is then
// reopened. The new addresses themselves are not used here.
void CStateStageSing::eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>&) {
    StageBox* b = box();
    Av::IAv* av = b ? b->av : nullptr;
    if (!av)
        return;
    av->clearSongInfo();
    bool reloaded = false;
    if (!m_freeSinging) {
        SongFileRecord song;
        const bool found = findSong(m_iAmSinger, song);
        if (!found) {
            prompt("%s", kSongInfoMissing);
        } else {
            if (m_mic.micOrder.extra1 == 0)
                av->enableFadeIO(true);
            reloaded = loadForDisplay(song, song.dataPath);
            if (m_iAmSinger) {
                av->enableAutoTone(m_mic.micOrder.extra5 != 0);
                av->singerPlaySong(0, 0);
            }
        }
        // Covers both a song that was not found and one that failed to load; the log shows -1 for
        // the first.
        if (!reloaded) {
            GAME_LOG(GAME_TAG, "download song lyric ", found ? song.songId : -1);
            startDownloadAgain();
        }
    }
    if (IGuiStage* stage = b->gui ? b->gui->getStage() : nullptr)
        stage->setDisplayMode(0, m_freeSinging);
    // The song branch above was skipped for free singing, so the auto tone setting is applied
    // here.
    if (m_freeSinging)
        av->enableAutoTone(m_mic.micOrder.extra5 != 0);
    openSingerVideo(true);
}

// ---- video and buttons -------------------------------------------------------

void CStateStageSing::openSingerVideo(bool reopen) {
    StageBox* b = box();
    Av::IAv* av = b ? b->av : nullptr;
    if (!av)
        return;
    const int32_t singer = m_mic.player.playerIdx;
    // With no known room kind just the start of a free-singing turn opens a window; a reopen or a
    // song's turn then matches neither branch below.
    const rooms::RoomKind* kind = singervideo::myRoomKind(b->gameInfo);
    // At the start free singing opens the host window whatever the room; a
    // reopen keeps the kind's own singer window where the kind says so.
    if (m_freeSinging && (!reopen || (kind && !kind->freeSingingInSingerWindow))) {
        av->setVideoListenerMode(singer);
        av->openVj1(singer);
    } else if (kind) {
        singervideo::open(*av, *kind, singer);
    }
}

bool CStateStageSing::downMicAllowed() {
    if (m_iAmSinger)
        return true;
    StageBox* b = box();
    if (!b || !b->gameInfo || !b->permissions || !b->gameInfo->netGameInfo)
        return false;
    const Net::_tNetPlayerInfo* me = b->gameInfo->netGameInfo->getMyPlayerInfo();
    if (!me)
        return false;
    const int32_t room = b->gameInfo->getMyRoomInfo().roomIdx;
    const Net::_tNetPlayerInfo& singer = m_mic.player;
    return b->permissions->hasRight(b->gameInfo->getPlayerRoomRole(room, *me), kOptionDownMic, me->vipLevel,
                                    me->isVip, b->gameInfo->getPlayerRoomRole(room, singer), singer.vipLevel,
                                    singer.isVip);
}

bool CStateStageSing::iAmOnHostMic() {
    StageBox* b = box();
    if (!b || !b->gameInfo || !b->gameInfo->netGameInfo)
        return false;
    const Net::_tNetPlayerInfo* vj = b->gameInfo->netGameInfo->getMicPlayerInfo();
    const int32_t me = myUserId();
    // The test on 0 keeps an unknown own id from matching a host record that has no player.
    return vj && me != 0 && vj->playerIdx == me;
}

// Sets the buttons and the singer's name on the window the room kind uses for singers. Without a
// known kind nothing is changed.
void CStateStageSing::setButtonStates() {
    StageBox* b = box();
    IGuiApplication* gui = b ? b->gui : nullptr;
    if (!gui)
        return;
    const int down = downMicAllowed() ? 1 : 0;
    const int up = !m_iAmSinger && !iAmOnHostMic() ? 1 : 0;
    const rooms::RoomKind* kind = singervideo::myRoomKind(b->gameInfo);
    const Net::_tNetPlayerInfo& singer = m_mic.player;
    if (!kind)
        return;
    switch (kind->singerWindow) {
        case rooms::SingerWindow::kSingerVideo:
            if (IGuiPlayerVideo* video = gui->getPlayerVideo()) {
                video->clearSinger();
                // The third value is the up button and the fourth the down button, as worked out
                // above.
                video->setButtonStates(1, 1, up, down, 1, 1);
                video->setSinger(singer.nickName.c_str(), singer.playerIdx);
            }
            break;
        case rooms::SingerWindow::kHostVideo:
            if (IGuiMasterVideo* video = gui->getMasterVideo()) {
                // The first value is the opposite of the fourth: with the right to take the singer
                // down the call gets 0, 1, 1, 1, 1, 1, without it 1, 1, 1, 0, 1, 1. `up` plays no
                // part in this window.
                video->setButtonStates(!down, 1, 1, down, 1, 1);
                video->setCaption(singer.nickName.c_str(), singer.playerIdx);
            }
            break;
    }
}

// The first reason that applies is the one shown: singing already, then queued, then hosting. The
// request reaches the game machine when none of them holds.
void CStateStageSing::eventGuiVideoPlayerOnClickedUpMic() {
    StageBox* b = box();
    if (m_iAmSinger)
        prompt("%s", kAlreadyOnStage);
    else if (b && b->gameInfo && b->gameInfo->inMicOrder)
        prompt("%s", kAlreadyQueued);
    else if (iAmOnHostMic())
        prompt("%s", kOnHostMic);
    else if (GameMachine* game = currentGameMachine())
        (*game)->eventGuiStageOnClicked1();
}

void CStateStageSing::eventGuiVideoPlayerOnClickedDownMic() {
    if (m_iAmSinger) {
        if (GameMachine* game = currentGameMachine())
            (*game)->eventGuiConfirmDownMicDlgClickOkBtn();
        return;
    }
    StageBox* b = box();
    // The right is checked again at the click, since roles may have changed after the buttons were
    // set.
    if (b && b->net && downMicAllowed())
        b->net->kickMicOrder(m_mic.player.playerIdx);
}

void CStateStageSing::eventGuiVideoPlayerOnClickedMute() {
    StageBox* b = box();
    if (b && b->av)
        b->av->clickBtnSingerMute();
    // Each click flips the memory along with the facade, so two clicks cancel out. It flips even
    // without a facade, and init() then applies the choice at the next turn.
    s_singerMuteMemory = !s_singerMuteMemory;
}

void CStateStageSing::eventGuiVideoPlayerOnClickedVideo() {
    StageBox* b = box();
    if (b && b->av)
        b->av->clickBtnSingerVideo();
}

void CStateStageSing::eventGuiStageOnClickedOrigin() {
    StageBox* b = box();
    if (m_iAmSinger && b && b->av)
        b->av->clickBtnSingerOrigin();
}

// Goes through the same handler as the video window's button, so the mute memory stays in step
// whichever button is used.
void CStateStageSing::eventGuiStageOnClicked3() { eventGuiVideoPlayerOnClickedMute(); }

void CStateStageSing::eventGuiStageOnClicked4() {
    // Flipped before postLayout(), which reads the new value. entry() starts it at true, so the
    // first click of a turn posts mode 0.
    m_layoutGame = !m_layoutGame;
    postLayout();
    StageBox* b = box();
    if (IGuiStage* stage = b && b->gui ? b->gui->getStage() : nullptr)
        stage->setDisplayMode(m_layoutGame ? 1 : 0, m_freeSinging);
}

void CStateStageSing::postLayout() {
    IRenderer* renderer = CRendererModule::instance()->renderer;
    if (!renderer)
        return;
    StageBox* b = box();
    GuiWindow window = b && b->gui ? b->gui->getMainWindow() : nullptr;
    // Built here just for its configFolder field, which is copied below; this does not initialize
    // the renderer again.
    const RendererInitInfo init = makeRendererInitInfo(programFolder(), window, !m_layoutGame);
    RendererModeInfo mode{};
    static_assert(sizeof mode.configFolder == sizeof init.configFolder, "one folder field");
    std::memcpy(mode.configFolder, init.configFolder, sizeof mode.configFolder);
    mode.mainWindow = window;
    mode.mode = m_layoutGame ? 1 : 0;
    mode.desktop = 0;
    renderer->PostCommand(RENDERER_CMD_SET_MODE, &mode, sizeof mode, nullptr, 0);
}

void CStateStageSing::eventGuiMessageBoxOnClickBtnOK(int kind) {
    StageBox* b = box();
    // The box is closed whatever its kind; just the confirmation for leaving the microphone has a
    // further step.
    if (b && b->gui)
        b->gui->closeMessageBox();
    if (kind == kBoxConfirmDownMic)
        if (GameMachine* game = currentGameMachine())
            (*game)->eventGuiConfirmDownMicDlgClickOkBtn();
}

void CStateStageSing::eventGuiConfirmDownMicDlgClickOkBtn() {
    GAME_LOG(GAME_TAG, "CStateStageSing - eventGuiConfirmDownMicDlgClickOkBtn()");
    leaveTheMic();
}

// The singer gives up the turn by sending a zero score, anyone else ends it with a kick. The state
// stays as it is until an event handler below changes it.
void CStateStageSing::leaveTheMic() {
    StageBox* b = box();
    if (m_iAmSinger)
        sendZeroScore();
    else if (b && b->net)
        b->net->kickMicOrder(m_mic.player.playerIdx);
}

// ---- the turn's clock and its end --------------------------------------------

void CStateStageSing::showRemaining(uint32_t seconds) {
    StageBox* b = box();
    IGuiStage* stage = b && b->gui ? b->gui->getStage() : nullptr;
    if (!stage)
        return;
    char text[16];
    // 125 seconds become "02:05". Minutes are not limited to two digits, and the longest value,
    // 71582788:15, still fits the buffer.
    std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
    stage->setRemainingTime(text, static_cast<int>(seconds));
}

// Has three paths: a song's turn just drains grades, the free singer counts down and sends out the
// time left, and a listener shows the time obtained from the facade.
void CStateStageSing::eventMainUpdate(uint32_t elapsedMs) {
    StageBox* b = box();
    Av::IAv* av = b ? b->av : nullptr;
    if (!m_freeSinging) {
        // The facade's queue of realtime grades is drained here when the
        // frames interpolate; the records are not used.
        RealtimeGradeInfo unused;
        if (m_interpolation && av)
            av->getRealtimeGrade(&unused);
        return;
    }
    if (m_iAmSinger) {
        // Clamped because the counter is unsigned: with 30 ms left and 50 elapsed, a plain
        // subtraction would wrap to a huge value instead of 0.
        m_freeTimeLeftMs = elapsedMs > m_freeTimeLeftMs ? 0 : m_freeTimeLeftMs - elapsedMs;
        const FreeTimeUserData data{static_cast<int32_t>(sizeof(FreeTimeUserData)), kUserDataFreeTime,
                                    static_cast<int32_t>(m_freeTimeLeftMs)};
        if (ISoundModuleManager* sound = av ? av->getSoundModuleManager() : nullptr)
            if (IPartAvModule* part = sound->GetPartAvModule())
                part->SetOutboundData(0, &data, static_cast<int>(sizeof data));
        // Whole seconds are shown, rounded down: 59999 ms reads 00:59, and 00:00 appears up to a
        // second before the time is really over.
        showRemaining(m_freeTimeLeftMs / 1000);
        // The state does not change here, so updates keep coming with 0 ms left; the flag stops
        // each of them from sending another score.
        if (m_freeTimeLeftMs == 0 && !m_freeTimeoutSent) {
            GAME_LOG(GAME_TAG, "free mode time out!");
            sendZeroScore();
            m_freeTimeoutSent = true;
        }
        return;
    }
    // Starts at 0 so that a missing facade shows 00:00; a negative value is shown as 0 too.
    int remainingMs = 0;
    if (av)
        av->getUserDataValue(&remainingMs);
    showRemaining(remainingMs > 0 ? static_cast<uint32_t>(remainingMs) / 1000 : 0);
    // Runs on each update of a free-singing listener for as long as the remembered mute that
    // init() replayed is still on.
    if (s_singerMuteMemory && m_muteReapplied && av)
        av->resetSingerMute();
}

// Takes over the new remaining time in a free-singing turn; a song's turn ignores it. The value
// replaces the counter and is not added to it: 120 shows 02:00 and sets 120000 ms.
void CStateStageSing::eventNetAddOnMicTime(int32_t seconds) {
    if (!m_freeSinging)
        return;
    StageBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->micTimeExtensionAllowed = true;
    char line[96];
    std::snprintf(line, sizeof line, "，延长麦序反馈, 延长后的麦序剩余时间为：%d ", seconds);
    GAME_LOG(GAME_TAG, line);
    const uint32_t shown = seconds > 0 ? static_cast<uint32_t>(seconds) : 0;
    showRemaining(shown);
    if (m_iAmSinger) {
        // Above 4294967 seconds the product would no longer fit 32 bits, so the counter stops at
        // the largest value.
        m_freeTimeLeftMs = shown > UINT32_MAX / 1000 ? UINT32_MAX : shown * 1000;
        prompt(kMyTimeExtended, seconds);
    } else {
        prompt(kSingerTimeExtended, seconds);
    }
}

void CStateStageSing::sendZeroScore() {
    StageBox* b = box();
    if (b && b->net) {
        const Net::_tNetSingScore zero;
        b->net->sendRoomScore(&zero);
    }
}

void CStateStageSing::eventMainGetSingerMicState4Score(const Net::_tNetSingerMicInfo& mic,
                                                       const Net::_tNetSingScore& score) {
    // exit() takes the singer's id from m_mic, so the new record decides whose video is closed.
    m_mic = mic;
    setState<CStateStageScore>(mic, score, m_freeSinging);
}

void CStateStageSing::eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t value1,
                                                        int32_t value2, const Net::_tNetSingScore& score) {
    GAME_LOG(GAME_TAG, "CStateStageSing - eventMainGetSingerMicState4OffMic()");
    const int32_t me = myUserId();
    StageBox* b = box();
    // The event's own record decides whether the entry is mine, not m_iAmSinger, and the score it
    // brought is sent instead of a zero one.
    if (me != 0 && mic.micOrder.playerIdx == me && b && b->net)
        b->net->sendRoomScore(&score);
    setState<CStateStageIdle>(mic, value1, value2, score, m_freeSinging);
}

void CStateStageSing::eventMainSingerGone(const Net::_tNetSingerMicInfo& mic) {
    // m_iAmSinger is not worked out again and keeps the value init() gave it, so the handler below
    // still knows whether the turn was mine.
    m_mic = mic;
    eventNetPlayerLeaveRoom(mic.player.playerIdx, "", "");
}

void CStateStageSing::eventNetPlayerLeaveRoom(int32_t userId, const std::string&, const std::string&) {
    GAME_LOG(GAME_TAG, "CStateStageSing - eventNetPlayerLeaveRoom()");
    // Other users leaving the room do not touch the turn.
    if (!isSinger(userId))
        return;
    StageBox* b = box();
    if (b && b->av) {
        if (m_freeSinging)
            b->av->closeVj1(userId);
        else
            b->av->singerStopSong();
    }
    if (m_iAmSinger)
        sendZeroScore();
    setState<CStateStageIdle>();
}

void CStateStageSing::eventNetNetStatisticsMsg(int32_t userIdx, int32_t kind, int32_t, const std::string& text) {
    // Kinds 1 to 3 pass through and anything else becomes 0, so a kind of 7 is shown as 0.
    const int shown = kind >= 1 && kind <= 3 ? kind : 0;
    StageBox* b = box();
    IGuiApplication* gui = b ? b->gui : nullptr;
    if (!gui)
        return;
    // The singer's window gets just the singer's figures, while the host window receives them for
    // any user, along with the id.
    if (isSinger(userIdx))
        if (IGuiPlayerVideo* video = gui->getPlayerVideo())
            video->showNetStatistics(shown, text.c_str());
    if (IGuiMasterVideo* video = gui->getMasterVideo())
        video->setNetQuality(userIdx, shown, text.c_str());
}

// ---- the A/V module's reports --------------------------------------------------

void CStateStageSing::eventAvRecvUserData(intptr_t block, intptr_t length) {
    StageBox* b = box();
    if (!b || !b->av || !block)
        return;
    bool isDuration = false;
    b->av->parseUserData(reinterpret_cast<const int*>(block), static_cast<unsigned>(length), &isDuration);
    // Other user data needs nothing more here. For a duration the length is read back from the
    // song information, with 0 when there is none.
    if (!isDuration)
        return;
    SongInfo* song = b->av->getSongInfo();
    if (IGuiStage* stage = b->gui ? b->gui->getStage() : nullptr)
        stage->setMicRemainTime(song ? static_cast<int>(song->value) : 0);
}

void CStateStageSing::eventAvRealtimeGrade(intptr_t, intptr_t record, int) {
    StageBox* b = box();
    // Grades are dropped until a song has been announced to the renderer, which sets
    // rendererHasSong.
    if (!record || !b || !b->rendererHasSong)
        return;
    const auto* grade = reinterpret_cast<const RealtimeGradeInfo*>(record);
    if (IRenderer* renderer = CRendererModule::instance()->renderer)
        renderer->PushRealtimeGrade(grade);
    // A record of a new sentence moves the renderer to that lyric line.
    const SongInfo* song = b->av ? b->av->getSongInfo() : nullptr;
    const int32_t line = grade->sentenceIndex;
    // Many records can belong to one sentence, so the text is rebuilt just when the index changes.
    // m_lyricLine is left alone when the song data is missing or the index is out of range, and a
    // later record can then still show the line.
    if (line == m_lyricLine || !song || !song->sentences || line < 0 || line >= song->count)
        return;
    m_lyricLine = line;
    std::u16string wide;
    const SongSentence& sentence = song->sentences[line];
    // Words are joined by their stated lengths, not up to a terminating zero; words without text
    // are skipped.
    for (int32_t i = 0; sentence.words && i < sentence.wordCount; ++i)
        if (sentence.words[i].text && sentence.words[i].textLength > 0)
            wide.append(sentence.words[i].text, static_cast<size_t>(sentence.words[i].textLength));
    std::string text;
    plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, text);
    if (IGuiStage* stage = b->gui ? b->gui->getStage() : nullptr)
        stage->showLyricLine(line, text.c_str());
}

void CStateStageSing::eventAvSentenceGrade(intptr_t record) {
    if (!record)
        return;
    const auto* grade = reinterpret_cast<const SentenceGradeInfo*>(record);
    if (IRenderer* renderer = CRendererModule::instance()->renderer)
        renderer->PushSentenceGrade(grade);
    StageBox* b = box();
    // The line number goes up just when a stage is there to show it, and starts at 1. A negative
    // evaluation becomes exactly -1, any other is divided by 10, so 85 is shown as 8.5.
    if (IGuiStage* stage = b && b->gui ? b->gui->getStage() : nullptr)
        stage->showSentenceGrade(++m_linesGraded, grade->grade, grade->score,
                                 grade->evaluationValue < 0.0f ? -1.0f : grade->evaluationValue / 10.0f);
}

void CStateStageSing::eventAvAudioCaptureState(bool failed) {
    StageBox* b = box();
    const int32_t me = myUserId();
    // The microphone order in the game info decides who is told, so listeners do not see a message
    // about someone else's sound device.
    if (!b || !b->gameInfo || me == 0 || b->gameInfo->singerMicOrder.playerIdx != me)
        return;
    prompt("%s", failed ? kCaptureFailed : kCaptureBack);
}

// Adds up singing time without a grade and warns the singer once it reaches kNoGradeWarnMs. Time
// outside the song or between two sentences does not count, since nothing is expected to be sung
// there.
void CStateStageSing::warnNoGrade(float seconds, const RealtimeGradeInfo& grade) {
    StageBox* b = box();
    const SongInfo* song = b && b->av ? b->av->getSongInfo() : nullptr;
    if (!song)
        return;
    const uint32_t at = grade.playTime;
    if (at < song->start || at > song->end)
        return;
    bool inSentence = false;
    for (int32_t i = 0; song->sentences && i < song->count && !inSentence; ++i)
        inSentence = at >= song->sentences[i].start && at <= song->sentences[i].end;
    if (!inSentence)
        return;
    const double ms = static_cast<double>(seconds) * 1000.0;
    // Half a second adds 500. The cap is needed because converting a double beyond the range of
    // uint32_t is undefined; zero and negative times add nothing.
    if (ms > 0)
        m_noGradeMs += ms >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
    if (m_noGradeMs >= kNoGradeWarnMs && m_iAmSinger) {
        prompt("%s", kNoGrade);
        // Starting over from 0 means the warning comes back after another full period, not on the
        // next call.
        m_noGradeMs = 0;
    }
}

// Formats like printf into 512 bytes, cutting off longer text, and does nothing without a chat.
void CStateStageSing::prompt(const char* format, ...) {
    StageBox* b = box();
    if (!b || !b->chat)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Passed as an argument to "%s", so a percent sign in the finished text is not read as a
    // format again.
    b->chat->showPromptInfo(kPromptLine, 0, kPromptChannel, "%s", line);
}
