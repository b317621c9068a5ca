// A GUI root for the bridge's tests: records the listeners registered with it
// and hands out recording forms for the user-information updates.
#pragma once

#include "guikit/Guikit.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace guibridge_test {

// Reads the name by byte offset, so info must point to a record with at least 260 readable bytes
// from kDisplayName on. A null info becomes "(null)", which a test can tell from a record whose
// name is empty.
inline std::string nameOf(const GuiUserInfo* info) {
    if (!info)
        return "(null)";
    // One byte longer than the copy and zeroed: the copy fills indexes 0 to 259, so index 260
    // stays zero and ends the string even when the field holds no terminator.
    char name[261] = {};
    std::memcpy(name, reinterpret_cast<const char*>(info) + GuiUserInfoField::kDisplayName, 260);
    return name;
}

// One log shared by the four forms below, so a test can check the order of calls across forms as
// well as within one.
struct Calls {
    std::vector<std::string> list;
    void add(const std::string& s) { list.push_back(s); }
};

struct MyInfoForm : IGuiMyInfo {
    Calls* calls;
    explicit MyInfoForm(Calls* c) : calls(c) {}
    // Gold comes first in the entry: setCoins(5, 7) is logged as "myinfo.coins 5 7".
    void setCoins(int gold, int silver) override {
        calls->add("myinfo.coins " + std::to_string(gold) + " " + std::to_string(silver));
    }
    void updateUserInfo(const GuiUserInfo* info) override { calls->add("myinfo " + nameOf(info)); }
};
struct GiftsForm : IGuiGifts {
    Calls* calls;
    explicit GiftsForm(Calls* c) : calls(c) {}
    void updateUserInfo(const GuiUserInfo* info) override { calls->add("gifts " + nameOf(info)); }
};
struct RoomControlForm : IGuiRoomControl {
    Calls* calls;
    explicit RoomControlForm(Calls* c) : calls(c) {}
    // The row operations leave no trace in the log. A test that must see one of them has to add
    // recording here first.
    void updatePlayer(int, const GuiRoomPlayerItem*) override {}
    void fillPlayer(const GuiRoomPlayerItem*) override {}
    void appendPlayer(const GuiRoomPlayerItem*) override {}
    void insertPlayer(int, const GuiRoomPlayerItem*) override {}
    void fillManager(const CRoomManageData*) override {}
    void appendManager(const CRoomManageData*) override {}
    void insertManager(int, const CRoomManageData*) override {}
    void removePlayer(int) override {}
    void removeManager(int) override {}
    void refreshUser(const GuiRoomPlayerItem*) override {}
    // The digit in the prefix tells the three updates apart, since all of them take the same kind
    // of record.
    void updateUserInfo1(const GuiUserInfo* info) override { calls->add("room1 " + nameOf(info)); }
    void updateUserInfo2(const GuiUserInfo* info) override { calls->add("room2 " + nameOf(info)); }
    void updateUserInfo3(const GuiUserInfo* info) override { calls->add("room3 " + nameOf(info)); }
};
struct SpeakerForm : IGuiSpeaker {
    Calls* calls;
    explicit SpeakerForm(Calls* c) : calls(c) {}
    void setNoCrown(bool noCrown) override { calls->add(std::string("nocrown ") + (noCrown ? "1" : "0")); }
};

class FakeRoot : public IGuiApplication {
public:
    void run() override {}
    void quit() override {}
    // A handle that is merely not null: it is the address of a plain char, so it may be compared
    // or passed on but not used as a real window.
    GuiWindow getMainWindow() override { return reinterpret_cast<GuiWindow>(&window); }
    GuiWindow getRenderWindow() override { return nullptr; }
    void showWaitBox(GuiWindow, const char*, const char*) override {}
    void hideWaitBox() override {}
    int showMessageBox(GuiWindow, const char*, const char*, int, int, int) override { return 0; }
    void closeMessageBox() override {}
    int showTipBox(GuiWindow, const char*, const char*, int, int) override { return 0; }
    void closeTipBox() override {}
    void showFrame(const char*) override {}
    void update(uint32_t) override {}
    // A repeated form id is kept twice in order but once in listeners, where the later listener
    // replaces the earlier one. The listeners are not owned here.
    void registerListener(int formId, IGuiListener* listener) override {
        order.push_back(formId);
        listeners[formId] = listener;
    }
    IGuiLogin* getLogin() override { return nullptr; }
    IGuiLobbyList* getLobbyList() override { return nullptr; }
    IGuiFriendList* getFriendList() override { return nullptr; }
    // With withForms set to false the four recording forms come back as null, which lets a test
    // take the path of a GUI that has no such forms.
    IGuiMyInfo* getMyInfo() override { return withForms ? &myInfo : nullptr; }
    IGuiSpeaker* getSpeaker() override { return withForms ? &speaker : nullptr; }
    IGuiRoomControl* getRoomControl() override { return withForms ? &roomControl : nullptr; }
    IGuiGifts* getGifts() override { return withForms ? &gifts : nullptr; }
    IGuiMsgBoxConfirm* getMsgBoxConfirm() override { return nullptr; }
    IGuiNoticeForm* getNoticeForm() override { return nullptr; }
    IGuiLoginFrame* getLoginFrame() override { return nullptr; }
    void setConfigFolder(const char*) override {}
    void setRegisterInfo(const char*, const char*, const char*, const char*, const char*, const char*) override {}
    bool loginFrameFlag() override { return false; }

    Calls calls;
    bool withForms = true;
    std::vector<int> order;
    std::map<int, IGuiListener*> listeners;
    // Each form holds the address of this object's calls, so a copied FakeRoot would still log
    // into the one it was copied from.
    MyInfoForm myInfo{&calls};
    GiftsForm gifts{&calls};
    RoomControlForm roomControl{&calls};
    SpeakerForm speaker{&calls};
    char window = 0;
};

}  // namespace guibridge_test
