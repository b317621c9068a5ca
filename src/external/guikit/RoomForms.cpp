/*
 * Turns what the program hands to the room's forms into lines of text and stores them in the
 * Screen under dotted keys, where the forms' state can be read. Many methods write their key
 * afresh, so a key holds the latest state and not a history. Texts pass through toUtf8 on the way,
 * with "" standing in for a null string, and fixed-size character fields are measured with strnlen
 * because they may lack a closing zero. The menu, the song list and the video buttons also keep
 * state in members, change that first and then write the whole text again.
 */
#include "RoomForms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace guikit {

// Shared by the three kinds of menu. ids_ and captions_ are refilled in step, since idOf pairs
// them by index. Rows {3, "Kick"} and {5, "Mute"} give "3 Kick; 5 Mute".
void MenuForm::show(const char* kind, const _tGuiMenuRow* rows, int count, int code) {
    std::string text;
    ids_.clear();
    captions_.clear();
    for (int i = 0; rows && i < count; ++i) {
        ids_.push_back(rows[i].id);
        captions_.push_back(toUtf8(std::string(rows[i].text, strnlen(rows[i].text, sizeof rows[i].text)).c_str()));
        text += (i ? "; " : "") + std::to_string(rows[i].id) + " " + captions_.back();
    }
    screen_.set("menu.kind", kind);
    screen_.set("menu.code", std::to_string(code));
    screen_.set("menu.rows", text);
    screen_.set("menu.count", std::to_string(count));
}

// Works on the menu shown last. If two rows have the same caption, the first one wins; after
// close() nothing is found.
int MenuForm::idOf(const std::string& caption) const {
    for (size_t i = 0; i < captions_.size(); ++i)
        if (captions_[i] == caption)
            return ids_[i];
    return -1;
}

// The members are emptied along with the keys, otherwise idOf would still find rows of a menu that
// is gone.
void MenuForm::close() {
    ids_.clear();
    captions_.clear();
    for (const char* key : {"menu.kind", "menu.code", "menu.rows", "menu.count"})
        screen_.erase(key);
}

// A null nickname leaves the id and the space after it, as in "12 ".
void AddFriendMsgForm::show(int userId, const char* nickname, const char* text) {
    (void)text;
    screen_.set("addfriend", std::to_string(userId) + " " + toUtf8(nickname ? nickname : ""));
}

void DeleteFriendMsgForm::show(int userId, const char* nickname, const char* text) {
    (void)text;
    screen_.set("deletefriend", std::to_string(userId) + " " + toUtf8(nickname ? nickname : ""));
}

void VideoWindowState::caption(const char* name, int userId) {
    const std::string text = toUtf8(name ? name : "");
    // Cleared only if the id is 0 and the name is empty: an empty name with id 7 still shows "
    // (7)".
    screen_.set(name_ + ".caption", userId == 0 && text.empty() ? "" : text + " (" + std::to_string(userId) + ")");
}

void VideoWindowState::button(int index, bool on) {
    // One character per button, so index must be 0 to 3. Switching on button 1 turns "0000" into
    // "0100" and leaves the others as they were.
    buttons_[static_cast<size_t>(index)] = on ? '1' : '0';
    screen_.set(name_ + ".buttons", buttons_);
}

void StageForm::setAvServerList(int myFlag, const int32_t* addresses, int count, int current) {
    std::string text = std::to_string(myFlag) + " |";
    for (int i = 0; addresses && i < count; ++i) {
        // The first part of an address is in the lowest byte: 0x04030201 is shown as the parts 1,
        // 2, 3, 4. Without the unsigned cast, a last part above 127 would come out negative from
        // the unmasked shift by 24.
        const uint32_t a = static_cast<uint32_t>(addresses[i]);
        text += " " + std::to_string(a & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) + "." +
                std::to_string((a >> 16) & 0xFF) + "." + std::to_string(a >> 24);
    }
    screen_.set("stage.avservers", text + " | " + std::to_string(current));
}

void RoomHeaderForm::setRoom(int users, int fourthCounter, int roomId, const char* name) {
    screen_.set("roomheader", toUtf8(name ? name : "") + " (" + std::to_string(roomId) + ") " +
                                  std::to_string(users) + "/" + std::to_string(fourthCounter));
}

// The family row: its id first, its name after three 32-bit values.
void FamilyPanelForm::showFamily(const GuiFamilyItem* row, int flag) {
    if (!row)
        return;
    // The name starts at byte 12, after three values of four bytes.
    screen_.set("familypanel", rowName(row, 12) + " (" + std::to_string(rowId(row)) + ")");
    screen_.set("familypanel.flag", std::to_string(flag));
}

void RoomPswConfirmForm::show(const char* host, int port, int roomId, const char* roomName) {
    screen_.set("roompassword", toUtf8(roomName ? roomName : "") + " (" + std::to_string(roomId) + ") at " +
                                    toUtf8(host ? host : "") + ":" + std::to_string(port));
}

void CreateGreenRoomForm::setOwnerLine(const GuiRoomPlayerItem* line) {
    if (line)
        screen_.set("creategreenroom.line", std::to_string(rowId(line)));
}

void PlayerVideoForm::setSinger(const char* nickName, int userId) {
    // Nobody means a null name together with id 0. An empty but non-null name is still written,
    // unlike in VideoWindowState::caption.
    if (!nickName && userId == 0)
        screen_.erase("singervideo.singer");
    else
        screen_.set("singervideo.singer", toUtf8(nickName ? nickName : "") + " (" + std::to_string(userId) + ")");
}

void PlayerVideoForm::setButtonStates(int b1, int b2, int b3, int b4, int b5, int b6) {
    screen_.set("singervideo.buttonstates", digits({b1, b2, b3, b4, b5, b6}));
}

// Joins without a separator, so positions can be read back only while each value is a single
// digit: {1, 0, 2} gives "102".
std::string digits(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text += std::to_string(v);
    return text;
}

std::string frameText(const GuiBitmapHeader* h, int count) {
    return h ? std::to_string(h->width) + "x" + std::to_string(h->height) + ", " + std::to_string(count) : "";
}

// Serves both the stage and the song-info form. A null record gives an empty text, so their keys
// are blanked and not erased.
std::string stageInfoText(const StageSongInfoRecord* r) {
    if (!r)
        return "";
    return toUtf8(std::string(r->songName, strnlen(r->songName, sizeof r->songName)).c_str()) + " | " +
           toUtf8(std::string(r->nickName, strnlen(r->nickName, sizeof r->nickName)).c_str());
}

void StageForm::setStageInfo(const StageSongInfoRecord* record) {
    screen_.set("stage.info", stageInfoText(record));
}

void SongInfoViewForm::setStageInfo(const StageSongInfoRecord* record) {
    screen_.set("songinfo", stageInfoText(record));
}

// Takes back what showScore and showResultList wrote; lyric, sentence grade and stage info stay.
void StageForm::clearStage() {
    screen_.erase("stage.score");
    screen_.erase("stage.total");
    screen_.erase("stage.resultlist");
}

void StageForm::showScore(const StageScoreRecord* r, bool mine) {
    // Without a record the previous score stays on the screen.
    if (!r)
        return;
    std::string text = toUtf8(std::string(r->songName, strnlen(r->songName, sizeof r->songName)).c_str()) + " | " +
                       toUtf8(std::string(r->nickName, strnlen(r->nickName, sizeof r->nickName)).c_str()) + " | " +
                       std::to_string(r->total);
    for (int32_t level : r->levels)
        text += " " + std::to_string(level);
    text += " | " + std::to_string(r->release1) + " " + std::to_string(r->release2) + " | " + flagText(mine);
    screen_.set("stage.score", text);
    screen_.set("stage.total", std::to_string(r->total));
}

void StageForm::showLyricLine(int sentence, const char* text) {
    screen_.set("stage.lyric", std::to_string(sentence) + " | " + toUtf8(text ? text : ""));
}

void StageForm::showSentenceGrade(int sentence, int grade, float score, float lyricScore) {
    char text[96];
    // Rounds to one decimal, so a score of 87.26 reads 87.3; a text longer than the buffer is cut.
    std::snprintf(text, sizeof text, "%d | grade %d | score %.1f | lyric %.1f", sentence, grade, score,
                  lyricScore);
    screen_.set("stage.sentence", text);
}

void StageForm::showResultList(const void*, int count) { screen_.set("stage.resultlist", std::to_string(count)); }

void TipForm::showTip(const char* target, const char* text, const char*, const float& seconds, int) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f", seconds);
    screen_.set("tip", toUtf8(target ? target : "") + " | " + toUtf8(text ? text : "") + " | " + shown);
}

void SongForm::addSong(const SongListEntry* entry) {
    if (!entry)
        return;
    // A song added twice is listed twice, and removeSong then drops both entries.
    ids_.emplace_back(entry->idText, strnlen(entry->idText, sizeof entry->idText));
    show();
}

void SongForm::removeSong(const char* idText) {
    const std::string id = idText ? idText : "";
    ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end());
    show();
}

void SongForm::show() {
    std::string text;
    for (const std::string& id : ids_)
        text += (text.empty() ? "" : " ") + id;
    screen_.set("songs", text);
}
// Kinds 2, 3 and 4 each have their own key, so filling one catalogue leaves the others alone;
// another kind is ignored.
void GiveGiftsForm::setGoodsList(const _tShopGiftItem* first, int count, bool, int kind) {
    const char* catalogue = kind == 2 ? "gifts" : kind == 3 ? "props" : kind == 4 ? "luxuries" : nullptr;
    if (!catalogue)
        return;
    std::string text;
    const char* record = reinterpret_cast<const char*>(first);
    // The records are walked as raw bytes, kSize apart. The numbers are copied out with memcpy,
    // which works at any alignment, and each text is read for at most 260 bytes.
    for (int i = 0; record && i < count; ++i, record += GuiShopGiftField::kSize) {
        int32_t id = 0, coin = 0;
        std::memcpy(&id, record + GuiShopGiftField::kId, sizeof id);
        std::memcpy(&coin, record + GuiShopGiftField::kCoin, sizeof coin);
        const std::string name(record + GuiShopGiftField::kName, strnlen(record + GuiShopGiftField::kName, 260));
        const std::string picture(record + GuiShopGiftField::kPicture,
                                  strnlen(record + GuiShopGiftField::kPicture, 260));
        text += (i ? "; " : "") + std::to_string(id) + " " + toUtf8(name.c_str()) + " " + std::to_string(coin) +
                " " + (picture.empty() ? std::string("-") : toUtf8(picture.c_str()));
    }
    screen_.set(std::string("givegifts.") + catalogue, text.empty() ? "empty" : text);
    // record has moved past the goods by now, but it is null only if first was, in which case the
    // count shown is 0 and the list reads "empty".
    screen_.set(std::string("givegifts.count.") + catalogue, std::to_string(record ? count : 0));
}

}  // namespace guikit
