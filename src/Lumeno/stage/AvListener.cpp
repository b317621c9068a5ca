/*
 * Takes the callbacks of the audio/video side and spreads them over the windows of the GUI,
 * records for the host exchange and the current game state. Frames pass only between facadeStarted
 * and facadeEnded, and the room's kind decides which window shows the singer; for most frame
 * callbacks the matching open callback must have come first. Level callbacks fill overlay buffers
 * that the next drawn frame carries along. Grading runs in song order: onLoadSong resets the
 * totals, onSentenceGrade adds to them, with a script or a built-in rule, and onTotalGrade settles
 * the final score.
 */
#include "stage/AvListener.h"

#include "stage/LocalClock.h"
#include "stage/StageText.h"

#include "common/AppContext.h"
#include "common/GameLog.h"
#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "machine/StateGameNew.h"
#include "store/GameInfo.h"

#include "comboscript/ComboScript.h"
#include "guikit/Guikit.h"
#include "platform/CodePage.h"
#include "platform/Path.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace Av {

namespace {

constexpr char kPlayErrorCaption[] = "系统提示";
constexpr int kErrorIconStyle = 16;
constexpr int kPlayErrorLast = 10;
constexpr char kSnapshotSaved[] = "视频照片 %s 已经成功保存至 %s 目录中";
// Used both to accept a script at load time and to call it for each sentence, so the two stay in
// step.
constexpr char kComboProcedure[] = "combo";
// The length passed to drawFrame with hostOverlay and singerOverlay: four 32-bit values, 16 bytes.
// It has to agree with the size of those buffers.
constexpr int kOverlayBytes = static_cast<int>(sizeof(int32_t) * 4);
// Variants of the video notices and copies.
constexpr int32_t kVariantMain = 0;
constexpr int32_t kVariantSecond = 1;
constexpr int32_t kKindNotice = 0;
constexpr int32_t kKindFrame = 1;
// The built-in sentence rule: a bonus for good sentences, then the part
// above 900 counts a quarter.
constexpr int32_t kBonusLevel = 3;
constexpr float kBonus = 1.3f;
constexpr float kSoftLimit = 900.0f;
constexpr float kAboveLimit = 0.25f;

const GuiBitmapHeader* guiHeader(const BitmapInfoHeader& header) {
    // The cast below relies on both headers having the same fields in the same order. The assert
    // covers the size only, so a change to either struct must be mirrored in the other.
    static_assert(sizeof(GuiBitmapHeader) == sizeof(BitmapInfoHeader), "one bitmap header layout");
    return reinterpret_cast<const GuiBitmapHeader*>(&header);
}

// A float as int32, truncated toward zero; NaN is 0, the rest saturates.
int32_t saturatingInt(double v) {
    // NaN and the limits are sorted out before the cast, because converting a double outside the
    // range of int32_t is undefined behaviour.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The member pointer picks which media folder to read. Without an application context the result
// is empty.
std::string narrowFolder(const std::u16string CFrameMedia::*field) {
    std::string out;
    if (CAppContext* app = CAppContext::existing())
        plat::fromUtf16((app->media.*field).data(), (app->media.*field).size(), plat::CodePage::Cp936, out);
    return out;
}

}  // namespace

// Accepts 8, 24 and 32 bits per pixel, a positive width and a height of either sign, since a
// bitmap stored top row first has a negative height. Each output pointer may be null, and on false
// none of the outputs is written.
bool checkFrameHeader(const BitmapInfoHeader& header, uint64_t* rowBytes, uint64_t* imageBytes,
                      uint64_t* copyBytes) {
    if (header.width <= 0 || header.height == 0)
        return false;
    const uint16_t bits = header.bitCount;
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    const uint64_t width = static_cast<uint64_t>(header.width);
    // Widening to 64 bits before the negation makes the lowest int32 height work too, as its
    // positive value does not fit in 32 bits.
    const uint64_t height = header.height < 0 ? uint64_t(0) - static_cast<uint64_t>(int64_t(header.height))
                                              : static_cast<uint64_t>(header.height);
    // Rounds the bits up to whole bytes, then the bytes up to a multiple of four, as bitmap rows
    // require. At 24 bits a width of 101 needs 303 bytes, so the row takes 304.
    const uint64_t row = ((bits * width + 7) / 8 + 3) / 4 * 4;
    const uint64_t image = row * height;  // width < 2^31, so no overflow
    // The same picture without row padding, 303 bytes a row in the example above, so it never
    // exceeds image.
    const uint64_t copy = width * height * (bits / 8);
    if (image > kMaxFrameBytes || copy > kMaxFrameBytes)
        return false;
    if (rowBytes)
        *rowBytes = row;
    if (imageBytes)
        *imageBytes = image;
    if (copyBytes)
        *copyBytes = copy;
    return true;
}

// Writes the file header, the 40-byte info header, a palette for 8-bit pictures and then the
// pixels as they lie in memory, row padding included. The caller's buffer must therefore hold the
// full padded image, not just the unpadded copy size.
bool writeBitmapFile(const std::string& path, const uint8_t* pixels, const BitmapInfoHeader& header) {
    uint64_t image = 0;
    if (!pixels || !checkFrameHeader(header, nullptr, &image, nullptr))
        return false;
    // An 8-bit bitmap has 256 palette entries of 4 bytes between the headers and the pixels. Its
    // pixels start at 14 + 40 + 1024 = 1078, those of the other depths at 54.
    const uint32_t palette = header.bitCount == 8 ? 1024 : 0;
    const uint32_t offset = 14 + 40 + palette;
    const uint32_t fileSize = offset + static_cast<uint32_t>(image);
    uint8_t head[14] = {'B', 'M'};
    // The file size belongs at byte 2 and the pixel offset at byte 10. memcpy is used because byte
    // 2 is not aligned for a 32-bit write; the reserved bytes between stay zero.
    std::memcpy(head + 2, &fileSize, 4);
    std::memcpy(head + 10, &offset, 4);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head && std::fwrite(&header, 1, 40, f) == 40;
    if (ok && palette) {
        static const uint8_t kZeros[1024] = {};
        ok = std::fwrite(kZeros, 1, palette, f) == palette;
    }
    ok = ok && std::fwrite(pixels, 1, static_cast<size_t>(image), f) == image;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // as well, since buffered data may only fail to reach the disk at this point.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Keeps the pointers it is given and deletes none of them. gui, chat and gameInfo are tested
// before each use, so those three may be null.
CAvListener::CAvListener(IGuiApplication* gui, IChat* chat, CHostLinkHelp* channel, CGameInfo* gameInfo)
    : m_gui(gui), m_chat(chat), m_channel(channel), m_gameInfo(gameInfo) {}

CAvListener::~CAvListener() = default;

// Repeated calls do nothing until facadeEnded has run. initialised opens the gate for the frame
// callbacks; a script that fails to load does not stop the start.
void CAvListener::facadeStarted() {
    if (initialised)
        return;
    initialised = true;
    runComboScript();
}

void CAvListener::facadeEnded() {
    initialised = false;
    // A sentence still waiting to travel with a realtime grade is dropped, so that it cannot be
    // attached to the first grade after a restart.
    if (sentenceStarted) {
        sentenceStarted = false;
        sentenceValue1 = 0;
        sentenceValue2 = 0.0f;
        sentenceValue3 = 0.0f;
    }
}

// ---- who is who ---------------------------------------------------------------

const rooms::RoomKind* CAvListener::roomKind() const {
    // Looked up anew on each call, so a change of room takes effect at once. Null without game
    // info; callers also treat a null from the lookup as an unknown room.
    return m_gameInfo ? rooms::roomKind(m_gameInfo->getMyRoomInfo().roomType) : nullptr;
}

// The switch between the two layouts: true when the singer has the player window, false when the
// singer shares the host's window or the room is unknown.
bool CAvListener::singerInOwnWindow() const {
    const rooms::RoomKind* kind = roomKind();
    return kind && kind->singerWindow == rooms::SingerWindow::kSingerVideo;
}

IGuiVideoWindow* CAvListener::singerWindow() const {
    const rooms::RoomKind* kind = roomKind();
    if (!kind || !m_gui)
        return nullptr;
    switch (kind->singerWindow) {
        case rooms::SingerWindow::kSingerVideo: return m_gui->getPlayerVideo();
        case rooms::SingerWindow::kHostVideo: return m_gui->getMasterVideo();
    }
    return nullptr;
}

const Net::_tNetPlayerInfo* CAvListener::me() const {
    return m_gameInfo && m_gameInfo->netGameInfo ? m_gameInfo->netGameInfo->getMyPlayerInfo() : nullptr;
}

const Net::_tNetPlayerInfo* CAvListener::hostWindowUser() const {
    return m_gameInfo && m_gameInfo->netGameInfo ? m_gameInfo->netGameInfo->getMicPlayerInfo() : nullptr;
}

// Points into the game info rather than at a copy, so it follows later changes there. It is
// non-null even when nobody sings; isSinger handles that case through the user number.
const Net::_tNetRoomPanelMicOrderInfo* CAvListener::singer() const {
    return m_gameInfo ? &m_gameInfo->singerMicOrder : nullptr;
}

// User 0 stands for nobody here. Without that test an unknown user would match an empty singer or
// second singer slot that also holds 0.
bool CAvListener::isSinger(int32_t user, bool withSecond) const {
    const Net::_tNetRoomPanelMicOrderInfo* s = singer();
    return s && user != 0 && (s->playerIdx == user || (withSecond && s->pkPlayerIdx == user));
}

// ---- host-exchange records ------------------------------------------------------

void CAvListener::postNotice(int32_t variant, const std::string& name) {
    // An empty name leaves hasName at 0, and the close callbacks post just such a record. The
    // record starts zeroed, so the frame fields carry nothing in a notice.
    HostVideoWindow record{};
    record.kind = kKindNotice;
    record.channel = variant;
    stagetext::copyCut(record.name, name);
    record.hasName = record.name[0] != 0 ? 1 : 0;
    postHostMessage(m_channel, HOST_MSG_VIDEO_WINDOW, &record);
}

// Drops a frame with null pixels or a header that checkFrameHeader rejects, and logs its measures.
// A null errorTag only silences the message about failed memory, not that one.
void CAvListener::postFrameCopy(const uint8_t* pixels, const BitmapInfoHeader& header, int32_t variant,
                                const char* errorTag) {
    uint64_t bytes = 0;
    if (!pixels || !checkFrameHeader(header, nullptr, nullptr, &bytes)) {
        GAME_LOG(ERROR_AV_TAG, "video frame dropped: width ", header.width, " height ", header.height, " bits ",
                 static_cast<int>(header.bitCount));
        return;
    }
    // The non-throwing new makes a shortage of memory cost one frame instead of sending an
    // exception back into the caller of the callback.
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
    if (!copy) {
        if (errorTag)
            GAME_LOG(errorTag, "video memory new error");
        return;
    }
    std::memcpy(copy.get(), pixels, static_cast<size_t>(bytes));
    HostVideoWindow record{};
    record.kind = kKindFrame;
    record.channel = variant;
    record.width = header.width;
    record.height = header.height;
    record.bytesPerPixel = header.bitCount / 8;
    record.byteCount = static_cast<int32_t>(bytes);
    // The record only borrows the buffer. copy frees it when this method returns, so the pointer
    // must not be used after that.
    record.pixels = copy.get();
    postHostMessage(m_channel, HOST_MSG_VIDEO_WINDOW, &record);
}

// ---- windows ------------------------------------------------------------------------

void CAvListener::onOpenVj() {
    // The window is cleared before the notice goes out, and hostWindowOpen then lets
    // onVjVideoFrame through. The notice is posted even when there is no GUI.
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->resetVideo();
    const Net::_tNetPlayerInfo* host = hostWindowUser();
    postNotice(kVariantMain, host ? host->nickName : "");
    hostWindowOpen = true;
}

void CAvListener::onOpenVj1() {
    // With a window of its own the singer is announced under the second variant by the singer's
    // name. Otherwise the host window is reused, and the notice is of the main variant with the
    // host's name.
    if (singerInOwnWindow()) {
        if (IGuiPlayerVideo* form = m_gui ? m_gui->getPlayerVideo() : nullptr)
            form->resetVideo();
        const Net::_tNetRoomPanelMicOrderInfo* s = singer();
        postNotice(kVariantSecond, s ? s->playerName : "");
        practiceWindowOpen = true;
        singerWindowOpen = true;
        return;
    }
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->resetVideo();
    const Net::_tNetPlayerInfo* host = hostWindowUser();
    postNotice(kVariantMain, host ? host->nickName : "");
    // The gate for onSingerVideoFrameEx, which draws the singer into the host window.
    practiceWindowOpen = true;
}

void CAvListener::onCloseVj() {
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->resetVideo();
    postNotice(kVariantMain, "");
    hostWindowOpen = false;
}

void CAvListener::onCloseVj1() {
    if (singerInOwnWindow()) {
        if (IGuiPlayerVideo* form = m_gui ? m_gui->getPlayerVideo() : nullptr)
            form->resetVideo();
        postNotice(kVariantSecond, "");
        singerWindowOpen = false;
        return;
    }
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->resetVideo();
    postNotice(kVariantMain, "");
    practiceWindowOpen = false;
}

void CAvListener::onSingerOpenVideo() {
    if (IGuiPlayerVideo* form = m_gui ? m_gui->getPlayerVideo() : nullptr)
        form->resetVideo();
    const Net::_tNetRoomPanelMicOrderInfo* s = singer();
    postNotice(kVariantSecond, s ? s->playerName : "");
    singerWindowOpen = true;
}

void CAvListener::onSingerCloseVideo() {
    if (IGuiPlayerVideo* form = m_gui ? m_gui->getPlayerVideo() : nullptr)
        form->resetVideo();
    postNotice(kVariantSecond, "");
    singerWindowOpen = false;
}

// The counterpart of onSingerOpenVideo for rooms where the singer appears in the host window: the
// main variant, but with the singer's name rather than the host's.
void CAvListener::onGreenerOpenVideo() {
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->resetVideo();
    const Net::_tNetRoomPanelMicOrderInfo* s = singer();
    postNotice(kVariantMain, s ? s->playerName : "");
    practiceWindowOpen = true;
}

void CAvListener::onGreenerCloseVideo() {
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->resetVideo();
    postNotice(kVariantMain, "");
    practiceWindowOpen = false;
}

void CAvListener::onVjMuteState(bool muted) {
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->setMuteState(muted ? 1 : 0);
}

void CAvListener::onVjVideoState(bool on, bool force) {
    IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr;
    // Without force the call counts only for a window that is already showing video. With force
    // the notice and the open flag are updated even if the window does not exist.
    if (!force && (!form || !form->isVideoOpen()))
        return;
    if (on)
        onOpenVj();
    else
        onCloseVj();
    // Set last, because onOpenVj and onCloseVj reset the same window.
    if (form)
        form->setVideoState(on, force ? 1 : 0);
}

void CAvListener::onSingerMuteState(bool muted) {
    const int state = muted ? 1 : 0;
    // The window and the stage are updated independently, so a missing window does not keep the
    // stage from showing the state.
    if (IGuiVideoWindow* form = singerWindow())
        form->setMuteState(state);
    IGuiStage* stage = m_gui ? m_gui->getStage() : nullptr;
    if (!stage)
        return;
    stage->setSingerMuteState(state);
    const Net::_tNetPlayerInfo* mine = me();
    const Net::_tNetRoomPanelMicOrderInfo* s = singer();
    // Unmuting always clears the mark. Muting sets it only when the local user is not the singer,
    // or when that cannot be told; a singer muted on their own machine keeps the mark as it was.
    if (state == 0)
        stage->setSingerMuteMark(false);
    else if (!mine || !s || mine->playerIdx != s->playerIdx)
        stage->setSingerMuteMark(true);
}

void CAvListener::onSingerVideoState(bool on, bool force) {
    // The same rule as onVjVideoState, applied to whichever window the room gives the singer. The
    // open and close callbacks must be the pair for that layout, since each layout's frames are
    // gated by a flag of their own.
    if (singerInOwnWindow()) {
        IGuiPlayerVideo* form = m_gui ? m_gui->getPlayerVideo() : nullptr;
        if (!force && (!form || !form->isVideoOpen()))
            return;
        if (on)
            onSingerOpenVideo();
        else
            onSingerCloseVideo();
        if (form)
            form->setVideoState(on, force ? 1 : 0);
        return;
    }
    IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr;
    if (!force && (!form || !form->isVideoOpen()))
        return;
    if (on)
        onGreenerOpenVideo();
    else
        onGreenerCloseVideo();
    if (form)
        form->setVideoState(on, force ? 1 : 0);
}

void CAvListener::onOriginState(bool on) {
    if (IGuiStage* stage = m_gui ? m_gui->getStage() : nullptr)
        stage->setOriginState(on ? 1 : 0);
}

// ---- frames -------------------------------------------------------------------------

void CAvListener::onVjVideoFrame(const uint8_t* pixels, BitmapInfo info) {
    const rooms::RoomKind* kind = roomKind();
    if (!kind || !kind->hostVideo || !initialised || !hostWindowOpen)
        return;
    // postFrameCopy repeats this check and fails as well, so the call sends nothing and serves
    // only to log the dropped frame. Drawing must come after the check, as the window relies on
    // the header's measures.
    if (!checkFrameHeader(info.header, nullptr, nullptr, nullptr) || !pixels) {
        postFrameCopy(pixels, info.header, kVariantMain, nullptr);
        return;
    }
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->drawFrame(pixels, guiHeader(info.header), hostOverlay, kOverlayBytes);
    postFrameCopy(pixels, info.header, kVariantMain, GAME_TAG);
}

void CAvListener::onSingerVideoFrame(const uint8_t* pixels, BitmapInfo info) {
    // Serves only rooms with a separate singer window; onSingerVideoFrameEx covers the rest. The
    // two conditions exclude each other, so a frame is never drawn by both paths.
    if (!singerInOwnWindow() || !initialised || !singerWindowOpen)
        return;
    if (!checkFrameHeader(info.header, nullptr, nullptr, nullptr) || !pixels) {
        postFrameCopy(pixels, info.header, kVariantMain, nullptr);
        return;
    }
    if (IGuiPlayerVideo* form = m_gui ? m_gui->getPlayerVideo() : nullptr)
        form->drawFrame(pixels, guiHeader(info.header), singerOverlay, kOverlayBytes);
    postFrameCopy(pixels, info.header, kVariantMain, ERROR_AV_TAG);
}

void CAvListener::onSingerVideoFrameEx(const uint8_t* pixels, BitmapInfo info) {
    // The kind is tested directly instead of negating singerInOwnWindow, which is also false for
    // an unknown room.
    const rooms::RoomKind* kind = roomKind();
    if (!kind || kind->singerWindow != rooms::SingerWindow::kHostVideo || !initialised || !practiceWindowOpen)
        return;
    if (!checkFrameHeader(info.header, nullptr, nullptr, nullptr) || !pixels) {
        postFrameCopy(pixels, info.header, kVariantMain, nullptr);
        return;
    }
    if (IGuiMasterVideo* form = m_gui ? m_gui->getMasterVideo() : nullptr)
        form->drawFrame(pixels, guiHeader(info.header), singerOverlay, kOverlayBytes);
    postFrameCopy(pixels, info.header, kVariantMain, ERROR_AV_TAG);
}

void CAvListener::onPrivateVjVideoFrame(int user, const uint8_t* pixels, BitmapInfo info) {
    const rooms::RoomKind* kind = roomKind();
    if (!kind || !kind->hostVideo || !initialised)
        return;
    // The window is looked up by user and serves as the gate here, in place of an open flag:
    // without it the frame is neither drawn nor posted nor logged.
    IGuiPrivateVideo* form = m_gui ? m_gui->getPrivateVideo(user) : nullptr;
    if (!form)
        return;
    if (!checkFrameHeader(info.header, nullptr, nullptr, nullptr) || !pixels) {
        postFrameCopy(pixels, info.header, kVariantSecond, nullptr);
        return;
    }
    // Private windows get no level overlay, because the two overlay buffers belong to the host and
    // the singer.
    form->drawFrame(pixels, guiHeader(info.header), nullptr, 0);
    postFrameCopy(pixels, info.header, kVariantSecond, nullptr);
}

// The preview stays local: nothing is posted to the host, and a bad frame is dropped without a log
// line.
void CAvListener::onSetupVideoFrame(const uint8_t* pixels, BitmapInfo info) {
    if (!initialised || !pixels || !checkFrameHeader(info.header, nullptr, nullptr, nullptr))
        return;
    if (IGuiSetup* form = m_gui ? m_gui->getSetup() : nullptr)
        form->drawPreviewFrame(pixels, guiHeader(info.header));
}

void CAvListener::onVjFirstVideoFrame(const uint8_t* pixels, BitmapInfo info) {
    saveSnapshot(pixels, info.header);
}

void CAvListener::onSingerFirstVideoFrame(const uint8_t* pixels, BitmapInfo info) {
    saveSnapshot(pixels, info.header);
}

void CAvListener::onPrivateVjFirstVideoFrame(const uint8_t* pixels, BitmapInfo info) {
    saveSnapshot(pixels, info.header);
}

void CAvListener::onPrivateVjMuteState(int user, bool muted) {
    if (IGuiPrivateVideo* form = m_gui ? m_gui->getPrivateVideo(user) : nullptr)
        form->setMuteState(muted ? 1 : 0);
}

void CAvListener::onPrivateVjVideoState(int user, bool on, bool force) {
    IGuiPrivateVideo* form = m_gui ? m_gui->getPrivateVideo(user) : nullptr;
    // Unlike the host and singer versions, force cannot replace a missing window; without one
    // nothing is posted either.
    if (!form || (!force && !form->isVideoOpen()))
        return;
    form->resetVideo();
    form->setVideoState(on, force ? 1 : 0);
    int32_t state = on ? 1 : 0;
    postHostMessage(m_channel, HOST_MSG_PRIVATE_VIDEO, &state);
}

// ---- levels, values and reports --------------------------------------------------------

void CAvListener::onPeerGradeValue(int value) {
    // The value concerns the local user, who may be the first or the second singer. If that user
    // is unknown, the 0 makes showGradeValue return at once.
    const Net::_tNetPlayerInfo* mine = me();
    showGradeValue(mine ? mine->playerIdx : 0, value, true);
}

// Expects two ints, the user and then the value. The second singer is not matched on this path.
void CAvListener::onPeerGradePair(const int* userAndValue) {
    if (userAndValue)
        showGradeValue(userAndValue[0], userAndValue[1], false);
}

void CAvListener::showGradeValue(int32_t user, int value, bool withSecond) {
    if (!m_gui || user == 0)
        return;
    const Net::_tNetPlayerInfo* host = hostWindowUser();
    // The host and singer tests are separate because one user can be both. In a room with a single
    // window that window simply receives the same value twice.
    if (host && host->playerIdx == user)
        if (IGuiMasterVideo* form = m_gui->getMasterVideo())
            form->showGradeValue(value);
    if (!isSinger(user, withSecond))
        return;
    // The cast gives both branches of the conditional a common base type.
    IGuiVideoWindow* form =
        singerInOwnWindow() ? static_cast<IGuiVideoWindow*>(m_gui->getPlayerVideo()) : m_gui->getMasterVideo();
    if (form)
        form->showGradeValue(value);
}

void CAvListener::onMicValue(int level) {
    if (IGuiSetup* form = m_gui ? m_gui->getSetup() : nullptr)
        form->setMicValue(level);
}

void CAvListener::onSingerPlayTime(int sequence) {
    if (m_gameInfo)
        m_gameInfo->trackAvSequence(sequence);
}

void CAvListener::onSingerMute() {
    if (m_gameInfo)
        m_gameInfo->lossStarted = false;
}

// Stores the local user's levels for the overlay of later frames; nothing is drawn here. levels
// must hold at least as many bytes as an overlay buffer. The same levels go to both buffers when
// the user is host and singer at once.
void CAvListener::onVolumeSpectrum(const uint8_t* levels) {
    if (!levels)
        return;
    const Net::_tNetPlayerInfo* mine = me();
    const int32_t id = mine ? mine->playerIdx : 0;
    const Net::_tNetPlayerInfo* host = hostWindowUser();
    if (host && id != 0 && host->playerIdx == id)
        std::memcpy(hostOverlay, levels, sizeof hostOverlay);
    if (isSinger(id, true))
        std::memcpy(singerOverlay, levels, sizeof singerOverlay);
}

void CAvListener::onUserPitch(const RemoteLevelRecord* record) {
    if (!record)
        return;
    // The counterpart of onVolumeSpectrum for the user named in the record. Only the first singer
    // matches here, so levels of the second one do not overwrite the singer overlay.
    const Net::_tNetPlayerInfo* host = hostWindowUser();
    if (host && record->user != 0 && host->playerIdx == record->user)
        std::memcpy(hostOverlay, record->levels, sizeof hostOverlay);
    if (isSinger(record->user, false))
        std::memcpy(singerOverlay, record->levels, sizeof singerOverlay);
}

void CAvListener::onAudioCaptureState(int state) {
    if (GameMachine* game = currentGameMachine())
        (*game)->eventAvAudioCaptureState(state != 0);
}

void CAvListener::onRecvUserData(const UserDataBlock* block) {
    if (!block)
        return;
    // The handler receives the block's address as an integer, not a copy of its content.
    if (GameMachine* game = currentGameMachine())
        (*game)->eventAvRecvUserData(reinterpret_cast<intptr_t>(block), block->length);
}

void CAvListener::onRealtimeGrade(int ms, const RealtimeGradeRecord* record, double value) {
    if (!record)
        return;
    // The game state sees each non-null record, also those with a play time of 0 that the host
    // exchange is not sent.
    if (GameMachine* game = currentGameMachine())
        (*game)->eventAvRealtimeGrade(ms, reinterpret_cast<intptr_t>(record));
    if (record->playTime == 0)
        return;
    HostRealtimeGrade grade{};
    grade.value1 = static_cast<int32_t>(record->playTime);
    grade.value2 = record->pitch;
    grade.value3 = record->sentenceIndex;
    grade.value4 = record->score;
    grade.value5 = record->sentenceScore;
    grade.third = value;
    // The last graded sentence rides along with the next record that is posted, and only once. A
    // record with play time 0 returns earlier and leaves it waiting; a newer sentence replaces one
    // not yet sent.
    if (sentenceStarted) {
        grade.sentence1 = sentenceValue1;
        grade.sentence2 = sentenceValue2;
        grade.sentence3 = sentenceValue3;
        grade.hasSentence = 1;
        sentenceStarted = false;
    }
    postHostMessage(m_channel, HOST_MSG_REALTIME_GRADE, &grade);
}

void CAvListener::onPlaySongError(const std::string& message) {
    if (m_gui)
        m_gui->showMessageBox(m_gui->getMainWindow(), message.c_str(), kPlayErrorCaption, kErrorIconStyle, 0,
                              kPlayErrorLast);
}

// Only remembered here. onLoadSong copies it into m_comboMode, so a change in the middle of a song
// applies from the next one and never mixes two ways of scoring.
void CAvListener::onListenerOption(int value) { m_listenerOption = value != 0; }

// ---- grading -------------------------------------------------------------------------

void CAvListener::onLoadSong() {
    // Must run before the first sentence of each song: onTotalGrade leaves its final score in
    // values[0], and further sentences would be added on top of it.
    m_sentenceScores.clear();
    m_comboMode = m_listenerOption;
    m_score = Net::_tNetSingScore();
    m_scoredCount = 0;
}

void CAvListener::onSentenceGrade(const SentenceGradeRecord* record) {
    if (!record)
        return;
    // The copy is what the game state receives, with the adjusted score; the delivered record
    // stays unchanged.
    m_sentence = *record;
    const int32_t level = record->grade;
    if (level >= 1 && level <= 5) {
        // Counts the sentences per level, best first: level 5 goes to values[2], level 3 to
        // values[4] and level 1 to values[6]. A level outside 1 to 5 is not counted, though its
        // score still is in combo mode.
        ++m_score.values[2 + (5 - level)];
        if (level >= kBonusLevel && m_comboMode)
            ++m_score.values[1];
    }
    if (m_comboMode) {
        float score = record->score;
        if (m_script) {
            // After an error the sentence keeps its delivered score.
            int32_t result = 0;
            comboscript::ScriptError error;
            try {
                // The script gets the score truncated to an integer, and its integer result
                // replaces the score.
                if (m_script->run(kComboProcedure, saturatingInt(score), level, result, error)) {
                    score = static_cast<float>(result);
                } else {
                    logScriptError(error);
                    // A script that failed once is not asked again: the following sentences use
                    // the built-in rule until runComboScript loads a script anew.
                    releaseScript();
                }
            } catch (...) {
                logUnhandledScriptFailure();
                releaseScript();
            }
        } else {
            // At level 4 a score of 800 becomes 800 * 1.3 = 1040 and then 900 + 140 / 4 = 935. At
            // level 2 a score of 950 gets no bonus and becomes 900 + 50 / 4 = 912.5.
            if (level >= kBonusLevel && level <= 5)
                score = score * kBonus;
            if (score > kSoftLimit)
                score = kSoftLimit + (score - kSoftLimit) * kAboveLimit;
        }
        m_sentence.score = score;
        // Adding as double and saturating keeps the sum within int32. The fraction is cut off
        // after each sentence, so 912.5 adds 912 to a sum of 0.
        m_score.values[0] = saturatingInt(static_cast<double>(m_score.values[0]) + score);
        // Rises only in combo mode, so a count of 0 tells onTotalGrade to take the delivered
        // total.
        ++m_scoredCount;
        // The list keeps 16-bit scores; values up to 32767 come through unchanged.
        m_sentenceScores.push_back(static_cast<int16_t>(static_cast<uint16_t>(saturatingInt(score))));
    }
    if (GameMachine* game = currentGameMachine())
        (*game)->eventAvSentenceGrade(reinterpret_cast<intptr_t>(&m_sentence));
    // These are the delivered values, not the adjusted score, and they wait for onRealtimeGrade to
    // send them.
    sentenceStarted = true;
    sentenceValue1 = record->grade;
    sentenceValue2 = record->score;
    sentenceValue3 = record->evaluationValue;
}

void CAvListener::onTotalGrade(const float* total) {
    GAME_LOG(AV_TAG, "CAvListener::onTotalGrade 总评分");
    // A null total counts as 0, yet in combo mode the average of the scored sentences can still
    // supply the result.
    const int32_t delivered = total ? saturatingInt(*total) : 0;
    int32_t final = delivered;
    if (m_comboMode && m_scoredCount > 0) {
        // The integer division drops the fraction: a sum of 2747 over 3 sentences gives 915. A
        // delivered total of 920.5 is larger and yields 920, while one of 900 yields 915.
        const int32_t average = m_score.values[0] / m_scoredCount;
        final = total && *total > static_cast<float>(average) ? delivered : average;
    }
    // The sum makes way for the final score, which is held at 0 or above. The game state then
    // receives the address of m_score, with the level counts still in it, and that of the sentence
    // list.
    m_score.values[0] = final < 0 ? 0 : final;
    if (GameMachine* game = currentGameMachine())
        (*game)->eventAvTotalGrade(reinterpret_cast<intptr_t>(&m_score),
                                   reinterpret_cast<intptr_t>(&m_sentenceScores));
}

// ---- the grade script ---------------------------------------------------------------

void CAvListener::runComboScript() {
    // A script already loaded is kept. On each failure below m_script stays null, which leaves
    // onSentenceGrade with its built-in rule.
    if (m_script)
        return;
    std::FILE* f = std::fopen(kScriptFile, "rb");
    if (!f)
        return;
    // Text mode: a carriage return before a line feed is dropped; the text
    // counts at most kScriptLimit characters after that.
    std::string text;
    bool tooLong = false;
    int pendingCr = 0;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        // A carriage return is held back until the next character shows whether it belongs to a
        // line end. One that does not is put back, so "\r\r\n" becomes "\r\n".
        if (pendingCr && c != '\n')
            text.push_back('\r');
        pendingCr = 0;
        if (c == '\r') {
            pendingCr = 1;
            continue;
        }
        text.push_back(static_cast<char>(c));
        if (text.size() > kScriptLimit) {
            tooLong = true;
            break;
        }
    }
    // A carriage return at the very end of the file has no character after it to settle the
    // matter, so it is added here. That can push the text past the limit, hence the second size
    // test below.
    if (pendingCr && !tooLong)
        text.push_back('\r');
    std::fclose(f);
    if (tooLong || text.size() > kScriptLimit)
        return;
    std::u16string wide;
    std::string utf8;
    // The file is read as code page 936, but the script loader is handed UTF-8, so the text goes
    // through UTF-16. Text that cannot be converted is not loaded.
    if (!plat::toUtf16(text.data(), text.size(), plat::CodePage::Cp936, wide) ||
        !plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Utf8, utf8))
        return;
    comboscript::ScriptError error;
    std::unique_ptr<comboscript::Script> script;
    // Loading may report an error or throw; either way it is logged and the listener starts
    // without a script.
    try {
        script = comboscript::Script::load(utf8, error);
    } catch (...) {
        logUnhandledScriptFailure();
        return;
    }
    if (!script) {
        logScriptError(error);
        return;
    }
    const std::vector<std::string>& procedures = script->procedures();
    // The script is accepted only if the last entry of its procedure list is the one
    // onSentenceGrade calls.
    if (procedures.empty() || procedures.back() != kComboProcedure)
        return;
    m_script = std::move(script);
}

// Writes three separate entries, for the code, the source and the description. Without a log
// manager the error passes unrecorded.
void CAvListener::logScriptError(const comboscript::ScriptError& error) {
    ILogMgr* lm = g_pLogMgr_lm;
    if (!lm)
        return;
    lm->at(__FILE__, __LINE__)
        .writeString(ERROR_GAME_TAG)
        .writeString("Exception thrown for classes generated by #import Code = ")
        .writeString("\r\n")
        .writeInt(error.code)
        .writeString("Code meaning = ")
        .writeString(error.meaning)
        .writeString("\r\n");
    lm->at(__FILE__, __LINE__)
        .writeString(ERROR_GAME_TAG)
        .writeString("\tSource = ")
        .writeString("\r\n")
        .writeString(error.source)
        .writeString("\r\n");
    lm->at(__FILE__, __LINE__)
        .writeString(ERROR_GAME_TAG)
        .writeString("\tDescription = ")
        .writeString("\r\n")
        .writeString(error.description)
        .writeString("\r\n");
}

void CAvListener::logUnhandledScriptFailure() {
    if (ILogMgr* lm = g_pLogMgr_lm)
        lm->at(__FILE__, __LINE__)
            .writeString(ERROR_GAME_TAG)
            .writeString("*** Unhandled Exception ***")
            .writeString("\r\n");
}

void CAvListener::releaseScript() { m_script.reset(); }

// ---- snapshots --------------------------------------------------------------------

void CAvListener::saveSnapshot(const uint8_t* pixels, const BitmapInfoHeader& header) {
    // Static, so all listeners share the counter, while the prefix it is compared against belongs
    // to each object.
    static uint16_t s_counter = 0;
    if (!pixels)
        return;
    // Tested before the name is built, so a dropped frame uses up no number.
    if (!checkFrameHeader(header, nullptr, nullptr, nullptr)) {
        GAME_LOG(ERROR_AV_TAG, "snapshot dropped: width ", header.width, " height ", header.height, " bits ",
                 static_cast<int>(header.bitCount));
        return;
    }
    const std::tm now = stageclock::localNow();
    char prefix[32];
    if (std::snprintf(prefix, sizeof prefix, "%04d%02d%02d_%02d%02d%02d_", now.tm_year + 1900, now.tm_mon + 1,
                      now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec) < 0)
        prefix[0] = '\0';
    // The prefix reaches down to the second. The first snapshot of a new second gets 001, and a
    // third within the same second gets 003, so that snapshots taken close together do not share a
    // name.
    if (m_snapshotPrefix != prefix) {
        m_snapshotPrefix = prefix;
        s_counter = 1;
    } else {
        ++s_counter;
    }
    char counter[8];
    std::snprintf(counter, sizeof counter, "%03u", static_cast<unsigned>(s_counter));
    // Named for what the file holds (a bitmap), so that viewers going by the
    // name open it.
    const std::string name = m_snapshotPrefix + counter + ".bmp";
    const std::string folder = narrowFolder(&CFrameMedia::DirUserPhoto);
    // An empty folder means none is known; nothing is created then, and the path below is the bare
    // file name, relative to the working directory.
    if (!folder.empty() && !plat::folderExists(folder))
        plat::makeFolder(folder);
    std::string path = folder;
    // A folder ending in ':' is a bare drive, where an added slash would turn the drive's current
    // directory into its root.
    if (!path.empty() && path.back() != '/' && path.back() != ':')
        path += "/";
    path += plat::toNativePath(name);
    // A snapshot that was not written is not announced as saved.
    if (!writeBitmapFile(path, pixels, header)) {
        GAME_LOG(ERROR_AV_TAG, "snapshot not written: ", path);
        return;
    }
    // The name comes before the folder because the two "%s" in kSnapshotSaved are filled in that
    // order.
    if (m_chat)
        m_chat->showSnapshotSavedInfo(folder, 2, kSnapshotSaved, name.c_str(), folder.c_str());
}

}  // namespace Av
