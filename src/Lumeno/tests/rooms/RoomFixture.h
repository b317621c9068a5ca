// The room states through the real game machine, with a GUI root whose room
// forms record every call, the network commands of a room, the network's
// data of the user and the rooms, and the services of a room (chat, shop,
// updater, gift lines, facade), all writing one shared trace; the log's
// lines go to the trace too ("log <text>"). The download manager is the
// recording stand-in library test_fetchkit.
#pragma once

#include "topstate/GameFixture.h"

#include "common/HostExchange.h"
#include "chat/Giftfx.h"
#include "common/MessageBoxes.h"
#include "lobby/RoomFlags.h"
#include "lobby/RoomMics.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomRecordings.h"
#include "machine/BoxGui.h"
#include "lobby/StateLobbyListNew.h"
#include "lobby/StateLobbyNew.h"
#include "lobby/StateRoomBaseNew.h"
#include "lobby/StateRoomGreenNew.h"
#include "lobby/StateRoomHundredNew.h"
#include "lobby/StateLoginNew.h"
#include "common/DownloadMgrBinding.h"
#include "gui/GameSetting.h"
#include "store/GameInfo.h"
#include "machine/TransactionMgr.h"

#include "hostlink/HostLinkHelp.h"
#include "platform/CodePage.h"
#include "platform/Library.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

// Reaches the room states' inner values for the tests.
class RoomStateAccess {
public:
    static void startHook(CStateRoomBaseNew& room, int32_t pid, int32_t countdownMs) {
        room.m_nPlayerProcessId = pid;
        room.m_nHookCountdown = countdownMs;
        room.m_nHookFlag = 1;
    }
    static int32_t hookCountdown(const CStateRoomBaseNew& room) { return room.m_nHookCountdown; }
    static void setRoleChange(CStateRoomHundredNew& room, int32_t target, int32_t code, int32_t command) {
        room.m_nSetRoleTargetId = target;
        room.m_nSetRoleCode = code;
        room.m_nManagerCommandTarget = command;
    }
    static void setInviter(CStateRoomHundredNew& room, int32_t inviter) { room.m_nMemberInviterId = inviter; }
    static int32_t roleTarget(const CStateRoomHundredNew& room) { return room.m_nSetRoleTargetId; }
};

namespace roomtest {

// Every test of the program binds the recording library, from the start.
inline const bool kBindsTheTestLibrary = (CDownloadMgrBinding::setLibraryName("test_fetchkit"), true);

using topfakes::note;
using topfakes::take;
using topfakes::Trace;

inline std::string flag(bool on) { return on ? "1" : "0"; }
inline std::string text(const char* s) { return s ? s : "(null)"; }
inline std::string num(int v) { return std::to_string(v); }

// The log, whose finished lines also go to the trace.
class TraceLog : public testsupport::RecordingLog {
public:
    ILogMgr& writeString(const std::string& part) override {
        const bool ends = part == "\n" || part == "\r\n";
        RecordingLog::writeString(part);
        if (ends && !lines.empty())
            note("log " + lines.back());
        return *this;
    }
};

// ---- recording forms ----------------------------------------------------------------

using topfakes::Floating;
using topfakes::FrameBar;
using topfakes::Tabs;
struct MyInfo : IGuiMyInfo {
    void setCoins(int gold, int silver) override { note("myInfo.setCoins " + num(gold) + " " + num(silver)); }
    void updateUserInfo(const GuiUserInfo*) override {}
    void setTopMusicScore(const char* name, int a, int b) override {
        note("myInfo.setTopMusicScore " + text(name) + " " + num(a) + " " + num(b));
    }
    void setFlowerCount(int count) override { note("myInfo.setFlowerCount " + num(count)); }
    void setOnlineMinutes(int minutes) override { note("myInfo.setOnlineMinutes " + num(minutes)); }
    void setUserInfo(const GuiUserInfo* info, int gold) override {
        note("myInfo.setUserInfo " + std::string(info->name) + " " + num(gold));
    }
};
// The sea-adventure form keeps the texts in UTF-8 for the tests.
struct SeaBetForm : IGuiFormGameSeaBet {
    void setGameInfo(int id, const char16_t* json, int length) override {
        std::string utf8;
        plat::fromUtf16(json, static_cast<size_t>(length), plat::CodePage::Utf8, utf8);
        note("seaBet.setGameInfo " + num(id) + " " + utf8);
    }
};
struct DiceForm : IDicingView {
    void setDiceRecord(const HostDice* r) override {
        std::string line = "dice.setDiceRecord " + num(r->flag) + " " + num(r->userId) + " " + r->name + " " +
                           num(r->count) + " [";
        for (int i = 0; i < 16; ++i)
            line += num(r->values[i]);
        note(line + "]");
    }
    void setDiceTimes(const GuiDiceTimes* r) override {
        note("dice.setDiceTimes " + num(r->mine) + " " + num(r->userId) + " " + num(r->times));
    }
};
struct PlayerListForm : IGuiPlayerList {
    void setPlayers(const int32_t* keys, int count) override {
        std::string line = "playerList.setPlayers";
        for (int i = 0; i < count; ++i)
            line += " " + num(keys[i]);
        note(line);
    }
};
struct SongSelectForm : IGuiSongSelect {
    void show(int a, int b) override { note("songSelect.show " + num(a) + " " + num(b)); }
};
struct SongLibraryForm : IGuiSong {
    void open(int a, int b) override { note("songLibrary.open " + num(a) + " " + num(b)); }
};
struct ReplayForm : IGuiReplaySong {
    bool show() override {
        note("replay.show");
        return shown;
    }
    void addRecording(const RecordingInfo* r) override { note("replay.addRecording " + std::string(r->songName)); }
    bool shown = true;
};
struct UserInfoBar : IGuiUserInfoBar {
    void setCoins(int gold, int silver) override { note("infoBar.setCoins " + num(gold) + " " + num(silver)); }
    void setOnlineMinutes(int minutes) override { note("infoBar.setOnlineMinutes " + num(minutes)); }
    void setUserInfo(const GuiUserInfo* info, int gold) override {
        note("infoBar.setUserInfo " + std::string(info->name) + " " + num(gold));
    }
};
struct Gifts : IGuiGifts {
    void updateUserInfo(const GuiUserInfo* info) override { note("gifts.setUserInfo " + num(info->userId)); }
    void setCoins(int gold, int silver) override { note("gifts.setCoins " + num(gold) + " " + num(silver)); }
    void reset() override { note("gifts.reset"); }
    void setOnlineMinutes(int minutes) override { note("gifts.setOnlineMinutes " + num(minutes)); }
    const char* getReceiverName() override { return receiver.c_str(); }
    void renameReceiver(int id, const char* name) override {
        note("gifts.renameReceiver " + num(id) + " " + text(name));
    }
    std::string receiver;
};
struct RoomControl : IGuiRoomControl {
    // The player rows the form was handed last, by user id.
    void updatePlayer(int, const GuiRoomPlayerItem* row) override { players[row->userId] = *row; }
    void fillPlayer(const GuiRoomPlayerItem* row) override { note("roomControl.fillPlayer " + num(row->userId)); }
    void appendPlayer(const GuiRoomPlayerItem* row) override { players[row->userId] = *row; }
    void insertPlayer(int, const GuiRoomPlayerItem* row) override { players[row->userId] = *row; }
    void fillManager(const CRoomManageData*) override {}
    void appendManager(const CRoomManageData*) override {}
    void insertManager(int, const CRoomManageData*) override {}
    void removePlayer(int) override {}
    void removeManager(int) override {}
    void updateUserInfo1(const GuiUserInfo*) override {}
    void updateUserInfo2(const GuiUserInfo*) override {}
    void refreshUser(const GuiRoomPlayerItem*) override {}
    void updateUserInfo3(const GuiUserInfo*) override {}
    void setInMicOrder(bool on) override { note("roomControl.setInMicOrder " + flag(on)); }
    void setHundredSeatMode(bool on) override { note("roomControl.setHundredSeatMode " + flag(on)); }
    void showPracticeLayout() override { note("roomControl.showPracticeLayout"); }
    void showHundredSeatLayout() override { note("roomControl.showHundredSeatLayout"); }
    void setMyInfo(const GuiUserInfo* info) override { note("roomControl.setMyInfo " + num(info->userId)); }
    void setUserValues(int vip, int hidden) override {
        note("roomControl.setUserValues " + num(vip) + " " + num(hidden));
    }
    // The room's people: counts, rows and stamps.
    void setUserCount(int n) override { note("roomControl.setUserCount " + num(n)); }
    void removeMicOrderRow(int id, bool redraw) override {
        note("roomControl.removeMicOrderRow " + num(id) + " " + flag(redraw));
        queue.erase(
            std::remove_if(queue.begin(), queue.end(), [id](const GuiMicOrderItem& r) { return r.userId == id; }),
            queue.end());
    }
    // The queue view: its rows in order.
    int getMicOrderRows(GuiMicOrderItem* rows, int capacity) override {
        if (!rows)
            return int(queue.size());
        const int n = std::min(capacity, int(queue.size()));
        std::copy(queue.begin(), queue.begin() + n, rows);
        return n;
    }
    void addMicOrderRow(int id, const GuiMicOrderItem* row) override {
        note("roomControl.addMicOrderRow " + num(id) + " " + row->name);
        queue.push_back(*row);
    }
    void clearMicOrderRows() override {
        note("roomControl.clearMicOrderRows");
        queue.clear();
    }
    std::vector<GuiMicOrderItem> queue;
    void removeUserStamp(int id, int zero) override {
        note("roomControl.removeUserStamp " + num(id) + " " + num(zero));
    }
    void setUserStamp(const void*, int id) override { note("roomControl.setUserStamp " + num(id)); }
    void updateManagerRow(const GuiRoomPlayerItem* row) override {
        note("roomControl.updateManagerRow " + num(row->userId) + " " + num(row->roomRole));
    }
    void updateUserRow(const GuiRoomPlayerItem* row) override {
        note("roomControl.updateUserRow " + num(row->userId) + " " + num(row->roomRole));
    }
    void setPrivateMicState(bool on) override { note("roomControl.setPrivateMicState " + flag(on)); }
    void setPlayerPrivateMic(int id, bool on, int type) override {
        note("roomControl.setPlayerPrivateMic " + num(id) + " " + flag(on) + " " + num(type));
    }
    std::map<int, GuiRoomPlayerItem> players;
    void updateMicOrderUser(const GuiUserInfo* info) override {
        note("roomControl.updateMicOrderUser " + std::string(info->name));
    }
};
struct Stage : IGuiStage {
    void setInMicOrder(bool on) override { note("stage.setInMicOrder " + flag(on)); }
    void setAvServerList(int myFlag, const int32_t* addresses, int count, int current) override {
        std::string line = "stage.setAvServerList " + num(myFlag);
        for (int i = 0; i < count; ++i)
            line += " " + std::to_string(static_cast<uint32_t>(addresses[i]));
        note(line + " @" + num(current));
    }
    void clearSong() override { note("stage.clearSong"); }
    void resetButtons() override { note("stage.resetButtons"); }
    void setRoomMode(bool on) override { note("stage.setRoomMode " + flag(on)); }
    void setSingerCard(const GuiStageCard* card) override {
        note("stage.setSingerCard " + std::string(card->name) + " " + num(card->shown));
    }
    void selectAvServer(int index) override { note("stage.selectAvServer " + num(index)); }
    void setWaitMicFlag(bool on) override { note("stage.setWaitMicFlag " + flag(on)); }
    void setMicRemainTime(int seconds) override { note("stage.setMicRemainTime " + num(seconds)); }
    void clearStage() override { note("stage.clearStage"); }
    void showLyricLine(int line, const char* text) override {
        note("stage.showLyricLine " + num(line) + " " + text);
    }
    void showSentenceGrade(int line, int grade, float score, float lyric) override {
        char text[64];
        std::snprintf(text, sizeof text, "%d %d %.1f %.1f", line, grade, score, lyric);
        note(std::string("stage.showSentenceGrade ") + text);
    }
    void showScore(const StageScoreRecord* r, bool mine) override {
        score = *r;
        note("stage.showScore " + std::string(r->songName) + " | " + r->nickName + " | " + num(r->total) + " | " +
             flag(mine));
    }
    void showResultList(const void* records, int count) override {
        note("stage.showResultList " + std::string(records ? "list" : "null") + " " + num(count));
    }
    // A turn on the stage.
    void setDisplayMode(int layout, bool freeSinging) override {
        note("stage.setDisplayMode " + num(layout) + " " + flag(freeSinging));
    }
    void setRemainingTime(const char* t, int seconds) override {
        note("stage.setRemainingTime " + text(t) + " " + num(seconds));
    }
    void setSongCredits(const char* song, const char* singer, const char* a, const char* b) override {
        note("stage.setSongCredits " + text(song) + " " + text(singer) + " " + text(a) + " " + text(b));
    }
    void setStageInfo(const StageSongInfoRecord* r) override {
        info = *r;
        note("stage.setStageInfo");
    }
    void setSingerMuteState(int state) override { note("stage.setSingerMuteState " + num(state)); }
    void setSingerMuteMark(bool on) override { note("stage.setSingerMuteMark " + flag(on)); }
    void setOriginState(int state) override { note("stage.setOriginState " + num(state)); }
    StageScoreRecord score{};
    StageSongInfoRecord info{};
};
struct MasterVideo : IGuiMasterVideo {
    void reset() override { note("hostVideo.reset"); }
    void showPracticeLayout() override { note("hostVideo.showPracticeLayout"); }
    void showHundredSeatLayout() override { note("hostVideo.showHundredSeatLayout"); }
    void setCaption(const char* name, int id) override {
        note("hostVideo.setCaption " + text(name) + " " + num(id));
    }
    void enableDownMic(bool on) override { note("hostVideo.enableDownMic " + flag(on)); }
    void enableButton3(bool on) override { note("hostVideo.enableButton3 " + flag(on)); }
    void enableButton4(bool on) override { note("hostVideo.enableButton4 " + flag(on)); }
    void enableButton5(bool on) override { note("hostVideo.enableButton5 " + flag(on)); }
    void setNetQuality(int userId, int qualityClass, const char* t) override {
        note("hostVideo.setNetQuality " + num(userId) + " " + num(qualityClass) + " " + text(t));
    }
    void enableUpMic(bool on) override { note("hostVideo.enableUpMic " + flag(on)); }
    void setMuteState(int state) override { note("hostVideo.setMuteState " + num(state)); }
    void setVideoState(bool on, int force) override {
        note("hostVideo.setVideoState " + flag(on) + " " + num(force));
    }
    bool isVideoOpen() override { return videoOpen; }
    void resetVideo() override { note("hostVideo.resetVideo"); }
    void drawFrame(const void*, const GuiBitmapHeader* h, const int32_t* overlay, int bytes) override {
        note("hostVideo.drawFrame " + num(h->width) + "x" + num(h->height) + " " +
             (overlay ? num(overlay[0]) : std::string("-")) + " " + num(bytes));
    }
    void showGradeValue(int v) override { note("hostVideo.showGradeValue " + num(v)); }
    void setButtonStates(int a, int b, int c, int d, int e, int f) override {
        note("hostVideo.setButtonStates " + num(a) + num(b) + num(c) + num(d) + num(e) + num(f));
    }
    bool videoOpen = false;
};
struct PlayerVideo : IGuiPlayerVideo {
    void reset() override { note("singerVideo.reset"); }
    void showPracticeLayout() override { note("singerVideo.showPracticeLayout"); }
    void setSinger(const char* name, int id) override {
        note("singerVideo.setSinger " + text(name) + " " + num(id));
    }
    void closeVideoView() override { note("singerVideo.closeVideoView"); }
    void setButtonStates(int a, int b, int c, int d, int e, int f) override {
        note("singerVideo.setButtonStates " + num(a) + num(b) + num(c) + num(d) + num(e) + num(f));
    }
    void clearSinger() override { note("singerVideo.clearSinger"); }
    void showNetStatistics(int kind, const char* t) override {
        note("singerVideo.showNetStatistics " + num(kind) + " " + text(t));
    }
    void setMuteState(int state) override { note("singerVideo.setMuteState " + num(state)); }
    void setVideoState(bool on, int force) override {
        note("singerVideo.setVideoState " + flag(on) + " " + num(force));
    }
    bool isVideoOpen() override { return videoOpen; }
    void resetVideo() override { note("singerVideo.resetVideo"); }
    void drawFrame(const void*, const GuiBitmapHeader* h, const int32_t* overlay, int bytes) override {
        note("singerVideo.drawFrame " + num(h->width) + "x" + num(h->height) + " " +
             (overlay ? num(overlay[0]) : std::string("-")) + " " + num(bytes));
    }
    void showGradeValue(int v) override { note("singerVideo.showGradeValue " + num(v)); }
    bool videoOpen = false;
    void setCaption(const char* name, int id) override {
        note("singerVideo.setCaption " + text(name) + " " + num(id));
    }
};
struct SongForm : IGuiSong {
    void confirmQueue() override { note("song.confirmQueue"); }
    void setDownloadProgress(int id, int percent) override {
        note("song.setDownloadProgress " + num(id) + " " + num(percent));
    }
    void addSong(const SongListEntry* e) override {
        note("song.addSong " + std::string(e->idText) + " " + e->songName + " " + e->extra);
    }
    void removeSong(const char* id) override { note("song.removeSong " + text(id)); }
};
struct TipForm : IGuiTip {
    void showTip(const char* target, const char* t, const char* caption, const float& seconds,
                 int flags) override {
        char s[16];
        std::snprintf(s, sizeof s, "%.1f", static_cast<double>(seconds));
        note("tip.showTip " + text(target) + " " + text(t) + " [" + text(caption) + "] " + s + " " + num(flags));
    }
};
// The gift broadcasts of the room as the result list: `entries` records,
// each filled with its index + `fill`; `has` is the form's answer.
struct ResultListSource : IGuiResultListSource {
    bool getResultList(void* buffer, int* count) override {
        if (!buffer) {
            note("resultList.count " + num(*count));
            *count = entries;
            return has;
        }
        note("resultList.copy " + num(*count));
        for (int i = 0; i < *count && i < entries; ++i)
            std::memset(static_cast<uint8_t*>(buffer) + i * kStageResultEntrySize, i + fill,
                        kStageResultEntrySize);
        return true;
    }
    void clearResultList() override { note("resultList.clear"); }
    int entries = 0;
    int fill = 1;
    bool has = false;
};
struct RoomHeader : IGuiRoomHeader {
    void setRoom(int users, int fourth, int id, const char* name) override {
        note("header.setRoom " + num(users) + " " + num(fourth) + " " + num(id) + " " + text(name));
    }
    void setMemberFlag(bool member) override { note("header.setMemberFlag " + flag(member)); }
    void setUserCount(int n) override { note("header.setUserCount " + num(n)); }
};
struct RoomExtra : IGuiRoomExtra {
    void reset(int a, int b) override { note("extra.reset " + num(a) + " " + num(b)); }
};
struct ChatForm : IGuiChat {
    void setLobbyMode(bool on) override { note("chatForm.setLobbyMode " + flag(on)); }
    void setPracticeRoomMode(bool on) override { note("chatForm.setPracticeRoomMode " + flag(on)); }
    void setRoomRow(const CRoomData* row) override { note("chatForm.setRoomRow " + num(row->id)); }
    void addAvServer(const char* a, int n, const char* b) override {
        note("chatForm.addAvServer " + text(a) + " " + num(n) + " " + text(b));
    }
    void removeUser(int id) override { note("chatForm.removeUser " + num(id)); }
    void setNoticeFlag(bool on) override { note("chatForm.setNoticeFlag " + flag(on)); }
    void setOffLineMsgFlag(bool on) override { note("chatForm.setOffLineMsgFlag " + flag(on)); }
    void insertText(const char* t) override { note("chatForm.insertText " + text(t)); }
    void setCrownFacesEnabled(bool on) override { note("chatForm.setCrownFacesEnabled " + flag(on)); }
    void appendLink(int channel, const char*, const char*, const char*, const char*, const char*,
                    const char* link) override {
        note("chatForm.link " + num(channel) + " " + text(link));
    }
};
// A private microphone's video window, and the invitation form.
struct PrivateVideo : IGuiPrivateVideo {
    void setCaption(const char* name, int id) override {
        note("privateVideo.setCaption " + text(name) + " " + num(id));
    }
    void setKickEnabled(bool on) override { note("privateVideo.setKickEnabled " + flag(on)); }
};
struct PrivateInvite : IGuiPrivateInvite {
    void close() override { note("invite.close"); }
    void addUser(const GuiRoomPlayerItem* row) override { note("invite.add " + num(row->userId)); }
    void updateUser(const GuiRoomPlayerItem* row) override { note("invite.update " + num(row->userId)); }
    void removeUser(int id) override { note("invite.remove " + num(id)); }
};
struct SpeakerSetForm : IGuiSpeakerSet {
    void setVoice(bool on) override { note("speakerSet.setVoice " + flag(on)); }
};
struct Setup : IGuiSetup {
    void setAudioSettings(const GuiAudioSettings*) override {}
    void getAudioSettings(GuiAudioSettings*) override {}
    bool getVideoSettings(GuiVideoSettings* page) override {
        std::memset(page, 0, kGuiVideoSettingsSize);
        std::strncpy(reinterpret_cast<char*>(page), device.c_str(), kGuiVideoSettingsSize - 1);
        return false;
    }
    void setVideoSettings(const GuiVideoSettings*, int) override {}
    void setSoftwareMix(int) override {}
    void setDisableStage(bool on) override { note("setup.setDisableStage " + flag(on)); }
    void setOffMic(bool on) override { note("setup.setOffMic " + flag(on)); }
    void setOutOfAvRoom(bool on) override { note("setup.setOutOfAvRoom " + flag(on)); }
    void open(int page, bool guest) override { note("setup.open " + num(page) + " " + flag(guest)); }
    std::string device;
};
struct StampBox : IGuiStampBox {
    void hide() override { note("stamps.hide"); }
    void show() override { note("stamps.show"); }
    void setTarget(int userId) override { note("stamps.setTarget " + num(userId)); }
    void setStampList(const _tShopStampItem* first, int count) override {
        note("stamps.setStampList " + std::string(first ? first->name : "null") + " " + num(count));
    }
};
struct SingerGift : IGuiSingerGift {
    void clear() override { note("singerGift.clear"); }
    void hide() override { note("singerGift.hide"); }
    void resetLayout() override { note("singerGift.resetLayout"); }
    void showGift(const char* picture, int giftId, int count, const char* sender, int senderId,
                  const char* bigPicture) override {
        note("singerGift.showGift " + text(picture) + " " + num(giftId) + " " + num(count) + " " + text(sender) +
             " " + num(senderId) + " " + text(bigPicture));
    }
};
struct GiveGifts : IGuiGiveGifts {
    void clearGoods() override { note("giveGifts.clearGoods"); }
    void hide() override { note("giveGifts.hide"); }
    void setGoodsList(const _tShopGiftItem* first, int count, bool practice, int kind) override {
        note("giveGifts.setGoodsList " + std::string(first ? first->name : "null") + " " + num(count) + " " +
             flag(practice) + " " + num(kind));
    }
    void setCoins(int gold, int silver) override { note("giveGifts.setCoins " + num(gold) + " " + num(silver)); }
    void setFreeGiftCount(int giftId, int count) override {
        note("giveGifts.setFreeGiftCount " + num(giftId) + " " + num(count));
    }
};
struct RoomNotice : IGuiRoomNotice {
    void showMarkup(const char* markup) override { note("notice.showMarkup " + text(markup)); }
};
struct RecentRooms : IGuiRecentEnterRoom {
    void addRoom(int id, const char* name) override { note("recent.addRoom " + num(id) + " " + text(name)); }
    void setRoomName(int id, const char* name) override {
        note("recent.setRoomName " + num(id) + " " + text(name));
    }
    void refresh() override { note("recent.refresh"); }
};
struct PasswordForm : IGuiRoomPswConfirm {
    void show(const char* host, int port, int id, const char* name) override {
        note("password.show " + text(host) + " " + num(port) + " " + num(id) + " " + text(name));
    }
};
struct CreateGreenRoom : IGuiCreateGreenRoom {
    void setOwnerName(const char* name) override { note("create.setOwnerName " + text(name)); }
    void setOwnerLine(const GuiRoomPlayerItem* line) override { note("create.setOwnerLine " + num(line->userId)); }
    void show() override { note("create.show"); }
    void setVipMode(bool on) override { note("create.setVipMode " + flag(on)); }
};
struct NoticeBox : topfakes::Notice {
    void showStatus(const char* t, int a, int b) override {
        note("noticeBox.showStatus " + text(t) + " " + num(a) + " " + num(b));
    }
};
struct FriendForm : topfakes::FriendList {
    void fillFriend(const GuiFriendItem* row) override { note("friends.row " + num(row->userId)); }
    void appendFriend(const GuiFriendItem* row) override { note("friends.row " + num(row->userId)); }
    void insertFriend(int, const GuiFriendItem* row) override { note("friends.row " + num(row->userId)); }
    void setFriendCounts(int online, int total) override {
        note("friends.setFriendCounts " + num(online) + " " + num(total));
    }
    void addBlackRow(const GuiBlackItem* row) override { note("friends.addBlackRow " + num(row->userId)); }
    void removeFriend(int id) override { note("friends.remove " + num(id)); }
    void removeBlackRow(int id) override { note("friends.removeBlackRow " + num(id)); }
};
// The rows a list form shows, by room id.
inline std::string familyNote(const char* op, const GuiFamilyItem* row) {
    return std::string(op) + " " + num(row->familyId) + " " + text(row->name) + " [" + text(row->text2) + "] [" +
           text(row->text3) + "] " + num(row->value5) + " rooms " + num(row->roomCount);
}
struct RoomListForm : IGuiRoomList {
    void updateRoom(const CRoomData* row) override { rows[row->id] = *row; }
    void insertRoom(const CRoomData* row, int) override { rows[row->id] = *row; }
    void showNoMatch(const _tRoomSearchCondition*, const char* const*, int) override {
        note("roomList.showNoMatch");
    }
    void clearRooms() override {
        rows.clear();
        note("roomList.clearRooms");
    }
    void removeRoom(int id) override { rows.erase(id); }
    void refreshRooms() override {}
    void showFamilyRooms(int id) override { note("roomList.showFamilyRooms " + num(id)); }
    void addRoomGroup(int id, const char* name, int enabled, const int32_t* ids, int count) override {
        note("roomList.addRoomGroup " + num(id) + " " + text(name) + " " + num(enabled) + groupIds(ids, count));
    }
    void updateRoomGroup(int id, const char* name, int enabled, const int32_t* ids, int count) override {
        note("roomList.updateRoomGroup " + num(id) + " " + text(name) + " " + num(enabled) + groupIds(ids, count));
    }
    void deleteRoomGroup(int id) override { note("roomList.deleteRoomGroup " + num(id)); }
    void prepareRefresh() override { note("roomList.prepareRefresh"); }
    void updateFamily(const GuiFamilyItem* row) override { note(familyNote("roomList.updateFamily", row)); }
    void updateFamilyPlayerNumber(const GuiFamilyItem* row) override {
        note(familyNote("roomList.updateFamilyPlayerNumber", row));
    }
    void deleteFamily(int id) override { note("roomList.deleteFamily " + num(id)); }
    static std::string groupIds(const int32_t* ids, int count) {
        std::string out = ids ? " [" : " null [";
        for (int i = 0; ids && i < count; ++i)
            out += (i ? "," : "") + num(ids[i]);
        return out + "] " + num(count);
    }
    std::map<int, CRoomData> rows;
    void resort() override { note("roomList.resort"); }
    void lobbyCtrlAction1() override { note("roomList.lobbyCtrlAction1"); }
};
struct GreenRoomListForm : IGuiGreenRoomList {
    void setRoom(const CRoomData* row) override {
        rows[row->id] = *row;
        note("greenList.setRoom " + num(row->id));
    }
    void updateFamily(const GuiFamilyItem* row) override { note(familyNote("greenList.updateFamily", row)); }
    void updateFamilyPlayerNumber(const GuiFamilyItem* row) override {
        note(familyNote("greenList.updateFamilyPlayerNumber", row));
    }
    void deleteFamily(int id) override { note("greenList.deleteFamily " + num(id)); }
    std::map<int, CRoomData> rows;
    void showNoMatch(const _tGreenRoomSearchCondition*, const char* t) override {
        note("greenList.showNoMatch " + text(t));
    }
    void clearRooms() override { note("greenList.clearRooms"); }
    void lobbyCtrlAction2() override { note("greenList.lobbyCtrlAction2"); }
    void removeRoom(int) override {}
};
struct FamilyPanel : IGuiFamilyPanel {
    void showFamily(const GuiFamilyItem* row, int f) override {
        note("family.showFamily " + num(row->familyId) + " " + text(row->name) + " " + num(f) + " rooms " +
             num(row->roomCount));
    }
    void roomListClicked7(int a) override { note("family.roomListClicked7 " + num(a)); }
    void roomListClicked8(int a, int b) override { note("family.roomListClicked8 " + num(a) + " " + num(b)); }
    void roomListClicked9(int a) override { note("family.roomListClicked9 " + num(a)); }
};
struct OffLineForm : IGuiOffLine {
    void show(const char* t) override { note("offline.show " + text(t)); }
    void close() override { note("offline.close"); }
};
struct AddFriendForm : IGuiAddFriendMsg {
    void show(int id, const char* name, const char* t) override {
        note("addFriend.show " + num(id) + " " + text(name) + " [" + text(t) + "]");
    }
};
struct DeleteFriendForm : IGuiDeleteFriendMsg {
    void show(int id, const char* name, const char* t) override {
        note("deleteFriend.show " + num(id) + " " + text(name) + " [" + text(t) + "]");
    }
};
struct RankingForm : IGuiRankingList {
    int onRequest() { return 0; }
    void addGiftEntry(const GuiGiftRankRow* row) override {
        note("ranking.addGiftEntry " + num(row->giftId) + " " + num(row->value3) + " " + num(row->value2) + " [" +
             text(row->picture) + "] " + text(row->name) + " " + text(row->period));
    }
};
struct PhraseForm : IGuiPhrase {
    void open(int id, bool forChat, bool third) override {
        note("phrase.open " + num(id) + " " + flag(forChat) + " " + flag(third));
    }
};
struct SpeakerSendForm : IGuiSpeakerSend {
    void insertFace(const char* a, const char* b, const char* c) override {
        note("speakerSend.insertFace " + text(a) + " " + text(b) + " " + text(c));
    }
    void insertText(const char* t) override { note("speakerSend.insertText " + text(t)); }
    void setFontColour(const char* c) override { note("speakerSend.setFontColour " + text(c)); }
    void setCrownFacesEnabled(bool on) override { note("speakerSend.setCrownFacesEnabled " + flag(on)); }
};
struct RoomManagerForm : IGuiRoomManager {
    void updateUserInfo(const GuiUserInfo*) override {}
    void show() override {}
    void setRoomSettings(const RoomPanelSettings*, const char*) override {}
    void addMemberItem(const RoomMemberRow* row) override { note("roomManager.member " + num(row->userId)); }
    void removeMemberItem(int id) override { note("roomManager.removeMember " + num(id)); }
    void addApplyItem(const RoomUserRow* row) override { note("roomManager.apply " + num(row->userId)); }
    void removeApplyItem(int id) override { note("roomManager.removeApply " + num(id)); }
    void addBlackItem(const RoomUserRow* row) override { note("roomManager.black " + num(row->userId)); }
    void removeBlackItem(int id) override { note("roomManager.removeBlack " + num(id)); }
    void setRoomMessage(const char*, const char*) override {}
    void setRightFlags(const bool*, int) override {}
    void setViewState(int a, int b, int c, int d, int e) override {
        note("roomManager.setViewState " + num(a) + num(b) + num(c) + num(d) + num(e));
    }
    void lockSwitch(int, bool) override {}
    void lockBlackListAdd(bool) override {}
    void setRoomPicture(const char*) override {}
    void enablePage(int, bool) override {}
    void setMyRoomRole1(int) override {}
    void setMyRoomRole2(int) override {}
    void close() override { note("roomManager.close"); }
    void refreshMemberPage(bool on) override { note("roomManager.refreshMemberPage " + flag(on)); }
    void addShareLogRow(const RoomShareLogRow* row) override {
        note("roomManager.addShareLogRow " + num(row->index) + " " + num(row->value) + " " + row->text);
    }
    void clearShareLog() override { note("roomManager.clearShareLog"); }
    void setShareAmount(int amount) override { note("roomManager.setShareAmount " + num(amount)); }
    void setGetShareEnabled(bool on) override { note("roomManager.setGetShareEnabled " + flag(on)); }
    void setMemberCount(int n) override { note("roomManager.setMemberCount " + num(n)); }
    void setMemberRole(int id, int role) override {
        note("roomManager.setMemberRole " + num(id) + " " + num(role));
    }
    void setStatisticsValue(int v) override { note("roomManager.setStatisticsValue " + num(v)); }
    void blackListActionFailed() override { note("roomManager.blackListActionFailed"); }
    void setUploadProgress(float p) override { note("roomManager.setUploadProgress " + num(int(p * 100))); }
    void setRoomPassword(const char* p) override { note("roomManager.setRoomPassword [" + text(p) + "]"); }
};

// The GUI root: the login side's forms of the top-state tests and the room's.
struct RoomGui : topfakes::Gui {
    IGuiFrameBar* getFrameBar() override { return withForms ? &frameBar : nullptr; }
    IGuiFloatingForm* getFloatingForm() override { return withForms ? &floating : nullptr; }
    IGuiLobbyTabs* getLobbyTabs() override { return withForms ? &tabs : nullptr; }
    IGuiMyInfo* getMyInfo() override { return withForms ? &myInfo : nullptr; }
    IGuiUserInfoBar* getUserInfoBar() override { return withForms ? &infoBar : nullptr; }
    IGuiFormGameSeaBet* getFormGameSeaBet() override { return withForms ? &seaBet : nullptr; }
    IDicingView* getDicingView() override { return withForms ? &dice : nullptr; }
    IGuiPlayerList* getPlayerList() override { return withForms ? &playerList : nullptr; }
    IGuiSongSelect* getSongSelect() override { return withForms ? &songSelect : nullptr; }
    IGuiSong* getSongLibrary() override { return withForms ? &songLibrary : nullptr; }
    IGuiReplaySong* getReplaySong() override { return withForms ? &replay : nullptr; }
    void setCoins(int gold, int silver) override { note("gui.setCoins " + num(gold) + " " + num(silver)); }
    IGuiGifts* getGifts() override { return withForms ? &gifts : nullptr; }
    IGuiRoomControl* getRoomControl() override { return withForms ? &control : nullptr; }
    IGuiStage* getStage() override { return withForms ? &stage : nullptr; }
    IGuiMasterVideo* getMasterVideo() override { return withForms ? &hostVideo : nullptr; }
    IGuiPlayerVideo* getPlayerVideo() override { return withForms ? &singerVideo : nullptr; }
    IGuiRoomHeader* getRoomHeader() override { return withForms ? &header : nullptr; }
    IGuiRoomExtra* getRoomExtra() override { return withForms ? &extra : nullptr; }
    IGuiChat* getChat() override { return withForms ? &chat : nullptr; }
    IGuiSpeakerSet* getSpeakerSet() override { return withForms ? &speakerSet : nullptr; }
    IGuiSetup* getSetup() override { return withForms ? &setup : nullptr; }
    IGuiStampBox* getStampBox() override { return withForms ? &stamps : nullptr; }
    IGuiSingerGift* getSingerGift() override { return withForms ? &singerGift : nullptr; }
    IGuiGiveGifts* getGiveGifts() override { return withForms ? &giveGifts : nullptr; }
    IGuiRoomNotice* getRoomNotice() override { return withForms ? &roomNotice : nullptr; }
    IGuiRecentEnterRoom* getRecentEnterRoom() override { return withForms ? &recent : nullptr; }
    IGuiRoomPswConfirm* getRoomPswConfirm() override { return withForms ? &password : nullptr; }
    IGuiCreateGreenRoom* getCreateGreenRoom() override { return withForms ? &create : nullptr; }
    IGuiNoticeForm* getNoticeForm() override { return withForms ? &noticeBox : nullptr; }
    IGuiFriendList* getFriendList() override { return withForms ? &friends : nullptr; }
    IGuiRoomList* getRoomList() override { return withForms ? &roomList : nullptr; }
    IGuiGreenRoomList* getGreenRoomList() override { return withForms ? &greenList : nullptr; }
    IGuiFamilyPanel* getFamilyPanel() override { return withForms ? &family : nullptr; }
    IGuiRoomManager* getRoomManager() override { return withForms ? &roomManager : nullptr; }
    IGuiSong* getSong() override { return withForms ? &songForm : nullptr; }
    IGuiTip* getTip() override { return withForms ? &tip : nullptr; }
    IGuiResultListSource* getResultListSource() override { return withForms ? &resultList : nullptr; }
    void showLyricView(bool on) override { note("gui.showLyricView " + flag(on)); }
    IGuiOffLine* getOffLine() override { return withForms ? &offline : nullptr; }
    IGuiAddFriendMsg* getAddFriendMsg() override { return withForms ? &addFriend : nullptr; }
    IGuiDeleteFriendMsg* getDeleteFriendMsg() override { return withForms ? &deleteFriend : nullptr; }
    IGuiRankingList* getRankingList() override { return withForms ? &ranking : nullptr; }
    IGuiPhrase* getPhrase() override { return withForms ? &phrase : nullptr; }
    IGuiSpeakerSend* getSpeakerSend() override { return withForms ? &speakerSend : nullptr; }
    void setModeSwitch(bool) override {}
    void setActiveSwitch(bool) override {}
    void setUserInfo(const GuiUserInfo*) override {}
    void showWaitBox(GuiWindow, const char* t, const char* caption) override {
        note("gui.showWaitBox " + text(t) + " | " + text(caption));
    }
    void hideWaitBox() override { note("gui.hideWaitBox"); }
    int showMessageBox(GuiWindow, const char* t, const char* caption, int style, int kind, int last) override {
        note("gui.showMessageBox " + text(t) + " | " + text(caption) + " | " + num(style) + " " + num(kind) + " " +
             num(last));
        return 0;
    }
    void beforeLogoutNotice(bool on) override { note("gui.beforeLogoutNotice " + flag(on)); }
    IGuiPrivateInvite* getPrivateInvite() override { return withForms ? &privateInvite : nullptr; }
    IGuiPrivateVideo* openPrivateVideo(int id) override {
        note("gui.openPrivateVideo " + num(id));
        return withForms ? &privateVideo : nullptr;
    }
    void closePrivateVideo(int id) override { note("gui.closePrivateVideo " + num(id)); }
    void closeAllPrivateVideos() override { note("gui.closeAllPrivateVideos"); }
    int showTipBox(GuiWindow, const char* t, const char* caption, int icon, int kind) override {
        note("gui.showTipBox " + text(t) + " | " + text(caption) + " | " + num(icon) + " " + num(kind));
        return 0;
    }
    bool postSysCommand(GuiWindow, int command, intptr_t) override {
        note("gui.postSysCommand " + num(command));
        return true;
    }

    FrameBar frameBar;
    Floating floating;
    Tabs tabs;
    MyInfo myInfo;
    UserInfoBar infoBar;
    SeaBetForm seaBet;
    DiceForm dice;
    PlayerListForm playerList;
    SongSelectForm songSelect;
    SongLibraryForm songLibrary;
    ReplayForm replay;
    Gifts gifts;
    RoomControl control;
    Stage stage;
    MasterVideo hostVideo;
    PlayerVideo singerVideo;
    RoomHeader header;
    RoomExtra extra;
    ChatForm chat;
    SpeakerSetForm speakerSet;
    Setup setup;
    StampBox stamps;
    SingerGift singerGift;
    GiveGifts giveGifts;
    RoomNotice roomNotice;
    RecentRooms recent;
    PasswordForm password;
    CreateGreenRoom create;
    NoticeBox noticeBox;
    FriendForm friends;
    RoomListForm roomList;
    GreenRoomListForm greenList;
    FamilyPanel family;
    RoomManagerForm roomManager;
    PrivateVideo privateVideo;
    PrivateInvite privateInvite;
    SongForm songForm;
    TipForm tip;
    ResultListSource resultList;
    OffLineForm offline;
    AddFriendForm addFriend;
    DeleteFriendForm deleteFriend;
    RankingForm ranking;
    PhraseForm phrase;
    SpeakerSendForm speakerSend;
};

// ---- the network --------------------------------------------------------------------

struct RoomNet : topfakes::Net {
    void loginRoom(const std::string& host, uint16_t port, int32_t id, const std::string& pw) override {
        note("net.loginRoom " + host + " " + num(port) + " " + num(id) + " [" + pw + "]");
    }
    void sendRoomScore(const ::Net::_tNetSingScore* score) override {
        std::string line = "net.sendRoomScore";
        for (int32_t v : score->values)
            line += " " + num(v);
        note(line);
    }
    void createRoom(int32_t, ::Net::_tNetCreateRoomParam r) override {
        note("net.createRoom " + r.name + " [" + r.password + "] " + num(r.value1) + " " + num(r.value2) + " " +
             num(r.value3));
    }
    void getOffLineMsg() override { note("net.getOffLineMsg"); }
    void uploss(uint8_t rate) override { note("net.uploss " + num(static_cast<int8_t>(rate))); }
    void giveupMicOrder() override { note("net.giveupMicOrder"); }
    void applyGetVjMic(int32_t value, int32_t answer) override {
        note("net.applyGetVjMic " + num(value) + " " + num(answer));
    }
    void replyInviteJoinRoom(int32_t inviter, ::Net::InviteAnswer answer) override {
        note("net.replyInviteJoinRoom " + num(inviter) + " " + num(static_cast<int32_t>(answer)));
    }
    void setRoomPlayerPermissions(int32_t room, int32_t user, int32_t role) override {
        note("net.setRoomPlayerPermissions " + num(room) + " " + num(user) + " " + num(role));
    }
    void getPlayerInfo(int32_t id) override { note("net.getPlayerInfo " + num(id)); }
    void getBagInfo(int32_t id) override { note("net.getBagInfo " + num(id)); }
    void useBagItem(int32_t id) override { note("net.useBagItem " + num(id)); }
    void sendGameHandle(int32_t id, const uint8_t* bytes, int32_t length) override {
        note("net.sendGameHandle " + num(id) + " " + std::string(reinterpret_cast<const char*>(bytes), length));
    }
    void setDiceNum(int32_t count) override { note("net.setDiceNum " + num(count)); }
    void diceStart() override { note("net.diceStart"); }
    void diceOpen() override { note("net.diceOpen"); }
    void sendFlower(int32_t id, int32_t count) override { note("net.sendFlower " + num(id) + " " + num(count)); }
    void sendFireworks(int32_t id, int32_t count, int32_t to) override {
        note("net.sendFireworks " + num(id) + " " + num(count) + " " + num(to));
    }
    void sendFreeFlower(int32_t id, int32_t count, int32_t to) override {
        note("net.sendFreeFlower " + num(id) + " " + num(count) + " " + num(to));
    }
    void getGiftRecv(int32_t id) override { note("net.getGiftRecv " + num(id)); }
    void getGiftSend(int32_t id) override { note("net.getGiftSend " + num(id)); }
    void changeNickname(int32_t id, std::string name) override {
        note("net.changeNickname " + num(id) + " " + name);
    }
    void changeAvatar(int32_t id, const std::string& path) override {
        note("net.changeAvatar " + num(id) + " " + path);
    }
    void changeUserDefaultHideInfo(uint8_t hidden) override {
        note("net.changeUserDefaultHideInfo " + num(hidden));
    }
    // The room's people.
    void applyRoomMember(int32_t user, int32_t room) override {
        note("net.applyRoomMember " + num(user) + " " + num(room));
    }
    void getRoomMemberList() override { note("net.getRoomMemberList"); }
    void getRoomMemberApplyList() override { note("net.getRoomMemberApplyList"); }
    void setRoomMsg(const std::string& a, const std::string& b) override { note("net.setRoomMsg " + a + " " + b); }
    void sendRoomTmpMsg(const std::string& t) override { note("net.sendRoomTmpMsg " + t); }
    void deleteRoomBlackListItem(int32_t id) override { note("net.deleteRoomBlackListItem " + num(id)); }
    void getRoomBlackList() override { note("net.getRoomBlackList"); }
    void getRoomPanelInfo() override { note("net.getRoomPanelInfo"); }
    void sendPcData(const std::string& t) override { note("net.sendPcData " + t); }
    // The host and private microphones.
    void getVjMic() override { note("net.getVjMic"); }
    void kickPrivateVjMic(int32_t id) override { note("net.kickPrivateVjMic " + num(id)); }
    void closePrivateVjMic() override { note("net.closePrivateVjMic"); }
    void lookonPrivateVjMic(int32_t id) override { note("net.lookonPrivateVjMic " + num(id)); }
    void replyLookonPrivateVjMic(int32_t id, int32_t answer) override {
        note("net.replyLookonPrivateVjMic " + num(id) + " " + num(answer));
    }
    void exitPrivateVjMic(int32_t id) override { note("net.exitPrivateVjMic " + num(id)); }
    void inviteToPrivateVjMic(const std::vector<int32_t>& ids) override {
        std::string line = "net.inviteToPrivateVjMic";
        for (int32_t id : ids)
            line += " " + num(id);
        note(line);
    }
    void replyInviteToPrivateVjMic(int32_t id, int32_t answer) override {
        note("net.replyInviteToPrivateVjMic " + num(id) + " " + num(answer));
    }
    void giveupVjMic() override { note("net.giveupVjMic"); }
    void kickVjMic() override { note("net.kickVjMic"); }
    void sendSongRemnantsTime(int32_t seconds) override { note("net.sendSongRemnantsTime " + num(seconds)); }
    // The lobby's data.
    void addFriend(int32_t id, int32_t v) override { note("net.addFriend " + num(id) + " " + num(v)); }
    void replyAddFriend(int32_t id, int32_t code) override {
        note("net.replyAddFriend " + num(id) + " " + num(code));
    }
    void deleteFriend(int32_t id) override { note("net.deleteFriend " + num(id)); }
    void deleteBlack(int32_t id) override { note("net.deleteBlack " + num(id)); }
    void changeUserHideInfo(uint8_t hidden) override { note("net.changeUserHideInfo " + num(hidden)); }
    void getSongInfoList() override { note("net.getSongInfoList"); }
    void getMicOrder(const ::Net::_tNetSongInfo& song) override {
        note("net.getMicOrder " + num(song.songId) + " " + num(song.extra1) + " " + num(song.songType) + " " +
             song.songName);
    }
    void kickMicOrder(int32_t user) override { note("net.kickMicOrder " + num(user)); }
    void singerScores(int32_t song, const std::vector<int16_t>& scores) override {
        std::string line = "net.singerScores " + num(song);
        for (int16_t v : scores)
            line += " " + num(v);
        note(line);
    }
};

// My record and the rooms the plug-in knows.
struct NetData : ::Net::INetGameInfo {
    ::Net::_tNetRoomInfo* getMyRoomInfo() override { return &myRoom; }
    void getRoomList(std::vector<::Net::_tNetRoomInfo>&) override {}
    ::Net::_tNetRoomInfo* getRoomInfo(int32_t id) override {
        auto it = rooms.find(id);
        return it == rooms.end() ? nullptr : &it->second;
    }
    ::Net::_tNetPlayerInfo* getMyPlayerInfo() override { return &me; }
    ::Net::_tNetPlayerInfo* getMicPlayerInfo() override { return &vj; }
    ::Net::_tNetPlayerInfo* getPlayerInfo(int32_t id) override {
        auto it = players.find(id);
        return it == players.end() ? nullptr : &it->second;
    }
    void getRoomStaffList(std::vector<::Net::_tNetPlayerInfo>& out) override { out = staff; }
    uint8_t getMyFlag() override { return myFlag; }
    ::Net::_tNetLobbyInfo* getLobbyInfo() override { return &lobby; }
    ::Net::_tNetLobbyInfo lobby;
    bool isPlayerInRoom(int32_t id) override { return inRoom.count(id) != 0; }

    ::Net::_tNetPlayerInfo me;
    ::Net::_tNetPlayerInfo vj;
    ::Net::_tNetRoomInfo myRoom;
    std::map<int32_t, ::Net::_tNetRoomInfo> rooms;
    std::map<int32_t, ::Net::_tNetPlayerInfo> players;
    std::vector<::Net::_tNetPlayerInfo> staff;  // the room's staff, as the rights checks ask for it
    std::set<int32_t> inRoom;
    uint8_t myFlag = 0xFE;  // -2 as the signed flag
};

struct RoomGiftfx : CGiftfx {
    void addUserInfoAddWealthAndSinger(const GiftRecord&, const ::Net::_tNetPlayerInfo&,
                                       const ::Net::_tNetPlayerInfo&, int, const GiftTexts&) override {}
    void queueGiftfxFirst(const GiftRecord&, const GiftTexts&) override {}
    void queueGiftfxSecond(const GiftRecord&, const GiftTexts&) override {}
    void queueGiftfxSingle(const GiftRecord&, const GiftTexts&) override {}
    void queueGiftfxFirstForCode(const GiftRecord&, const GiftTexts&) override {}
    void queueGiftfxSecondForCode(const GiftRecord&, const GiftTexts&) override {}
    void queueGiftfxSingleForCode(const GiftRecord&, const GiftTexts&) override {}
    void processPendingGifts(uint32_t ms) override { note("giftfx.processPendingGifts " + num(int(ms))); }
    void clearGiftQueue() override { note("giftfx.clearGiftQueue"); }
    void beginRoomLogin() override { note("giftfx.beginRoomLogin"); }
    void enterRoom() override { note("giftfx.enterRoom"); }
    void leaveRoom() override { note("giftfx.leaveRoom"); }
    void queueShowFacebook(int32_t id, const std::string& time, int mode, int32_t sender, int32_t receiver,
                           int32_t total, const std::string& label) override {
        effect("1", id, time, mode, sender, receiver, total, label);
    }
    void queueShowFacebook2(int32_t id, const std::string& time, int mode, int32_t sender, int32_t receiver,
                            int32_t total, const std::string& label) override {
        effect("2", id, time, mode, sender, receiver, total, label);
    }
    void queueShowFacebook3(int32_t id, const std::string& time, int mode, int32_t sender, int32_t receiver,
                            int32_t total, const std::string& label) override {
        effect("3", id, time, mode, sender, receiver, total, label);
    }
    static void effect(const char* which, int32_t id, const std::string& time, int mode, int32_t sender,
                       int32_t receiver, int32_t total, const std::string& label) {
        note(std::string("giftfx.queueShowFacebook") + which + " " + num(id) + " " + time + " " + num(mode) + " " +
             num(sender) + " " + num(receiver) + " " + num(total) + " " + label);
    }
    void playGiftfx(const std::vector<::Net::_tNetFlowerInfo>& g, bool show) override { play("1", g, show); }
    void playGiftfx2(const std::vector<::Net::_tNetFlowerInfo>& g, bool show) override { play("2", g, show); }
    void playGiftfx3(const std::vector<::Net::_tNetFlowerInfo>& g, bool show) override { play("3", g, show); }
    static void play(const char* which, const std::vector<::Net::_tNetFlowerInfo>& g, bool show) {
        note(std::string("giftfx.play") + which + " " + num(static_cast<int>(g.size())) + " " + flag(show));
    }
};

// The recording download-manager library's counters.
struct FakeFetchkit {
    FakeFetchkit() { library.open(CDownloadMgrBinding::libraryName()); }
    int references() { return call("fakeFetchkitReferences"); }
    int creates() { return call("fakeFetchkitCreates"); }
    int tasks() { return call("fakeFetchkitTasks"); }
    std::string lastUrl() { return textOf("fakeFetchkitLastUrl"); }
    std::string lastBody() { return textOf("fakeFetchkitLastBody"); }
    std::string textOf(const char* name) {
        auto fn = library.function<const char* (*)()>(name);
        return fn ? fn() : "";
    }
    int call(const char* name) {
        auto fn = library.function<int (*)()>(name);
        return fn ? fn() : -1;
    }
    plat::Library library;
};

// A room's A/V configuration with the root's attributes and the host
// microphone's video width.
inline std::string avConfigText(const std::string& attrs, int vjWidth = 160) {
    return "<cfg " + attrs + "><v><t>1</t><w>320</w><h>240</h></v><vjv><w>" + std::to_string(vjWidth) +
           "</w><h>120</h></vjv><pv><w>176</w><h>144</h></pv>"
           "<a><t>2</t><s>22050</s><c>1</c><bs>16</bs><r>32000</r><b>3</b><bt>500</bt></a></cfg>";
}
// The video-size record (0x66) of a channel as the host receives it.
inline std::vector<uint8_t> videoSizeBytes(int32_t channel, int32_t width, int32_t height) {
    std::vector<uint8_t> b(80 + sizeof(void*), 0);
    b[8] = static_cast<uint8_t>(channel);
    b[64] = static_cast<uint8_t>(width & 0xFF);
    b[65] = static_cast<uint8_t>(width >> 8);
    b[68] = static_cast<uint8_t>(height & 0xFF);
    b[69] = static_cast<uint8_t>(height >> 8);
    return b;
}

constexpr int32_t kMe = 700001;
constexpr int32_t kHost = 700009;

// ---- the fixture --------------------------------------------------------------------

class RoomFixture : public topfakes::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Each test is a run of its own: the room's first load of the
        // settings applies the effect file's reverb.
        CGameSetting::setFirstLoadOfRun(true);
        g_nAutoEnterRoomId = 0;
        g_bLeaveRoomAfterMic = false;
        g_bLeaveGreenRoomAfterMic = false;
        g_bPracticeRoom = false;
        justLoggedIn = false;
        gameServiceFactory().giftfx = [](IGuiApplication*, CGameInfo*, ::Net::INet*, IChat*, IShop*, IChatSet*) {
            return std::make_unique<RoomGiftfx>();
        };
        app()->commandLine = "Lumeno";
        app()->gui = &gui;
        app()->net = &net;
        app()->config.PreventIndulge = "http://indulge.example/verify";
        start();
        installServices();
        data.me.playerIdx = kMe;
        data.me.nickName = "Singer";
        data.me.age = 1;
        data.me.vipLevel = 2;
        data.me.isVip = 1;
        data.players[kHost].playerIdx = kHost;
        data.players[kHost].nickName = "Owner";
        hostlink::clearPosted();
        take();
    }
    void TearDown() override {
        g_nAutoEnterRoomId = 0;
        g_bLeaveRoomAfterMic = false;
        g_bLeaveGreenRoomAfterMic = false;
        g_bPracticeRoom = false;
        GameFixture::TearDown();
    }

    // The machine quit and built again, with the fixture's services.
    void restart() {
        (*game)->eventMainQuit();
        delete game;
        game = nullptr;
        start();
        installServices();
    }
    void installServices() {
        box()->gui = &gui;
        box()->net = &net;
        box()->update = &update;
        box()->gameInfo->netGameInfo = &data;
        box()->av = av = new topfakes::Av;
    }

    CStateGameNew* state() { return game->state(); }
    template <class S>
    S* stateAs() {
        return dynamic_cast<S*>(state());
    }
    // The lobby, reached by a lobby login from the lobby list.
    void toLobby() {
        (*game)->eventNetOnLogin(0, "");
        ASSERT_EQ(current(), "CStateLobbyListNew");
        ::Net::_tNetLobbyInfo lobby;
        lobby.lobbyIdx = 11;
        (*game)->eventNetOnLoginLobby(0, "", lobby, data.me);
        ASSERT_EQ(current(), "CStateLobbyNew");
        take();
        hostlink::clearPosted();
    }
    // A room record of the kind, with two A/V servers, as the login answer
    // gives it (the host microphone's holder comes with it).
    static ::Net::_tNetRoomInfo roomOf(int32_t id, int32_t kind) {
        ::Net::_tNetRoomInfo r;
        r.roomIdx = id;
        r.roomType = static_cast<::Net::RoomType>(kind);
        r.masterIdx = kHost;
        r.roomName = "Room" + std::to_string(id);
        r.roomAddress = "10.0.0.9";
        r.roomPort = 9200;
        r.userCount = 5;
        r.counter2 = 3;
        r.counter3 = 4;
        r.counter4 = 9;
        r.avServers = {{"10.1.2.3", 7000}, {"10.1.2", 7001}};
        return r;
    }
    // Into a room of the kind, through the room-login answer from the lobby.
    void toRoom(int32_t id, int32_t kind, const ::Net::_tNetPlayerInfo& holder = ::Net::_tNetPlayerInfo()) {
        toLobby();
        const ::Net::_tNetRoomInfo room = roomOf(id, kind);
        data.rooms[id] = room;
        data.myRoom = room;
        (*game)->eventNetOnLoginRoom(0, 0, "", room, holder);
        take();
        hostlink::clearPosted();
    }
    static bool has(const Trace& t, const std::string& line) {
        return std::find(t.begin(), t.end(), line) != t.end();
    }
    // The lines of `t` that start with one of the prefixes, in order.
    static Trace only(const Trace& t, const std::vector<std::string>& prefixes) {
        Trace out;
        for (const std::string& line : t)
            for (const std::string& p : prefixes)
                if (line.compare(0, p.size(), p) == 0) {
                    out.push_back(line);
                    break;
                }
        return out;
    }

    TraceLog traceLog;
    RoomGui gui;
    RoomNet net;
    NetData data;
    topfakes::Update update;
    topfakes::Av* av = nullptr;
};

}  // namespace roomtest
