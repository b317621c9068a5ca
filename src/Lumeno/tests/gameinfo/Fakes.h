// Recording fakes of the network plug-in, the GUI, the chat, the menus and the
// game machine, for the tests of the store, the message centre and the
// transactions.
#pragma once

#include "chat/Chat.h"
#include "machine/GameMachineLink.h"
#include "chat/GameMenu.h"
#include "chat/Giftfx.h"
#include "actions/GuiActions.h"
#include "chat/IMOperater.h"
#include "chat/Speaker.h"

#include "Netweave/INet.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fakes {

// Formats into a fixed buffer: text beyond 1023 characters is cut, so a prompt of 2000 would be
// recorded as its first 1023. The argument list is used up here, and the caller still has to call
// va_end.
inline std::string vformat(const char* format, va_list args) {
    char buf[1024];
    std::vsnprintf(buf, sizeof buf, format, args);
    return buf;
}

// Every call as one text line, e.g. "getPlayerInfo 7".
struct Calls {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    // Gives an empty string when nothing was recorded, so a test can compare without checking the
    // size first.
    std::string last() const { return lines.empty() ? std::string() : lines.back(); }
    // Counts whole-line matches only: "getPlayerInfo 7" does not count a line "getPlayerInfo 70".
    size_t count(const std::string& s) const {
        size_t n = 0;
        for (const auto& l : lines)
            n += l == s;
        return n;
    }
};

// Requests are only written down, as the method name followed by its arguments with spaces between
// them. No answer ever comes from here, so a test has to feed the reply to the code itself.
// Strings are not quoted, so an empty one shows as two spaces in a row or a space at the end.
class Net : public ::Net::INet {
public:
    Calls calls;
    void update(uint32_t) override {}
    // The login data is left out of the line; a test sees only that a login was asked for. The
    // same goes for loginLobby.
    void login(const ::Net::_tNetLoginParam&) override { calls.add("login"); }
    void getLobbyList() override { calls.add("getLobbyList"); }
    void loginLobby(const char*, uint16_t, int32_t) override { calls.add("loginLobby"); }
    void logoutLobby() override { calls.add("logoutLobby"); }
    void logoutRoom() override { calls.add("logoutRoom"); }
    void addBlack(int32_t id) override { calls.add("addBlack " + std::to_string(id)); }
    void giveupVjMic() override { calls.add("giveupVjMic"); }
    void kickVjMic() override { calls.add("kickVjMic"); }
    void setRoomPlayerPermissions(int32_t room, int32_t id, int32_t role) override {
        calls.add("setRoomPlayerPermissions " + std::to_string(room) + " " + std::to_string(id) + " " +
                  std::to_string(role));
    }
    void addRoomBlackListItem(int32_t id) override { calls.add("addRoomBlackListItem " + std::to_string(id)); }
    void getPlayerInfo(int32_t id) override { calls.add("getPlayerInfo " + std::to_string(id)); }
    void clearData() override { calls.add("clearData"); }
    void getRoomListInGroup() override { calls.add("getRoomListInGroup"); }
    void statisticsRoomMember() override { calls.add("statisticsRoomMember"); }
    // This call, the two room income calls and getKtvRoomInfo leave no trace, so a comparison of
    // the recorded lines passes whether or not they were made.
    void getRankingListGiftInfo() override {}
    void showRoomIncome() override {}
    void getRoomIncome() override {}
    void updateSong(int32_t v) override { calls.add("updateSong " + std::to_string(v)); }
    void getKtvRoomInfo(int32_t) override {}
    void chat2User(int32_t id, const std::string& t) override {
        calls.add("chat2User " + std::to_string(id) + " " + t);
    }
    void chat2Club(const std::string& t) override { calls.add("chat2Club " + t); }
    void chat2Room(const std::string& t) override { calls.add("chat2Room " + t); }
    void speak2All(const std::string& t) override { calls.add("speak2All " + t); }
    // The second argument is not recorded, so a wrong value there would go unnoticed.
    void addFriend(int32_t id, int32_t) override { calls.add("addFriend " + std::to_string(id)); }
    void deleteBlack(int32_t id) override { calls.add("deleteBlack " + std::to_string(id)); }
    void changeMicOrder(int32_t id, int32_t kind) override {
        calls.add("changeMicOrder " + std::to_string(id) + " " + std::to_string(kind));
    }
    void kickoutRoom(int32_t id) override { calls.add("kickoutRoom " + std::to_string(id)); }
    void crownKickout(int32_t id) override { calls.add("crownKickout " + std::to_string(id)); }
    void forbidRoomChat(int32_t id) override { calls.add("forbidRoomChat " + std::to_string(id)); }
    void giveupMicOrder() override { calls.add("giveupMicOrder"); }
    void kickMicOrder(int32_t id) override { calls.add("kickMicOrder " + std::to_string(id)); }
    void inviteJoinRoom(int32_t id) override { calls.add("inviteJoinRoom " + std::to_string(id)); }
    void kickPlayerByMac(int32_t id) override { calls.add("kickPlayerByMac " + std::to_string(id)); }
    void kickPlayerByIp(int32_t id) override { calls.add("kickPlayerByIp " + std::to_string(id)); }
    void kickPlayerByIpByRoomMaster(int32_t id) override {
        calls.add("kickPlayerByIpByRoomMaster " + std::to_string(id));
    }
    void inviteToVjMic(int32_t id) override { calls.add("inviteToVjMic " + std::to_string(id)); }
    // Appends every score value in order. The pointer is read without a check, so the caller must
    // pass a real record.
    void sendRoomScore(const ::Net::_tNetSingScore* score) override {
        std::string t = "sendRoomScore";
        for (int32_t v : score->values)
            t += " " + std::to_string(v);
        calls.add(t);
    }
    // The seven switches are written as one run of digits in the order getMic, onMic, inOut,
    // userOnly, close, chat, privateMic; with only chat on, the line ends in "0000010".
    // hasPassword is a byte, but to_string prints it as a number and not as a character.
    void setRoomInfo(int32_t room, const std::string& name, uint8_t hasPassword, const std::string& password,
                     const ::Net::_tNetRoomSwitches& s) override {
        calls.add("setRoomInfo " + std::to_string(room) + " " + name + " " + std::to_string(hasPassword) + " " +
                  password + " " + std::to_string(s.getMicSwitch) + std::to_string(s.onMicSwitch) +
                  std::to_string(s.inOutSwitch) + std::to_string(s.userOnlySwitch) +
                  std::to_string(s.closeSwitch) + std::to_string(s.chatSwitch) +
                  std::to_string(s.privateMicSwitch));
    }
    void setOnMicTime(int32_t seconds, int32_t id) override {
        calls.add("setOnMicTime " + std::to_string(seconds) + " " + std::to_string(id));
    }
    void openPrivateVjMic(int32_t type) override { calls.add("openPrivateVjMic " + std::to_string(type)); }
    void closePrivateVjMic() override { calls.add("closePrivateVjMic"); }
    // The ids follow in the caller's order; an empty list leaves just the method name.
    void inviteToPrivateVjMic(const std::vector<int32_t>& ids) override {
        std::string t = "inviteToPrivateVjMic";
        for (int32_t id : ids)
            t += " " + std::to_string(id);
        calls.add(t);
    }
    void speak2Lobby(int32_t lobby, const std::string& t) override {
        calls.add("speak2Lobby " + std::to_string(lobby) + " " + t);
    }
};

// Tests fill the fields and the getters serve them. The two room getters and getMyPlayerInfo hand
// out a copy, while the host and other players are handed out directly, so a change made through
// those pointers stays in the fake.
class NetGameInfo : public ::Net::INetGameInfo {
public:
    ::Net::_tNetRoomInfo myRoom;
    // Keyed by room id, so getRoomList delivers the rooms in ascending id order.
    std::map<int, ::Net::_tNetRoomInfo> rooms;
    ::Net::_tNetPlayerInfo me;
    // Set to false to play a plug-in that has no record of the user yet; getMyPlayerInfo then
    // returns null.
    bool hasMe = true;
    std::vector<::Net::_tNetPlayerInfo> staff;

    ::Net::_tNetRoomInfo cache;
    ::Net::_tNetPlayerInfo playerCache;

    ::Net::_tNetRoomInfo* getMyRoomInfo() override {
        // Shares one buffer with getRoomInfo. A pointer kept from here shows the other room after
        // getRoomInfo(5), and writing through it does not change myRoom.
        cache = myRoom;
        return &cache;
    }
    void getRoomList(std::vector<::Net::_tNetRoomInfo>& out) override {
        // Adds to the caller's list without clearing it, unlike getRoomStaffList, which replaces
        // the contents.
        for (auto& kv : rooms)
            out.push_back(kv.second);
    }
    ::Net::_tNetRoomInfo* getRoomInfo(int32_t id) override {
        // An unknown id gets a default record instead of null. The lookup also adds that room to
        // the map, so it appears in later getRoomList results.
        cache = rooms[id];
        return &cache;
    }
    ::Net::_tNetPlayerInfo* getMyPlayerInfo() override {
        if (!hasMe)
            return nullptr;
        // Copied on each call, so a change to me is seen only after the getter is called again.
        playerCache = me;
        return &playerCache;
    }
    // The host-mic holder (id 0: nobody), the queue's user ids in order and
    // the records the plug-in keeps of other users.
    ::Net::_tNetPlayerInfo host;
    std::vector<int32_t> queue;
    // Tests put the known users here; ids that are not entered count as unknown.
    std::map<int, ::Net::_tNetPlayerInfo> players;
    ::Net::_tNetPlayerInfo* getMicPlayerInfo() override { return host.playerIdx ? &host : nullptr; }
    int32_t getTableCount() override { return static_cast<int32_t>(queue.size()); }
    // Returns the position of the first match, or the queue length when the id is absent. With a
    // queue of 7 and 9, id 9 gives 1 and id 5 gives 2, so callers tell "not found" by comparing
    // with getTableCount.
    int32_t getIndexOf(int32_t id) override {
        for (size_t i = 0; i < queue.size(); ++i)
            if (queue[i] == id)
                return static_cast<int32_t>(i);
        return static_cast<int32_t>(queue.size());
    }
    ::Net::_tNetPlayerInfo* getPlayerInfo(int32_t id) override {
        // Uses find so that an unknown id gives null and is not added, unlike the room lookup. The
        // pointer leads into the map and stays valid while that entry exists, even if others are
        // added.
        auto it = players.find(id);
        return it == players.end() ? nullptr : &it->second;
    }
    void getRoomStaffList(std::vector<::Net::_tNetPlayerInfo>& out) override { out = staff; }
};

// Records the prompts by channel: "room" (2), "private" (0).
class Chat : public CChat {
public:
    // The base class gets null for all three of its objects. A test that reaches a base method
    // which is not overridden here runs it with those nulls.
    Chat() : CChat(nullptr, nullptr, nullptr) {}
    Calls calls;
    // Channel 0 is recorded as private and every other number as room. The first two numbers are
    // not recorded.
    void showPromptInfo(int, int, int channel, const char* format, ...) override {
        va_list a;
        va_start(a, format);
        calls.add((channel == 0 ? "private: " : "room: ") + vformat(format, a));
        va_end(a);
    }
    void showLobbyPromptInfo(const char* format, ...) override {
        va_list a;
        va_start(a, format);
        calls.add("lobby: " + vformat(format, a));
        va_end(a);
    }
    // The text is taken as it stands and not as a format, so a percent sign in it stays a percent
    // sign.
    void showPromptInfoWithPlayerInfo(const ::Net::_tNetPlayerInfo& p, const std::string& text, int,
                                      int) override {
        calls.add("prompt " + text + " " + p.nickName);
    }
    void sendChat(const ChatMessage& m) override { calls.add("sendChat " + m.text); }
    void setChatTarget(const std::string& name, const ::Net::_tNetPlayerInfo&) override {
        calls.add("setChatTarget " + name);
    }
    // This and the four methods after it do nothing and record nothing; a test cannot tell from
    // the lines whether they were called.
    void openRoomChannel() override {}
    void resetChatForm() override {}
    void showPromptInfoWithLink(int, const char*, ...) override {}
    void showRoomColouredInfo(const char*, ...) override {}
    void showRoomNotice(const char*, ...) override {}
};

// Records what the program asks the GUI to show. The order in a line can differ from the order of
// the parameters, so expected strings must follow the format used here.
class Gui : public IGuiActions {
public:
    Calls calls;
    // Holds the last card shown. The recorded line has only the user id, so other details are
    // checked on this copy.
    GuiUserInfo card{};
    // Set to false to act as if the notice form were missing; showNotice then reports failure.
    bool noticeFormPresent = true;
    void quit() override { calls.add("quit"); }
    // Style and kind come before the text, as in "box 1 2 Hello". The second string is not
    // recorded.
    void showMessageBox(const char* text, const char*, int style, int kind) override {
        calls.add("box " + std::to_string(style) + " " + std::to_string(kind) + " " + text);
    }
    // The panel comes first and then the text. Both are joined into a std::string, so neither may
    // be null.
    void showTip(const char* text, const char* panel) override {
        calls.add(std::string("tip ") + panel + " " + text);
    }
    void roomManagerSetResult(int v) override { calls.add("roomManagerSetResult " + std::to_string(v)); }
    void roomManagerSetCounts(int a, int b) override {
        calls.add("roomManagerSetCounts " + std::to_string(a) + " " + std::to_string(b));
    }
    // Written as five separate digits, for example "refusals 1 0 0 0 1". The parameter is really a
    // pointer, so the caller must supply at least five flags.
    void roomManagerSetRefusals(const bool r[5]) override {
        std::string s = "refusals";
        for (int i = 0; i < 5; ++i)
            s += r[i] ? " 1" : " 0";
        calls.add(s);
    }
    void chatInputSetTarget(int32_t id, const char* name) override {
        calls.add("chatInput " + std::to_string(id) + " " + name);
    }
    void showPlayerCard(const GuiUserInfo& info) override {
        card = info;
        calls.add("card " + std::to_string(info.userId));
    }
    void playerListSelect(int32_t id) override { calls.add("select " + std::to_string(id)); }
    bool showNotice(const char* text) override {
        // A refused notice leaves no line, so a test can check both the false result and the
        // absence of a record.
        if (!noticeFormPresent)
            return false;
        calls.add(std::string("notice ") + text);
        return true;
    }
};

// The first word of a line tells which menu was chosen and the nickname for whom. No id is
// recorded, so tests that involve several users need different nicknames.
class Menu : public CGameMenu {
public:
    Calls calls;
    void showFriendMenu(const ::Net::_tNetPlayerInfo& p) override { calls.add("friend " + p.nickName); }
    void showFriendMenu2(const ::Net::_tNetPlayerInfo& p) override { calls.add("friend2 " + p.nickName); }
    void showHundredPlayerMenu(const ::Net::_tNetPlayerInfo& p) override {
        calls.add("hundredPlayer " + p.nickName);
    }
    void showHundredListMenu(const ::Net::_tNetPlayerInfo& p) override { calls.add("hundredList " + p.nickName); }
    void showGreenPlayerMenu(const ::Net::_tNetPlayerInfo& p) override { calls.add("greenPlayer " + p.nickName); }
    void showGreenListMenu(const ::Net::_tNetPlayerInfo& p) override { calls.add("greenList " + p.nickName); }
    void showSingerVideoMenu(const ::Net::_tNetPlayerInfo& p) override { calls.add("singerVideo " + p.nickName); }
    void showPrivateVideoMenu(const ::Net::_tNetPlayerInfo& p) override {
        calls.add("privateVideo " + p.nickName);
    }
    void copyToClipboard(const std::string& t) override { calls.add("clipboard " + t); }
};

// Replaces the three private-mic displays with recorded lines and keeps the real line order of the
// base class, so waiting and release can be tested as the program does them.
class ChatOperator : public CIMOperater {
public:
    ChatOperator() : CIMOperater(nullptr, nullptr, nullptr) {}
    Calls calls;
    void showWatchPrivateMic(const ::Net::_tNetPlayerInfo& p) override { calls.add("watch " + p.nickName); }
    void showInvitePrivateMic(const ::Net::_tNetPlayerInfo& p) override { calls.add("invite " + p.nickName); }
    void showRequestPrivateMic(const ::Net::_tNetPlayerInfo& p) override { calls.add("request " + p.nickName); }
    // A waiting line that records its players when it is drawn.
    uint32_t waitingLine(const std::string& what) {
        // The callback captures this and must not run after the object is gone; the label is
        // copied. The second record is written before the first, with "-" for a null one: label
        // "hi", first record Bob and a null second give "hi ->Bob". The result of enter is passed
        // back so that the test can refer to the line.
        return lineOrder().enter(CChatLineOrder::kRoomChat, [this, what](const ::Net::_tNetPlayerInfo* r,
                                                                         const ::Net::_tNetPlayerInfo* s) {
            calls.add(what + " " + (s ? s->nickName : "-") + ">" + (r ? r->nickName : "-"));
        });
    }
};

// Only the lucky-gift line is replaced; everything else is the real loudspeaker with null objects
// behind it.
class Speaker : public CSpeaker {
public:
    Speaker() : CSpeaker(nullptr, nullptr, nullptr) {}
    Calls calls;
    void onSystemSpeakLuck(const std::string& t, const ::Net::_tNetPlayerInfo& p) override {
        calls.add("luck " + t + " " + p.nickName);
    }
};

// Records which queue a gift was sent to and never plays one, because processing and clearing are
// empty. The queue lines hold only the sender's name; the wealth line holds both names and the
// value.
class Giftfx : public CGiftfx {
public:
    Calls calls;
    void addUserInfoAddWealthAndSinger(const GiftRecord&, const ::Net::_tNetPlayerInfo& s,
                                       const ::Net::_tNetPlayerInfo& r, int value, const GiftTexts&) override {
        calls.add("line " + s.nickName + ">" + r.nickName + " " + std::to_string(value));
    }
    void queueGiftfxFirst(const GiftRecord& g, const GiftTexts&) override { calls.add("first " + g.senderName); }
    void queueGiftfxSecond(const GiftRecord& g, const GiftTexts&) override { calls.add("second " + g.senderName); }
    void queueGiftfxSingle(const GiftRecord& g, const GiftTexts&) override { calls.add("single " + g.senderName); }
    // The three ForCode variants get their own words, so a gift that takes the wrong one of the
    // two paths shows up in the line.
    void queueGiftfxFirstForCode(const GiftRecord& g, const GiftTexts&) override {
        calls.add("firstCode " + g.senderName);
    }
    void queueGiftfxSecondForCode(const GiftRecord& g, const GiftTexts&) override {
        calls.add("secondCode " + g.senderName);
    }
    void queueGiftfxSingleForCode(const GiftRecord& g, const GiftTexts&) override {
        calls.add("singleCode " + g.senderName);
    }
    // Does nothing, so time passing in a test does not change the recorded lines.
    void processPendingGifts(uint32_t) override {}
    void clearGiftQueue() override {}
};

// The game machine: a current state name that tests set, and the raised events.
class Machine : public IGameMachineLink {
public:
    Calls calls;
    // Tests assign a state name here directly; no event recorded below changes it.
    std::string state = "CStateInit";
    // Registers itself as the global link, and the destructor sets that link to null. Only one
    // should live at a time: a second would take over the link, and destroying either would leave
    // none.
    Machine() { IGameMachineLink::set(this); }
    ~Machine() override { IGameMachineLink::set(nullptr); }
    std::string currentStateName() override { return state; }
    // The flag is written as 1 or 0 after the text.
    void eventMainLogoutGame(const std::string& text, bool flag) override {
        calls.add("logoutGame " + text + (flag ? " 1" : " 0"));
    }
    void eventMainUpdateVjWndBtnState(const ::Net::_tNetPlayerInfo& p) override {
        calls.add("updateVjWndBtnState " + std::to_string(p.playerIdx));
    }
    // This event and the four after it differ only in the first word and in the arguments they
    // take. Just isOnMic is recorded; scores and the extra numbers are dropped.
    void eventMainGetSingerMicState4GetMic(const ::Net::_tNetSingerMicInfo& m) override {
        calls.add("4GetMic " + std::to_string(m.isOnMic));
    }
    void eventMainGetSingerMicState4LoadSong(const ::Net::_tNetSingerMicInfo& m) override {
        calls.add("4LoadSong " + std::to_string(m.isOnMic));
    }
    void eventMainGetSingerMicState4Sing(const ::Net::_tNetSingerMicInfo& m) override {
        calls.add("4Sing " + std::to_string(m.isOnMic));
    }
    void eventMainGetSingerMicState4Score(const ::Net::_tNetSingerMicInfo& m,
                                          const ::Net::_tNetSingScore&) override {
        calls.add("4Score " + std::to_string(m.isOnMic));
    }
    void eventMainGetSingerMicState4OffMic(const ::Net::_tNetSingerMicInfo& m, int32_t, int32_t,
                                           const ::Net::_tNetSingScore&) override {
        calls.add("4OffMic " + std::to_string(m.isOnMic));
    }
};

// Sets only these four fields. A test that needs more, such as vipLevel, sets it on the returned
// record.
inline ::Net::_tNetPlayerInfo player(int id, const std::string& nick = "", int role = 1005, int roleRoom = 0) {
    ::Net::_tNetPlayerInfo p;
    p.playerIdx = id;
    p.nickName = nick;
    p.roomRole = role;
    p.roleRoomIdx = roleRoom;
    return p;
}

// A temporary folder, removed with its files at the end of the test.
class TempDir {
public:
    TempDir() {
        // Must be a writable array, because mkdtemp replaces the six X characters in place and
        // returns the same buffer. The name is copied into path_ before the array goes out of
        // scope.
        char tmpl[] = "/tmp/lumeno_gameinfo_XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    // Removes the folder with everything in it, including files that the tested code wrote there.
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    // Returns the full path, ready to pass to a loader. Writing to the same name again replaces
    // the earlier text.
    std::string write(const std::string& name, const std::string& text) const {
        std::string p = path_ + "/" + name;
        // Binary mode keeps "\r\n" exactly as given. The stream is a temporary and closes at the
        // end of this statement, so the file is complete before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::string path_;
};

}  // namespace fakes
