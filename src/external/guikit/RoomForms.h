// The room's forms of the headless GUI: the recent rooms,
// the host and singer videos, the stage, the room header and its panels,
// the password and practice-room forms, the gift shop, the stamps, the
// singer's gifts, the room notice and the family panel. Each keeps what it
// shows in the Screen under its own name ("stage.roommode", "roomheader").
#pragma once

#include "Forms.h"
#include "Screen.h"
#include "VideoShots.h"
#include "guikit/Guikit.h"

#include <string>
#include <vector>

namespace guikit {

// A flag as the Screen shows it.
inline const char* flagText(bool on) { return on ? "1" : "0"; }

// "recentrooms.<id>" in the order entered; "recentrooms.named.<id>" for the
// names the panel asked for.
class RecentRoomsForm : public IGuiRecentEnterRoom {
public:
    explicit RecentRoomsForm(Screen& s) : screen_(s), rows_(s, "recentrooms") {}
    void addRoom(int roomId, const char* name) override { rows_.place(roomId, toUtf8(name ? name : "")); }
    void setRoomName(int roomId, const char* name) override {
        screen_.set("recentrooms.named." + std::to_string(roomId), toUtf8(name ? name : ""));
    }

private:
    Screen& screen_;
    RowList rows_;
};

// A video window: "<name>.layout", "<name>.caption" ("name (id)", empty when
// cleared) and "<name>.buttons" (down microphone and buttons 3 to 5, 1 on).
class VideoWindowState {
public:
    VideoWindowState(Screen& s, std::string name) : screen_(s), name_(std::move(name)) {}
    void layout(const char* which) { screen_.set(name_ + ".layout", which); }
    void caption(const char* name, int userId);
    void button(int index, bool on);

private:
    Screen& screen_;
    std::string name_;
    std::string buttons_ = "0000";
};

// The texts of a turn's frames and buttons.
std::string digits(std::initializer_list<int> values);
std::string frameText(const GuiBitmapHeader* header, int count);
// A stage-info record's song and singer.
std::string stageInfoText(const StageSongInfoRecord* record);

// A window's video under its name: "<name>.mute", ".video" ("on force"),
// ".frame" ("width x height, count"), ".grade" and ".shot" (VideoShots.h).
// `Form` is the window's interface (an IGuiVideoWindow).
template <class Form>
class VideoWindowForm : public Form {
public:
    VideoWindowForm(Screen& s, const std::string& name) : screen_(s), name_(name), shots_(s, name) {}
    void setMuteState(int state) override { screen_.set(name_ + ".mute", std::to_string(state)); }
    void setVideoState(bool on, int force) override {
        video_ = on;
        screen_.set(name_ + ".video", std::string(flagText(on)) + " " + std::to_string(force));
    }
    bool isVideoOpen() override { return video_; }
    void resetVideo() override {
        screen_.erase(name_ + ".frame");
        frames_ = 0;
    }
    void drawFrame(const void* pixels, const GuiBitmapHeader* h, const int32_t*, int) override {
        screen_.set(name_ + ".frame", frameText(h, ++frames_));
        shots_.take(pixels, h);
    }
    void showGradeValue(int value) override { screen_.set(name_ + ".grade", std::to_string(value)); }

protected:
    Screen& screen_;

private:
    std::string name_;
    VideoShots shots_;
    bool video_ = false;
    int frames_ = 0;
};

class MasterVideoForm : public VideoWindowForm<IGuiMasterVideo> {
public:
    explicit MasterVideoForm(Screen& s) : VideoWindowForm(s, "hostvideo"), window_(s, "hostvideo") {}
    void reset() override { window_.layout("reset"); }
    void showPracticeLayout() override { window_.layout("practice"); }
    void showHundredSeatLayout() override { window_.layout("hundred"); }
    void setCaption(const char* name, int userId) override { window_.caption(name, userId); }
    void enableDownMic(bool on) override { window_.button(0, on); }
    void enableButton3(bool on) override { window_.button(1, on); }
    void enableButton4(bool on) override { window_.button(2, on); }
    void enableButton5(bool on) override { window_.button(3, on); }
    void setNetQuality(int userId, int qualityClass, const char* text) override {
        screen_.set("hostvideo.netquality", std::to_string(userId) + " " + std::to_string(qualityClass) + " | " +
                                                toUtf8(text ? text : ""));
    }
    // A turn's video: "hostvideo.buttonstates" (six digits) and the
    // window's video (VideoWindowForm).
    void setButtonStates(int b1, int b2, int b3, int b4, int b5, int b6) override {
        screen_.set("hostvideo.buttonstates", digits({b1, b2, b3, b4, b5, b6}));
    }

private:
    VideoWindowState window_;
};

// A private microphone's video window, one per holder the user watches (or
// his own): "privatevideo.<id>.caption" ("name (id)") and its video
// (VideoWindowForm); "privatevideo.<id>.buttons" holds its close (kick)
// button first.
class PrivateVideoForm : public VideoWindowForm<IGuiPrivateVideo> {
public:
    PrivateVideoForm(Screen& s, const std::string& name) : VideoWindowForm(s, name), window_(s, name) {}
    void setCaption(const char* name, int userId) override { window_.caption(name, userId); }
    void setKickEnabled(bool on) override { window_.button(0, on); }

private:
    VideoWindowState window_;
};

// "singervideo.singer" ("name (id)", gone for nobody), "singervideo.view"
// (closed), "singervideo.buttonstates" (six digits).
class PlayerVideoForm : public VideoWindowForm<IGuiPlayerVideo> {
public:
    explicit PlayerVideoForm(Screen& s) : VideoWindowForm(s, "singervideo"), window_(s, "singervideo") {}
    void reset() override { window_.layout("reset"); }
    void showPracticeLayout() override { window_.layout("practice"); }
    void setSinger(const char* nickName, int userId) override;
    void closeVideoView() override { screen_.set("singervideo.view", "closed"); }
    void setButtonStates(int b1, int b2, int b3, int b4, int b5, int b6) override;
    // A turn's video as on the host window (VideoWindowForm) and the
    // singer's network statistics ("singervideo.netstatistics": "kind |
    // text").
    void clearSinger() override { screen_.erase("singervideo.singer"); }
    void showNetStatistics(int kind, const char* text) override {
        screen_.set("singervideo.netstatistics", std::to_string(kind) + " | " + toUtf8(text ? text : ""));
    }

private:
    VideoWindowState window_;
};

// "stage.inmicorder", "stage.avservers" ("flag | a.b.c.d ... | current"),
// "stage.song" (cleared), "stage.buttons" (reset), "stage.roommode",
// "stage.micremain" (seconds), "stage.score" ("song | name | total
// l5 l4 l3 l2 l1 | r1 r2 | mine", its total also as "stage.total"),
// "stage.resultlist" (its count); a cleared
// stage shows neither score nor list; "stage.giftmsg" (the last gift line's
// markup, UTF-8).
class StageForm : public IGuiStage {
    int micRemain_ = 0;

public:
    explicit StageForm(Screen& s) : screen_(s) {}
    void setInMicOrder(bool on) override { screen_.set("stage.inmicorder", flagText(on)); }
    void setAvServerList(int myFlag, const int32_t* addresses, int count, int current) override;
    void clearSong() override { screen_.set("stage.song", "cleared"); }
    void resetButtons() override { screen_.set("stage.buttons", "reset"); }
    void setRoomMode(bool on) override { screen_.set("stage.roommode", flagText(on)); }
    void selectAvServer(int index) override { screen_.set("stage.avserver", std::to_string(index)); }
    // A script or a test sets what the form counts down.
    void setMicRemainTime(int seconds) override {
        micRemain_ = seconds;
        screen_.set("stage.micremain", std::to_string(seconds));
    }
    int getMicRemainTime() override { return micRemain_; }
    void clearStage() override;
    void showScore(const StageScoreRecord* record, bool mine) override;
    void showResultList(const void* records, int count) override;
    void showGiftMsg(const char* markup) override { screen_.set("stage.giftmsg", toUtf8(markup ? markup : "")); }
    // A turn: "stage.displaymode" ("layout free"), "stage.remaining"
    // ("mm:ss"), "stage.credits" ("song | singer"), "stage.info" ("song |
    // singer"), "stage.singermute", "stage.singermutemark", "stage.origin".
    void setDisplayMode(int layout, bool freeSinging) override {
        screen_.set("stage.displaymode", std::to_string(layout) + " " + std::string(flagText(freeSinging)));
    }
    void setRemainingTime(const char* text, int) override {
        screen_.set("stage.remaining", toUtf8(text ? text : ""));
    }
    void setSongCredits(const char* song, const char* singer, const char*, const char*) override {
        screen_.set("stage.credits", toUtf8(song ? song : "") + " | " + toUtf8(singer ? singer : ""));
    }
    void setStageInfo(const StageSongInfoRecord* record) override;
    void setSingerMuteState(int state) override { screen_.set("stage.singermute", std::to_string(state)); }
    void setSingerMuteMark(bool on) override { screen_.set("stage.singermutemark", flagText(on)); }
    void setOriginState(int state) override { screen_.set("stage.origin", std::to_string(state)); }
    // "stage.lyric" ("index | text") and "stage.sentence" ("index | grade g
    // | score s | lyric l").
    void showLyricLine(int sentence, const char* text) override;
    void showSentenceGrade(int sentence, int grade, float score, float lyricScore) override;

private:
    Screen& screen_;
};

// "songinfo" ("song | singer" of the turn on the stage).
class SongInfoViewForm : public IGuiSongInfoView {
public:
    explicit SongInfoViewForm(Screen& s) : screen_(s) {}
    void setStageInfo(const StageSongInfoRecord* record) override;

private:
    Screen& screen_;
};

// "tip" ("target | text | seconds").
class TipForm : public IGuiTip {
public:
    explicit TipForm(Screen& s) : screen_(s) {}
    void showTip(const char* target, const char* text, const char* caption, const float& seconds,
                 int flags) override;

private:
    Screen& screen_;
};

// "songs" (the id texts listed, in order), "songs.progress.<id>" (percent),
// "songs.confirmed" (how many queue requests passed the file checks).
class SongForm : public IGuiSong {
public:
    explicit SongForm(Screen& s) : screen_(s) {}
    void confirmQueue() override { screen_.set("songs.confirmed", std::to_string(++confirmed_)); }
    void setDownloadProgress(int songId, int percent) override {
        screen_.set("songs.progress." + std::to_string(songId), std::to_string(percent));
    }
    void addSong(const SongListEntry* entry) override;
    void removeSong(const char* idText) override;

private:
    void show();

    Screen& screen_;
    std::vector<std::string> ids_;
    int confirmed_ = 0;
};

// The room's gift broadcasts the result list is made of: none in the
// headless GUI, so a free-singing turn shows an empty list.
class ResultListSourceForm : public IGuiResultListSource {
public:
    bool getResultList(void*, int* count) override {
        if (count)
            *count = 0;
        return false;
    }
};

// "roomheader" ("name (id) users/fourth"), "roomheader.member".
class RoomHeaderForm : public IGuiRoomHeader {
public:
    explicit RoomHeaderForm(Screen& s) : screen_(s) {}
    void setRoom(int users, int fourthCounter, int roomId, const char* name) override;
    void setMemberFlag(bool member) override { screen_.set("roomheader.member", flagText(member)); }
    void setUserCount(int count) override { screen_.set("roomheader.users", std::to_string(count)); }

private:
    Screen& screen_;
};

class RoomExtraForm : public IGuiRoomExtra {
public:
    explicit RoomExtraForm(Screen& s) : screen_(s) {}
    void reset(int a, int b) override { screen_.set("roomextra", std::to_string(a) + "," + std::to_string(b)); }

private:
    Screen& screen_;
};

// "singergift": "shown", or "hidden" once cleared and hidden.
class SingerGiftForm : public IGuiSingerGift {
public:
    explicit SingerGiftForm(Screen& s) : screen_(s) {}
    void clear() override { screen_.set("singergift.gifts", "0"); }
    void hide() override { screen_.set("singergift", "hidden"); }
    void resetLayout() override { screen_.set("singergift.layout", "reset"); }

private:
    Screen& screen_;
};

class RoomNoticeForm : public IGuiRoomNotice {
public:
    explicit RoomNoticeForm(Screen& s) : screen_(s) {}
    void showMarkup(const char* markup) override { screen_.set("roomnotice", toUtf8(markup ? markup : "")); }

private:
    Screen& screen_;
};

// "familypanel" ("name (id)") and "familypanel.flag".
class FamilyPanelForm : public IGuiFamilyPanel {
public:
    explicit FamilyPanelForm(Screen& s) : screen_(s) {}
    void showFamily(const GuiFamilyItem* row, int flag) override;
    // "familypanel.vip": the family rooms' VIP page open (1) or not (0).
    void setVipMode(bool on) override { screen_.set("familypanel.vip", on ? "1" : "0"); }

private:
    Screen& screen_;
};

// "roompassword" while asked: "name (id) at host:port".
class RoomPswConfirmForm : public IGuiRoomPswConfirm {
public:
    explicit RoomPswConfirmForm(Screen& s) : screen_(s) {}
    void show(const char* host, int port, int roomId, const char* roomName) override;

private:
    Screen& screen_;
};

// "creategreenroom" once shown, with ".owner" and ".vip".
class CreateGreenRoomForm : public IGuiCreateGreenRoom {
public:
    explicit CreateGreenRoomForm(Screen& s) : screen_(s) {}
    void setOwnerName(const char* name) override {
        screen_.set("creategreenroom.owner", toUtf8(name ? name : ""));
    }
    void setOwnerLine(const GuiRoomPlayerItem* line) override;
    void show() override { screen_.set("creategreenroom", "open"); }
    void setVipMode(bool on) override { screen_.set("creategreenroom.vip", flagText(on)); }

private:
    Screen& screen_;
};

// The shop's give-gifts form: "givegifts" is "hidden" once its goods were
// cleared and it was hidden; each catalogue it was given as
// "givegifts.gifts", ".props" or ".luxuries" ("id name price picture" of
// each record, joined by "; "; the picture's file name, "-" while it is not
// there) and ".count.<catalogue>"; the balances as "givegifts.coins".
class GiveGiftsForm : public IGuiGiveGifts {
public:
    explicit GiveGiftsForm(Screen& s) : screen_(s) {}
    void clearGoods() override { screen_.set("givegifts.goods", "0"); }
    void hide() override { screen_.set("givegifts", "hidden"); }
    void setGoodsList(const _tShopGiftItem* first, int count, bool practiceRoom, int kind) override;
    // The free gift and how many the user may give: "givegifts.free" =
    // "giftId count".
    void setFreeGiftCount(int giftId, int count) override {
        screen_.set("givegifts.free", std::to_string(giftId) + " " + std::to_string(count));
    }
    void setCoins(int gold, int silver) override {
        screen_.set("givegifts.coins", std::to_string(gold) + "," + std::to_string(silver));
    }

private:
    Screen& screen_;
};

class SpeakerSetForm : public IGuiSpeakerSet {
public:
    explicit SpeakerSetForm(Screen& s) : screen_(s) {}
    void setVoice(bool on) override { screen_.set("speakerset.voice", flagText(on)); }

private:
    Screen& screen_;
};

class StampBoxForm : public IGuiStampBox {
public:
    explicit StampBoxForm(Screen& s) : screen_(s) {}
    void hide() override { screen_.set("stampbox", "hidden"); }
    // "stampbox.picture.<id>" = the file.
    void setItemPicture(int id, const char* path) override { showItemPicture(screen_, "stampbox", id, path); }

private:
    Screen& screen_;
};

// The gift panel: "giftpanel.picture.<id>" = the file.
// The context menu: "menu.kind" (list, button or video), "menu.code" (the
// display code or the video's user id), "menu.rows" ("id caption" joined by
// "; ", UTF-8) and "menu.count". A click goes to form 14's listener and
// closes the menu (its items are no longer shown).
class MenuForm : public IGuiMenu {
public:
    explicit MenuForm(Screen& s) : screen_(s) {}
    void showMenu(const _tGuiMenuRow* rows, int count, int code) override { show("list", rows, count, code); }
    void showButtonMenu(const _tGuiMenuRow* rows, int count) override { show("button", rows, count, 0); }
    void showVideoMenu(const _tGuiMenuRow* rows, int count, int userId) override {
        show("video", rows, count, userId);
    }
    const std::vector<int>& ids() const { return ids_; }
    // The id of the open menu's row with that caption (UTF-8); -1 for none.
    int idOf(const std::string& caption) const;
    void close();

private:
    void show(const char* kind, const _tGuiMenuRow* rows, int count, int code);
    Screen& screen_;
    std::vector<int> ids_;
    std::vector<std::string> captions_;
};

// "deletefriend": "id nickname" of the friend asked about.
class DeleteFriendMsgForm : public IGuiDeleteFriendMsg {
public:
    explicit DeleteFriendMsgForm(Screen& s) : screen_(s) {}
    void show(int userId, const char* nickname, const char* text) override;

private:
    Screen& screen_;
};

// "addfriend": "id nickname" of the user whose friend request is shown.
class AddFriendMsgForm : public IGuiAddFriendMsg {
public:
    explicit AddFriendMsgForm(Screen& s) : screen_(s) {}
    void show(int userId, const char* nickname, const char* text) override;

private:
    Screen& screen_;
};

class GiftPanelForm : public IGuiGiftPanel {
public:
    explicit GiftPanelForm(Screen& s) : screen_(s) {}
    void setItemPicture(int id, const char* path) override { showItemPicture(screen_, "giftpanel", id, path); }
    // "giftpanel.receiver"
    void setReceiver(int userId) override { screen_.set("giftpanel.receiver", std::to_string(userId)); }

private:
    Screen& screen_;
};

// The ranking list: "rankinglist.picture.<id>" = the file.
class RankingListForm : public IGuiRankingList {
public:
    explicit RankingListForm(Screen& s) : screen_(s) {}
    void setItemPicture(int id, const char* path) override { showItemPicture(screen_, "rankinglist", id, path); }

private:
    Screen& screen_;
};

}  // namespace guikit
