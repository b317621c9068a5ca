// The headless GUI's forms about users and what they keep: the player card,
// the user the chat input addresses, the phrases, my panel's counters, the
// gift statistics, the offline messages, the recorded songs and the music
// players' list. Each keeps what it shows in the Screen under its own name.
#pragma once

#include "Screen.h"
#include "guikit/Guikit.h"

#include <string>
#include <vector>

namespace guikit {

// "playercard" = "id name" of the user shown, with "playercard.male" (1 or
// 0) and "playercard.avatar" (the picture file).
class PlayerCardForm : public IGuiToolTip {
public:
    explicit PlayerCardForm(Screen& s) : screen_(s) {}
    void show(const GuiUserInfo* info) override;

private:
    Screen& screen_;
};

// "chatinput" = "id name" of the user the input addresses.
class ChatInputForm : public IGuiChatInput {
public:
    explicit ChatInputForm(Screen& s) : screen_(s) {}
    void setUser(int32_t userId, const char* name) override;

private:
    Screen& screen_;
};

// "phrase" = "<user id> chat" or "<user id> speaker": whose phrases are
// open, and for which input.
class PhraseForm : public IGuiPhrase {
public:
    explicit PhraseForm(Screen& s) : screen_(s) {}
    void open(int userId, bool forChat, bool third) override;

private:
    Screen& screen_;
};

// "myinfo.counters" = "first,second".
class MyInfoCountersForm : public IGuiMyInfoCounters {
public:
    explicit MyInfoCountersForm(Screen& s) : screen_(s) {}
    void setCounters(int first, int second) override;

private:
    Screen& screen_;
};

// The two lists: "giftstat.<list>.count" and one item per row from 1,
// "giftstat.<list>.<n>" = "id item name | first | text | second"; a new
// hand-over replaces the list's rows.
class GiftStatForm : public IGuiGiftStat {
public:
    explicit GiftStatForm(Screen& s) : screen_(s) {}
    void setFirstList(const GiftStatRow* first, int count) override { showList(1, first, count); }
    void setSecondList(const GiftStatRow* first, int count) override { showList(2, first, count); }

private:
    void showList(int list, const GiftStatRow* first, int count);
    Screen& screen_;
    int shown_[3] = {0, 0, 0};
};

// "offline" = the message shown, gone once closed.
class OffLineForm : public IGuiOffLine {
public:
    explicit OffLineForm(Screen& s) : screen_(s) {}
    void show(const char* text) override { screen_.set("offline", toUtf8(text ? text : "")); }
    void close() override { screen_.erase("offline"); }

private:
    Screen& screen_;
};

// "replaysong" = "open" once shown; one item per recording from 1,
// "replaysong.<n>" = "song | singer | time | score", with
// "replaysong.count". Showing the window again starts its list anew.
class ReplaySongForm : public IGuiReplaySong {
public:
    explicit ReplaySongForm(Screen& s) : screen_(s) {}
    bool show() override;
    void addRecording(const RecordingInfo* record) override;

private:
    Screen& screen_;
    int rows_ = 0;
};

// The music players offered: "playerlist.players" (their keys, "1,2,3");
// the user's row selected: "playerlist.selected".
class PlayerListForm : public IGuiPlayerList {
public:
    explicit PlayerListForm(Screen& s) : screen_(s) {}
    void setPlayers(const int32_t* keys, int count) override;
    void selectUser(int32_t userId) override { screen_.set("playerlist.selected", std::to_string(userId)); }

private:
    Screen& screen_;
};

}  // namespace guikit
