/*
 * Turns the records and values the program hands over into Screen items. Records are read by byte
 * offset: valueAt copies out the numbers and rowName supplies the texts. The gift and recording
 * lists also remember how many rows they put up, because the Screen knows only separate keys and
 * cannot drop a list as a whole.
 */
#include "UserForms.h"

#include "Forms.h"

#include <cstring>

namespace guikit {

namespace {

template <class T>
T valueAt(const void* record, int offset) {
    // Copied with memcpy because a field at a byte offset need not be aligned for T. T must be
    // trivially copyable.
    T v{};
    std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
    return v;
}

}  // namespace

void PlayerCardForm::show(const GuiUserInfo* info) {
    if (!info)
        return;
    screen_.set("playercard", std::to_string(valueAt<int32_t>(info, GuiUserInfoField::kUserId)) + " " +
                                  rowName(info, GuiUserInfoField::kDisplayName));
    screen_.set("playercard.male", valueAt<uint8_t>(info, GuiUserInfoField::kIsMale) ? "1" : "0");
    screen_.set("playercard.avatar", rowName(info, GuiUserInfoField::kAvatarFile));
}

void ChatInputForm::setUser(int32_t userId, const char* name) {
    screen_.set("chatinput", std::to_string(userId) + " " + toUtf8(name ? name : ""));
}

void PhraseForm::open(int userId, bool forChat, bool) {
    screen_.set("phrase", std::to_string(userId) + (forChat ? " chat" : " speaker"));
}

void MyInfoCountersForm::setCounters(int first, int second) {
    screen_.set("myinfo.counters", std::to_string(first) + "," + std::to_string(second));
}

void GiftStatForm::showList(int list, const GiftStatRow* first, int count) {
    const std::string prefix = "giftstat." + std::to_string(list) + ".";
    // A null list counts as empty: its old rows go and its count becomes 0.
    if (!first || count < 0)
        count = 0;
    // Only rows past the new end are erased; set overwrites the others and prints just those that
    // differ. With 5 rows shown and 3 handed over, rows 4 and 5 go.
    for (int n = count + 1; n <= shown_[list]; ++n)
        screen_.erase(prefix + std::to_string(n));
    const auto* bytes = reinterpret_cast<const char*>(first);
    for (int i = 0; i < count; ++i) {
        const char* row = bytes + static_cast<size_t>(i) * GiftStatRowField::kSize;
        screen_.set(prefix + std::to_string(i + 1),
                    std::to_string(valueAt<int32_t>(row, GiftStatRowField::kId)) + " " +
                        rowName(row, GiftStatRowField::kItemName) + " | " +
                        std::to_string(valueAt<int32_t>(row, GiftStatRowField::kFirst)) + " | " +
                        rowName(row, GiftStatRowField::kText) + " | " +
                        std::to_string(valueAt<int32_t>(row, GiftStatRowField::kSecond)));
    }
    shown_[list] = count;
    screen_.set(prefix + "count", std::to_string(count));
}

bool ReplaySongForm::show() {
    // Runs before rows_ is zeroed, since rows_ alone tells which numbered items exist.
    for (int n = 1; n <= rows_; ++n)
        screen_.erase("replaysong." + std::to_string(n));
    rows_ = 0;
    screen_.set("replaysong", "open");
    screen_.set("replaysong.count", "0");
    return true;
}

void ReplaySongForm::addRecording(const RecordingInfo* record) {
    if (!record)
        return;
    ++rows_;
    screen_.set("replaysong." + std::to_string(rows_),
                rowName(record, RecordingField::kSongName) + " | " + rowName(record, RecordingField::kSingerName) +
                    " | " + rowName(record, RecordingField::kTimeText) + " | " +
                    std::to_string(valueAt<uint32_t>(record, RecordingField::kScore)));
    screen_.set("replaysong.count", std::to_string(rows_));
}

void PlayerListForm::setPlayers(const int32_t* keys, int count) {
    std::string text;
    // Null keys or a count of 0 give an empty text, which still replaces the earlier list.
    for (int i = 0; keys && i < count; ++i)
        text += (i ? "," : "") + std::to_string(keys[i]);
    screen_.set("playerlist.players", text);
}

}  // namespace guikit
