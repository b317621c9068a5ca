// The forms of the headless GUI and the user actions a script can perform on
// the listeners the program registered.
//
// A form keeps what it shows in the Screen under keys that start with its
// name ("login.status", "lobbylist.3"). Adding a form: a class implementing
// its interface that writes to the Screen, a getter in GuiApp, and, when the
// form has a listener, its operations in Actions (ListenerOps.cpp takes any
// operation by its member pointer; Forms.cpp has those that show results).
#pragma once

#include "Screen.h"
#include "guikit/Guikit.h"

#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace guikit {

using Args = std::vector<std::string>;  // as the script typed them (UTF-8)

class LoginForm : public IGuiLogin {
public:
    explicit LoginForm(Screen& s) : screen_(s) {}
    void setVersionState(int32_t state) override;
    void showFailure(const char* text, int flag) override;
    void setStatusText(const char* text) override;
    void showNotice(const char* text) override;
    void applyFrameFlag() override;

private:
    Screen& screen_;
};

class LobbyListForm : public IGuiLobbyList {
public:
    explicit LobbyListForm(Screen& s) : screen_(s) {}
    void addItem(const GuiLobbyItem* item) override;
    void updateItem(const GuiLobbyItem* item) override;
    void deleteItem(int32_t lobbyId) override;
    void clearLobbies() override;
    void setListEnabled(bool enabled) override;
    void setButtonsEnabled(bool enabled) override;

private:
    void showCount();
    Screen& screen_;
    std::map<int32_t, GuiLobbyItem> rows_;
};

// The rows of a list view in view order, each shown as "<prefix>.<id> =
// <name>", with "<prefix>.count"; a clear shows how many clears came as
// "<prefix>.cleared".
class RowList {
public:
    RowList(Screen& s, std::string prefix) : screen_(s), prefix_(std::move(prefix)) {}
    // Places the row before the shown row of beforeId, at the end when there
    // is none (0 included); a row already shown moves there.
    void place(int32_t id, const std::string& name, int32_t beforeId = 0);
    // Refreshes a shown row; a row not shown yet is placed at the end.
    void set(int32_t id, const std::string& name);
    // Refreshes a shown row; nothing for a row not shown.
    void refresh(int32_t id, const std::string& name);
    // The same for a row of the program's (null: nothing), read at the
    // fixed offsets of GuiRowField.
    void placeRow(const void* row, int32_t beforeId = 0);
    void setRow(const void* row, int nameAt = GuiRowField::kName);
    void refreshRow(const void* row);
    void remove(int32_t id);
    void clear();
    // Takes every row away without counting a clear.
    void drop();
    std::vector<int32_t> ids() const;

private:
    std::string key(int32_t id) const { return prefix_ + "." + std::to_string(id); }
    void showCount();
    Screen& screen_;
    std::string prefix_;
    std::list<std::pair<int32_t, std::string>> rows_;
    int clears_ = 0;
};

// A row's id, and its name at `offset` (GuiRowField), in UTF-8.
int32_t rowId(const void* row);
std::string rowName(const void* row, int offset = GuiRowField::kName);

class FriendListForm : public IGuiFriendList {
public:
    explicit FriendListForm(Screen& s) : screen_(s), rows_(s, "friendlist") {}
    void fillFriend(const GuiFriendItem* row) override;
    void removeFriend(int id) override { rows_.remove(id); }
    void appendFriend(const GuiFriendItem* row) override;
    void insertFriend(int beforeId, const GuiFriendItem* row) override;
    // Back to the empty list.
    void reset() override;
    // "friendlist.online" and "friendlist.total"; black-list rows as
    // "blacklist.<id>".
    void setFriendCounts(int online, int total) override;
    void addBlackRow(const GuiBlackItem* row) override { blacks_.setRow(row); }
    bool isInBlackList(int userId) override;
    const RowList& rows() const { return rows_; }

private:
    Screen& screen_;
    RowList rows_;
    RowList blacks_{screen_, "blacklist"};
    int resets_ = 0;
};

// The pictures of a room list's rows ("<prefix>.picture.<id>": the row's
// picture file, shown while the row is) and its families' rows
// ("<prefix>.family.<id>": "name | logo | poster").
class RowPictures {
public:
    RowPictures(Screen& s, std::string prefix) : screen_(s), prefix_(std::move(prefix)) {}
    void showRoom(const void* row);
    void forgetRoom(int32_t id);
    void forgetRooms();
    void showFamily(const void* row);
    void forgetFamily(int32_t id);

private:
    Screen& screen_;
    std::string prefix_;
    std::vector<int32_t> rooms_;
};

// What the room list and the practice-room list share: "<prefix>.<id>" for
// each row with its picture, and the families.
template <class Face>
class RoomRowsForm : public Face {
public:
    RoomRowsForm(Screen& s, const std::string& prefix) : screen_(s), rows_(s, prefix), pictures_(s, prefix) {}
    void clearRooms() override {
        rows_.clear();
        pictures_.forgetRooms();
    }
    void removeRoom(int id) override {
        rows_.remove(id);
        pictures_.forgetRoom(id);
    }
    void updateFamily(const GuiFamilyItem* row) override { pictures_.showFamily(row); }
    void updateFamilyPlayerNumber(const GuiFamilyItem* row) override { pictures_.showFamily(row); }
    void deleteFamily(int familyId) override { pictures_.forgetFamily(familyId); }
    const RowList& rows() const { return rows_; }

protected:
    // The row replaces the one of its id, or, with `beforeId`, goes before
    // that row (0: last).
    void showRoom(const CRoomData* row) {
        rows_.setRow(row);
        pictures_.showRoom(row);
    }
    void placeRoom(const CRoomData* row, int beforeId) {
        rows_.placeRow(row, beforeId);
        pictures_.showRoom(row);
    }

    Screen& screen_;
    RowList rows_;
    RowPictures pictures_;
};

// The room list; a search without result shows its words as
// "roomlist.nomatch", a refresh counts as "roomlist.refreshed".
class RoomListForm : public RoomRowsForm<IGuiRoomList> {
public:
    explicit RoomListForm(Screen& s) : RoomRowsForm(s, "roomlist") {}
    void updateRoom(const CRoomData* row) override { showRoom(row); }
    void insertRoom(const CRoomData* row, int beforeId) override { placeRoom(row, beforeId); }
    void showNoMatch(const _tRoomSearchCondition* condition, const char* const* words, int count) override;
    void refreshRooms() override { screen_.set("roomlist.refreshed", std::to_string(++refreshes_)); }
    void showFamilyRooms(int familyId) override { screen_.set("roomlist.family", std::to_string(familyId)); }
    // "roomlist.vip": the VIP rooms' page open (1) or not (0).
    void setVipMode(bool on) override { screen_.set("roomlist.vip", on ? "1" : "0"); }

private:
    int refreshes_ = 0;
};

// The practice-room list, in the order the rows came.
class GreenRoomListForm : public RoomRowsForm<IGuiGreenRoomList> {
public:
    explicit GreenRoomListForm(Screen& s) : RoomRowsForm(s, "greenroomlist") {}
    void setRoom(const CRoomData* row) override { showRoom(row); }
    void showNoMatch(const _tGreenRoomSearchCondition* condition, const char* text) override;
};

// "privateinvite.<id>", in the order the rows came.
class PrivateInviteForm : public IGuiPrivateInvite {
public:
    explicit PrivateInviteForm(Screen& s) : screen_(s), rows_(s, "privateinvite") {}
    // "privateinvite.open": 1 while shown.
    void open() override { screen_.set("privateinvite.open", "1"); }
    void close() override { screen_.set("privateinvite.open", "0"); }
    void addUser(const GuiRoomPlayerItem* row) override;
    void updateUser(const GuiRoomPlayerItem* row) override;
    void removeUser(int id) override { rows_.remove(id); }
    const RowList& rows() const { return rows_; }

private:
    Screen& screen_;
    RowList rows_;
};

class MsgBoxConfirmForm : public IGuiMsgBoxConfirm {
public:
    explicit MsgBoxConfirmForm(Screen& s) : screen_(s) {}
    void close() override { screen_.erase("confirm"); }
    void show(const char* text) override { screen_.set("confirm", toUtf8(text)); }

private:
    Screen& screen_;
};

class NoticeForm : public IGuiNoticeForm {
public:
    explicit NoticeForm(Screen& s) : screen_(s) {}
    void addLine(const char* text) override;
    // "notice.status" with its two numbers.
    void showStatus(const char* text, int a, int b) override;
    void close() override;

private:
    Screen& screen_;
    int lines_ = 0;
};

class LoginFrameForm : public IGuiLoginFrame {
public:
    explicit LoginFrameForm(Screen& s) : screen_(s) {}
    void hide() override { screen_.set("loginframe", "hidden"); }

private:
    Screen& screen_;
};

// "<prefix>.id" and "<prefix>.name" from a user-information record.
void showUserInfo(Screen& screen, const std::string& prefix, const GuiUserInfo* info);
// "<prefix>.picture.<id>" = the picture file a form was given for an item.
void showItemPicture(Screen& screen, const std::string& prefix, int id, const char* path);

class MyInfoForm : public IGuiMyInfo {
public:
    explicit MyInfoForm(Screen& s) : screen_(s) {}
    void setCoins(int gold, int silver) override {
        screen_.set("myinfo.coins", std::to_string(gold) + "," + std::to_string(silver));
    }
    // My record, with "myinfo.flowers", the flowers I have received.
    void updateUserInfo(const GuiUserInfo* info) override { showMine(info); }
    void setFlowerCount(int count) override { screen_.set("myinfo.flowers", std::to_string(count)); }
    // My record and "myinfo.monthgold", the gold I charged this month.
    void setUserInfo(const GuiUserInfo* info, int monthChargeGold) override {
        showMine(info);
        screen_.set("myinfo.monthgold", std::to_string(monthChargeGold));
    }

private:
    void showMine(const GuiUserInfo* info);

    Screen& screen_;
};

// The bar with my coins ("userbar.coins" = "gold,silver"), my record
// ("userbar.id", "userbar.name", "userbar.monthgold") and my minutes online
// ("userbar.minutes").
class UserInfoBarForm : public IGuiUserInfoBar {
public:
    explicit UserInfoBarForm(Screen& s) : screen_(s) {}
    void setCoins(int gold, int silver) override {
        screen_.set("userbar.coins", std::to_string(gold) + "," + std::to_string(silver));
    }
    void setUserInfo(const GuiUserInfo* info, int monthChargeGold) override {
        showUserInfo(screen_, "userbar", info);
        screen_.set("userbar.monthgold", std::to_string(monthChargeGold));
    }
    void setOnlineMinutes(int minutes) override { screen_.set("userbar.minutes", std::to_string(minutes)); }

private:
    Screen& screen_;
};

// "framebar.mode", and "framebar.lobby", "framebar.room", "framebar.room2"
// as 1 or 0; "framebar.netquality" as the class, a bar and the text.
class FrameBarForm : public IGuiFrameBar {
public:
    explicit FrameBarForm(Screen& s) : screen_(s) {}
    void setFrameMode(const int& mode) override { screen_.set("framebar.mode", std::to_string(mode)); }
    void setLobbyMode(bool on) override { screen_.set("framebar.lobby", on ? "1" : "0"); }
    void setRoomMode(bool on) override { screen_.set("framebar.room", on ? "1" : "0"); }
    void setRoomMode2(bool on) override { screen_.set("framebar.room2", on ? "1" : "0"); }
    void setNetQuality(int qualityClass, const char* text) override {
        screen_.set("framebar.netquality", std::to_string(qualityClass) + " | " + toUtf8(text ? text : ""));
    }

private:
    Screen& screen_;
};

// Shown until it is closed; "floating" counts the closes.
class FloatingForm : public IGuiFloatingForm {
public:
    explicit FloatingForm(Screen& s) : screen_(s) {}
    void close() override { screen_.set("floating.closed", std::to_string(++closes_)); }

private:
    Screen& screen_;
    int closes_ = 0;
};

class LobbyTabsForm : public IGuiLobbyTabs {
public:
    explicit LobbyTabsForm(Screen& s) : screen_(s) {}
    void reset() override { screen_.set("lobbytabs.page", "1"); }
    void showGameCenter(bool shown) override { screen_.set("lobbytabs.gamecenter", shown ? "1" : "0"); }
    void selectPage(int page) override { screen_.set("lobbytabs.page", std::to_string(page)); }

private:
    Screen& screen_;
};

// "gifts.id", "gifts.name", "gifts.coins", "gifts.minutes" and "gifts.goods"
// (0 after a reset).
class GiftsForm : public IGuiGifts {
public:
    explicit GiftsForm(Screen& s) : screen_(s) {}
    void updateUserInfo(const GuiUserInfo* info) override { showUserInfo(screen_, "gifts", info); }
    void setCoins(int gold, int silver) override {
        screen_.set("gifts.coins", std::to_string(gold) + "," + std::to_string(silver));
    }
    void reset() override { screen_.set("gifts.goods", "0"); }
    void setOnlineMinutes(int minutes) override { screen_.set("gifts.minutes", std::to_string(minutes)); }
    // The page showing ("gifts.tab": gift, luxury or other), chosen by the user.
    enum class Tab { Other, Gift, Luxury };
    void showTab(Tab tab) {
        tab_ = tab;
        screen_.set("gifts.tab", tab == Tab::Gift ? "gift" : tab == Tab::Luxury ? "luxury" : "other");
    }
    bool isGiftTab() override { return tab_ == Tab::Gift; }
    bool isLuxuryTab() override { return tab_ == Tab::Luxury; }
    // "gifts.picture.<id>" = the file.
    void setItemPicture(int id, const char* path) override { showItemPicture(screen_, "gifts", id, path); }
    // The receiver of the gifts sent from the form: "gifts.receiver" = "id
    // name".
    const char* getReceiverName() override { return receiverName_.c_str(); }
    void renameReceiver(int userId, const char* name) override;

private:
    Screen& screen_;
    Tab tab_ = Tab::Other;
    std::string receiverName_;
};

// The player list ("roomplayers.<id>") and the manager list
// ("roommanagers.<id>"); shows the user the three updates were about, and
// which came last; the queue buttons ("roomcontrol.inmicorder"), the room
// kind ("roomcontrol.mode" and ".layout"), my values and my record
// ("roomcontrol.my").
class RoomControlForm : public IGuiRoomControl {
public:
    explicit RoomControlForm(Screen& s) : screen_(s), players_(s, "roomplayers"), managers_(s, "roommanagers") {}
    void updatePlayer(int zero, const GuiRoomPlayerItem* row) override;
    void fillPlayer(const GuiRoomPlayerItem* row) override;
    void appendPlayer(const GuiRoomPlayerItem* row) override;
    void insertPlayer(int beforeId, const GuiRoomPlayerItem* row) override;
    void fillManager(const CRoomManageData* row) override;
    void appendManager(const CRoomManageData* row) override;
    void insertManager(int beforeId, const CRoomManageData* row) override;
    void removePlayer(int id) override { players_.remove(id); }
    void removeManager(int id) override { managers_.remove(id); }
    void updateUserInfo1(const GuiUserInfo* info) override { update(1, info); }
    void updateUserInfo2(const GuiUserInfo* info) override { update(2, info); }
    void refreshUser(const GuiRoomPlayerItem* row) override;
    void updateUserInfo3(const GuiUserInfo* info) override { update(3, info); }
    void setInMicOrder(bool on) override { screen_.set("roomcontrol.inmicorder", on ? "1" : "0"); }
    void setHundredSeatMode(bool on) override { screen_.set("roomcontrol.mode", on ? "hundred" : "practice"); }
    void showPracticeLayout() override { screen_.set("roomcontrol.layout", "practice"); }
    void showHundredSeatLayout() override { screen_.set("roomcontrol.layout", "hundred"); }
    void setMyInfo(const GuiUserInfo* info) override { showUserInfo(screen_, "roomcontrol.my", info); }
    void setUserValues(int vipLevel, int hidden) override {
        screen_.set("roomcontrol.uservalues", std::to_string(vipLevel) + "," + std::to_string(hidden));
    }
    void setUserCount(int count) override { screen_.set("roomcontrol.users", std::to_string(count)); }
    // My private microphone's button ("roomcontrol.privatemic", 1 or 0) and
    // the users' marks ("privatemic.<id>" = the microphone's type, gone when
    // off).
    void setPrivateMicState(bool on) override { screen_.set("roomcontrol.privatemic", on ? "1" : "0"); }
    void setPlayerPrivateMic(int userId, bool on, int micType) override;
    // The microphone queue: "roomcontrol.queue" (its users' ids in order);
    // the view keeps each row as it was given, and hands copies back.
    void addMicOrderRow(int userId, const GuiMicOrderItem* row) override;
    void removeMicOrderRow(int userId, bool redraw) override;
    void clearMicOrderRows() override;
    int getMicOrderRows(GuiMicOrderItem* rows, int capacity) override;
    const RowList& players() const { return players_; }
    const RowList& managers() const { return managers_; }

private:
    void update(int which, const GuiUserInfo* info);
    void showQueue();
    Screen& screen_;
    RowList players_;
    RowList managers_;
    // The queue's rows in view order: the user id and the row's bytes.
    std::vector<std::pair<int, std::vector<char>>> queue_;
};

// "roommanager" while shown, the room's settings ("roommanager.room", its
// name, and "roommanager.settings", the rest of the page as a script saves
// it: "password|passwordOn|roomOpen|publicChat|micQueue|goOnMic|
// entryNotices|privateMics"), messages and rights, and its member,
// application and black lists ("roommanager.member.<id>",
// "roommanager.apply.<id>", "roommanager.black.<id>").
class RoomManagerForm : public IGuiRoomManager {
public:
    explicit RoomManagerForm(Screen& s)
        : screen_(s),
          members_(s, "roommanager.member"),
          applies_(s, "roommanager.apply"),
          blacks_(s, "roommanager.black") {}
    void updateUserInfo(const GuiUserInfo* info) override { showUserInfo(screen_, "roommanager", info); }
    void show() override { screen_.set("roommanager", "open"); }
    void setRoomSettings(const RoomPanelSettings* settings, const char* picture) override;
    void addMemberItem(const RoomMemberRow* row) override;
    void removeMemberItem(int userId) override { members_.remove(userId); }
    void addApplyItem(const RoomUserRow* row) override;
    void removeApplyItem(int userId) override { applies_.remove(userId); }
    void addBlackItem(const RoomUserRow* row) override;
    void removeBlackItem(int userId) override { blacks_.remove(userId); }
    void setRoomMessage(const char* notice, const char* welcome) override;
    void setRightFlags(const bool* flags, int count) override;
    void setViewState(int a, int b, int c, int d, int e) override;
    void lockSwitch(int index, bool locked) override {
        screen_.set("roommanager.lock" + std::to_string(index), locked ? "1" : "0");
    }
    void lockBlackListAdd(bool locked) override { screen_.set("roommanager.blacklock", locked ? "1" : "0"); }
    void setRoomPicture(const char* image) override { screen_.set("roommanager.picture", toUtf8(image)); }
    void enablePage(int page, bool enabled) override {
        screen_.set("roommanager.page" + std::to_string(page), enabled ? "1" : "0");
    }
    void setMyRoomRole1(int roleCode) override { screen_.set("roommanager.role1", std::to_string(roleCode)); }
    void setMyRoomRole2(int roleCode) override { screen_.set("roommanager.role2", std::to_string(roleCode)); }
    void close() override { screen_.erase("roommanager"); }
    void refreshMemberPage(bool) override { screen_.set("roommanager.refreshed", std::to_string(++refreshes_)); }
    // "roommanager.reset": how many times the form went back to empty.
    void reset() override { screen_.set("roommanager.reset", std::to_string(++resets_)); }
    // "roommanager.rolechange" (the refused change's result),
    // "roommanager.statistics" ("second,fourth") and "roommanager.choices"
    // (the member choices enabled, by role: "1004 1003 1002 1001 1005" when
    // none is refused, "none" when all are).
    void setRoleChangeResult(int result) override {
        screen_.set("roommanager.rolechange", std::to_string(result));
    }
    void setMemberStatistics(int second, int fourth) override {
        screen_.set("roommanager.statistics", std::to_string(second) + "," + std::to_string(fourth));
    }
    void setMemberChoices(const bool* refused, int count) override;

private:
    Screen& screen_;
    RowList members_;
    RowList applies_;
    RowList blacks_;
    int refreshes_ = 0;
    int resets_ = 0;
};

// The setup dialog: "setup" while open (its page, " guest" for a guest),
// the personal page ("setup.myinfo": account | id | nickname | sex | value
// | value), the device lists ("setup.inputs", "setup.outputs", "setup.cameras":
// the names joined by '|'), and the pages as the user sees them: the chosen
// devices ("setup.input", "setup.output", "setup.camera"), the two volumes
// ("setup.volumes = mic,music"), "setup.micmonitor", "setup.miceffect" and
// "setup.softwaremix" (1 or 0), "setup.reverb" (preset,dry,reverb), the
// switches ("setup.offmic", "setup.outofavroom", "setup.disablestage"). It
// keeps the pages it is given and hands copies back (it owns no device
// arrays: their addresses come back null); the user changes them through
// field().
class SetupForm : public IGuiSetup {
public:
    explicit SetupForm(Screen& s)
        : screen_(s), audio_(GuiAudioSettingsField::kSize, 0), video_(kGuiVideoSettingsSize, 0), given_(video_) {}
    void setAudioSettings(const GuiAudioSettings* settings) override;
    void getAudioSettings(GuiAudioSettings* settings) override;
    void setSoftwareMix(int on) override;
    void setMyInfo(const char* account, const char* userId, const char* nickname, const char* sex, int value1,
                   int value2) override;
    void setOffMic(bool on) override { screen_.set("setup.offmic", on ? "1" : "0"); }
    void setOutOfAvRoom(bool on) override { screen_.set("setup.outofavroom", on ? "1" : "0"); }
    void setDisableStage(bool on) override { screen_.set("setup.disablestage", on ? "1" : "0"); }
    bool getVideoSettings(GuiVideoSettings* settings) override;
    void open(int page, bool guest) override;
    void setCameraList(const char* const* names, int count) override;
    void setVideoSettings(const GuiVideoSettings* settings, int flag) override;
    void setAudioDevices(const char* const* inputs, int inputCount, const char* const* outputs,
                         int outputCount) override;
    // The microphone's level ("setup.micvalue") and the camera preview's
    // frames ("setup.preview": "width x height, count").
    void setMicValue(int value) override { screen_.set("setup.micvalue", std::to_string(value)); }
    void getReverbSettings(int* presetIndex, uint8_t* effectOn, int* dryVolume, int* reverbVolume) override;
    void close() override { screen_.erase("setup"); }
    void drawPreviewFrame(const void* pixels, const GuiBitmapHeader* header) override;

    // The user sets a field of the dialog (NAME without "setup."): input or
    // output (a listed device's name), camera (a listed camera's place),
    // micvolume or musicvolume (a number), micmonitor, miceffect or
    // softwaremix (0 or 1), reverb (a preset, 0 to 2). False for a field
    // the dialog does not have or a value it cannot take.
    bool setField(const std::string& name, const std::string& value);

private:
    void showAudio();
    void setText(int offset, const std::string& text);
    std::string text(int offset) const;
    Screen& screen_;
    std::vector<char> audio_;
    std::vector<char> video_;
    std::vector<char> given_;  // the camera page as last handed over
    std::vector<std::string> inputs_;
    std::vector<std::string> outputs_;
    std::vector<std::string> cameras_;
    int previews_ = 0;
};

// "setsound" while shown.
class SetSoundForm : public IGuiSetSound {
public:
    explicit SetSoundForm(Screen& s) : screen_(s) {}
    bool isShown() override { return screen_.has("setsound"); }
    void hide() override { screen_.erase("setsound"); }

private:
    Screen& screen_;
};

// The operations of the registered listeners, by form id and name.
class Actions {
public:
    using Call = std::function<void(IGuiListener&, const Args&, Screen&)>;

    static const Actions& table();

    // False with `error` set when the form has no listener of the right kind,
    // the operation is unknown or the arguments do not match.
    bool perform(int formId, const std::string& op, IGuiListener* listener, const Args& args, Screen& screen,
                 std::string& error) const;

private:
    Actions();
    struct Entry {
        size_t argCount;
        std::function<bool(IGuiListener&)> accepts;
        Call call;
    };
    template <class L>
    void add(int formId, const char* op, size_t argCount, std::function<void(L&, const Args&, Screen&)> call);
    // An operation whose arguments convert from the script's words by type.
    template <class L, class R, class... P>
    void op(int formId, const char* name, R (L::*fn)(P...));
    // The operations of every other form's listener (ListenerOps.cpp).
    void addListenerOperations();

    std::map<int, std::map<std::string, Entry>> entries_;
};

template <class L>
void Actions::add(int formId, const char* op, size_t argCount,
                  std::function<void(L&, const Args&, Screen&)> call) {
    Entry e;
    e.argCount = argCount;
    e.accepts = [](IGuiListener& l) { return dynamic_cast<L*>(&l) != nullptr; };
    e.call = [call](IGuiListener& l, const Args& a, Screen& s) { call(dynamic_cast<L&>(l), a, s); };
    entries_[formId][op] = std::move(e);
}

// A script number: its leading decimal integer, 0 when there is none.
int toInt(const std::string& text);

}  // namespace guikit
