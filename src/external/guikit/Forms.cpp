/*
 * Turns the calls that the headless forms receive into text items on a shared Screen, under keys
 * such as "lobbylist.count", so that a script can wait for them. List forms keep their rows beside
 * the screen, because erasing the items later needs the ids, and rewrite the count as the rows
 * change. The setup dialog also keeps raw byte records that are read and written at field offsets,
 * and compares two of them to tell whether the user changed anything. The action table at the end
 * works the other way: it finds an operation by form number and name and calls the form's listener
 * with a script's words. Text from the program passes through toUtf8 before it is shown, and
 * script text passes through fromUtf8 before a listener gets it.
 */
#include "Forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace guikit {

// Parsing stops at the first character that is no digit: "12ab" gives 12, and a word without a
// leading number gives 0, so a caller that must refuse bad input has to check the text itself.
int toInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

void LoginForm::setVersionState(int32_t state) { screen_.set("login.version", std::to_string(state)); }

// A zero flag is made visible as a " (quiet)" suffix, so an exact expectation has to include it.
void LoginForm::showFailure(const char* text, int flag) {
    screen_.set("login.failure", toUtf8(text) + (flag ? "" : " (quiet)"));
}

void LoginForm::setStatusText(const char* text) { screen_.set("login.status", toUtf8(text)); }

void LoginForm::showNotice(const char* text) { screen_.set("login.notice", toUtf8(text)); }

void LoginForm::applyFrameFlag() { screen_.set("login.flag", "applied"); }

namespace {
// The name field has a fixed size and may be filled to its last byte without a closing zero, so it
// is copied into a buffer one byte longer and closed there. A lobby "Jazz" with a count of 12
// reads "Jazz (12)".
std::string rowText(const GuiLobbyItem& item) {
    char name[sizeof item.lobbyName + 1];
    std::memcpy(name, item.lobbyName, sizeof item.lobbyName);
    name[sizeof item.lobbyName] = 0;
    return toUtf8(name) + " (" + std::to_string(item.count) + ")";
}
}  // namespace

// Rows are keyed by lobby id, so adding an id twice replaces the row and its item and leaves the
// count as it was.
void LobbyListForm::addItem(const GuiLobbyItem* item) {
    if (!item)
        return;
    rows_[item->lobbyId] = *item;
    screen_.set("lobbylist." + std::to_string(item->lobbyId), rowText(*item));
    showCount();
}

void LobbyListForm::updateItem(const GuiLobbyItem* item) {
    if (!item)
        return;
    // A row the list does not hold yet is added, as the list view does.
    rows_[item->lobbyId] = *item;
    screen_.set("lobbylist." + std::to_string(item->lobbyId), rowText(*item));
    showCount();
}

// An id that is not listed erases nothing; the count is written again either way.
void LobbyListForm::deleteItem(int32_t lobbyId) {
    if (rows_.erase(lobbyId))
        screen_.erase("lobbylist." + std::to_string(lobbyId));
    showCount();
}

// The items are erased before the rows are cleared, since the rows hold the only record of which
// keys exist.
void LobbyListForm::clearLobbies() {
    for (const auto& row : rows_)
        screen_.erase("lobbylist." + std::to_string(row.first));
    rows_.clear();
    showCount();
}

void LobbyListForm::setListEnabled(bool enabled) { screen_.set("lobbylist.enabled", enabled ? "1" : "0"); }

void LobbyListForm::setButtonsEnabled(bool enabled) { screen_.set("lobbylist.buttons", enabled ? "1" : "0"); }

void LobbyListForm::showCount() { screen_.set("lobbylist.count", std::to_string(rows_.size())); }

// Puts a row before the row beforeId, or at the end when beforeId is 0 or not listed. An old row
// of the same id goes first, so an id stands in the list once and placing it again moves it: with
// rows 5, 7, 9, placing 9 before 5 gives 9, 5, 7. The search has to follow the removal, or its
// iterator could point at the removed row.
void RowList::place(int32_t id, const std::string& name, int32_t beforeId) {
    rows_.remove_if([id](const auto& r) { return r.first == id; });
    auto at = std::find_if(rows_.begin(), rows_.end(), [beforeId](const auto& r) { return r.first == beforeId; });
    // 0 means the end even if a row with id 0 exists, which the search above would have found.
    if (beforeId == 0)
        at = rows_.end();
    rows_.insert(at, {id, name});
    screen_.set(key(id), name);
    showCount();
}

// Renames a listed row where it stands; an unknown id is handed to place, which also updates the
// count. Use place instead when a listed row should move.
void RowList::set(int32_t id, const std::string& name) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [id](const auto& r) { return r.first == id; });
    if (it == rows_.end()) {
        place(id, name);
        return;
    }
    it->second = name;
    screen_.set(key(id), name);
}

// Unlike set, an id that is not listed is ignored, so a late update cannot bring back a removed
// row.
void RowList::refresh(int32_t id, const std::string& name) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [id](const auto& r) { return r.first == id; });
    if (it == rows_.end())
        return;
    it->second = name;
    screen_.set(key(id), name);
}

void RowList::remove(int32_t id) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [id](const auto& r) { return r.first == id; });
    if (it == rows_.end())
        return;
    rows_.erase(it);
    screen_.erase(key(id));
    showCount();
}

// The count item returns as "0" after drop erased it, so an emptied list still shows one. The
// growing ".cleared" number lets a script notice a clear even when the list was empty before.
void RowList::clear() {
    drop();
    showCount();
    screen_.set(prefix_ + ".cleared", std::to_string(++clears_));
}

// Takes the count away together with the rows, so the list looks absent rather than empty until
// showCount runs again. The rows must still be there while their keys are erased.
void RowList::drop() {
    for (const auto& r : rows_)
        screen_.erase(key(r.first));
    rows_.clear();
    screen_.erase(prefix_ + ".count");
}

std::vector<int32_t> RowList::ids() const {
    std::vector<int32_t> out;
    for (const auto& r : rows_)
        out.push_back(r.first);
    return out;
}

void RowList::showCount() { screen_.set(prefix_ + ".count", std::to_string(rows_.size())); }

// A null row is ignored here and in the two methods below, so the forms can pass their pointers
// straight on.
void RowList::placeRow(const void* row, int32_t beforeId) {
    if (row)
        place(rowId(row), rowName(row), beforeId);
}

// nameAt is the byte offset of the name, for row types that do not keep it at the usual place.
void RowList::setRow(const void* row, int nameAt) {
    if (row)
        set(rowId(row), rowName(row, nameAt));
}

void RowList::refreshRow(const void* row) {
    if (row)
        refresh(rowId(row), rowName(row));
}

// Rows of different types come in as plain bytes, so the id is copied out at its offset; memcpy
// needs no particular alignment.
int32_t rowId(const void* row) {
    int32_t id = 0;
    std::memcpy(&id, static_cast<const char*>(row) + GuiRowField::kId, sizeof id);
    return id;
}

// Reads kNameSize bytes from the offset whatever the length of the name, so the record must reach
// that far. The extra zeroed byte ends a name that fills its field.
std::string rowName(const void* row, int offset) {
    char name[GuiRowField::kNameSize + 1] = {};
    std::memcpy(name, static_cast<const char*>(row) + offset, GuiRowField::kNameSize);
    return toUtf8(name);
}

void FriendListForm::fillFriend(const GuiFriendItem* row) { rows_.placeRow(row); }

void FriendListForm::appendFriend(const GuiFriendItem* row) { rows_.placeRow(row); }

// With beforeId 0 a friend already listed keeps its position and only gets the new name; passing 0
// on to placeRow would move it to the end. Any other beforeId does move the row.
void FriendListForm::insertFriend(int beforeId, const GuiFriendItem* row) {
    if (beforeId == 0)
        rows_.setRow(row);
    else
        rows_.placeRow(row, beforeId);
}

bool FriendListForm::isInBlackList(int userId) {
    const std::vector<int32_t> ids = blacks_.ids();
    return std::find(ids.begin(), ids.end(), userId) != ids.end();
}

void FriendListForm::setFriendCounts(int online, int total) {
    screen_.set("friendlist.online", std::to_string(online));
    screen_.set("friendlist.total", std::to_string(total));
}

// Uses drop and not clear, so the list's count item disappears until a row is placed again; the
// growing reset number shows a script that a reset took place.
void FriendListForm::reset() {
    rows_.drop();
    screen_.set("friendlist.reset", std::to_string(++resets_));
}

namespace {
// A text field of a row, at most `size` bytes, in UTF-8.
std::string rowText(const void* row, int offset, int size) {
    // The string first takes the whole field, then c_str() cuts it at the first zero, so a field
    // without a closing zero is not read past its end.
    std::string text(static_cast<const char*>(row) + offset, static_cast<size_t>(size));
    return toUtf8(text.c_str());
}
int32_t rowInt(const void* row, int offset) {
    int32_t v = 0;
    std::memcpy(&v, static_cast<const char*>(row) + offset, sizeof v);
    return v;
}
}  // namespace

// Remembers each room id once, however often its picture changes, so that forgetRooms can find all
// the items to erase.
void RowPictures::showRoom(const void* row) {
    if (!row)
        return;
    const int32_t id = rowId(row);
    if (std::find(rooms_.begin(), rooms_.end(), id) == rooms_.end())
        rooms_.push_back(id);
    screen_.set(prefix_ + ".picture." + std::to_string(id),
                rowText(row, GuiRowField::kRoomPicture, GuiRowField::kNameSize));
}

void RowPictures::forgetRoom(int32_t id) {
    rooms_.erase(std::remove(rooms_.begin(), rooms_.end(), id), rooms_.end());
    screen_.erase(prefix_ + ".picture." + std::to_string(id));
}

// Covers room pictures only. Family ids are not remembered, so a family's item stays until
// forgetFamily is called with its id.
void RowPictures::forgetRooms() {
    for (int32_t id : rooms_)
        screen_.erase(prefix_ + ".picture." + std::to_string(id));
    rooms_.clear();
}

// One item holds name, logo and poster, joined by " | "; an empty field keeps its place between
// the bars.
void RowPictures::showFamily(const void* row) {
    if (!row)
        return;
    screen_.set(prefix_ + ".family." + std::to_string(rowInt(row, GuiFamilyField::kId)),
                rowText(row, GuiFamilyField::kName, GuiRowField::kNameSize) + " | " +
                    rowText(row, GuiFamilyField::kLogo, GuiFamilyField::kPictureSize) + " | " +
                    rowText(row, GuiFamilyField::kPoster, GuiFamilyField::kPictureSize));
}

void RowPictures::forgetFamily(int32_t id) { screen_.erase(prefix_ + ".family." + std::to_string(id)); }

// A null word counts as an empty one and keeps its separator: "a", null, "b" shows as "a  b" with
// two blanks. A null array shows an empty text.
void RoomListForm::showNoMatch(const _tRoomSearchCondition*, const char* const* words, int count) {
    std::string text;
    for (int i = 0; words && i < count; ++i)
        text += (i ? " " : "") + toUtf8(words[i] ? words[i] : "");
    screen_.set("roomlist.nomatch", text);
}

void GreenRoomListForm::showNoMatch(const _tGreenRoomSearchCondition*, const char* text) {
    screen_.set("greenroomlist.nomatch", toUtf8(text ? text : ""));
}

void PrivateInviteForm::addUser(const GuiRoomPlayerItem* row) { rows_.setRow(row); }

// A user who was never added is ignored here, while addUser both adds and renames.
void PrivateInviteForm::updateUser(const GuiRoomPlayerItem* row) { rows_.refreshRow(row); }

// A null path shows as an empty item; the item is not erased.
void showItemPicture(Screen& screen, const std::string& prefix, int id, const char* path) {
    screen.set(prefix + ".picture." + std::to_string(id), toUtf8(path ? path : ""));
}

// Writes the id and name under the given prefix; a null info leaves what was shown before. The
// name buffer is one byte longer than the field and zeroed, so a full field still ends.
void showUserInfo(Screen& screen, const std::string& prefix, const GuiUserInfo* info) {
    if (!info)
        return;
    const auto* bytes = reinterpret_cast<const char*>(info);
    int32_t id = 0;
    std::memcpy(&id, bytes + GuiUserInfoField::kUserId, sizeof id);
    char name[261] = {};
    std::memcpy(name, bytes + GuiUserInfoField::kDisplayName, 260);
    screen.set(prefix + ".id", std::to_string(id));
    screen.set(prefix + ".name", toUtf8(name));
}

void MyInfoForm::showMine(const GuiUserInfo* info) {
    showUserInfo(screen_, "myinfo", info);
    // showUserInfo returns silently on null, so the check is needed again before the flower count
    // is read from the record.
    if (!info)
        return;
    int32_t flowers = 0;
    std::memcpy(&flowers, reinterpret_cast<const char*>(info) + GuiUserInfoField::kFlowerCount, sizeof flowers);
    setFlowerCount(flowers);
}

// The item exists only while the microphone is on and shows its type. For user 7 a script waits
// for "privatemic.7" to have a value, or to be closed once it is off.
void RoomControlForm::setPlayerPrivateMic(int userId, bool on, int micType) {
    const std::string key = "privatemic." + std::to_string(userId);
    if (on)
        screen_.set(key, std::to_string(micType));
    else
        screen_.erase(key);
}

// The first argument is not used: the row is found by the id inside the record, and an unknown
// player is added.
void RoomControlForm::updatePlayer(int, const GuiRoomPlayerItem* row) { players_.setRow(row); }

void RoomControlForm::fillPlayer(const GuiRoomPlayerItem* row) { players_.placeRow(row); }

void RoomControlForm::appendPlayer(const GuiRoomPlayerItem* row) { players_.placeRow(row); }

void RoomControlForm::insertPlayer(int beforeId, const GuiRoomPlayerItem* row) {
    players_.placeRow(row, beforeId);
}

void RoomControlForm::fillManager(const CRoomManageData* row) { managers_.placeRow(row); }

void RoomControlForm::appendManager(const CRoomManageData* row) { managers_.placeRow(row); }

void RoomControlForm::insertManager(int beforeId, const CRoomManageData* row) {
    managers_.placeRow(row, beforeId);
}

// A user can stand in both lists; a list that does not hold the user ignores the call.
void RoomControlForm::refreshUser(const GuiRoomPlayerItem* row) {
    players_.refreshRow(row);
    managers_.refreshRow(row);
}

// Keeps a full copy of the record for getMicOrderRows to give back, so row must have
// kMicOrderItemSize readable bytes; a null row is stored as zeros. A user already queued keeps the
// place and gets the new record, others join at the end.
void RoomControlForm::addMicOrderRow(int userId, const GuiMicOrderItem* row) {
    std::vector<char> bytes(GuiRowField::kMicOrderItemSize, '\0');
    if (row)
        std::memcpy(bytes.data(), row, bytes.size());
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& r) { return r.first == userId; });
    if (it == queue_.end())
        queue_.emplace_back(userId, std::move(bytes));
    else
        it->second = std::move(bytes);
    showQueue();
}

void RoomControlForm::removeMicOrderRow(int userId, bool) {
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const auto& r) { return r.first == userId; }),
                 queue_.end());
    showQueue();
}

void RoomControlForm::clearMicOrderRows() {
    queue_.clear();
    showQueue();
}

// Called with null rows it returns the queue length, so a caller can size its buffer first.
// Otherwise it copies at most capacity records in queue order and returns how many: with three
// queued and room for two, it returns 2.
int RoomControlForm::getMicOrderRows(GuiMicOrderItem* rows, int capacity) {
    if (!rows)
        return static_cast<int>(queue_.size());
    int n = 0;
    // Records are spaced by kMicOrderItemSize through a char pointer, so the caller's buffer must
    // use that same spacing.
    for (; n < capacity && n < static_cast<int>(queue_.size()); ++n)
        std::memcpy(reinterpret_cast<char*>(rows) + static_cast<size_t>(n) * GuiRowField::kMicOrderItemSize,
                    queue_[n].second.data(), GuiRowField::kMicOrderItemSize);
    return n;
}

// Shows the user ids in queue order, such as "12 7 30". An empty queue reads "empty", so a script
// can tell it from a queue that was never shown.
void RoomControlForm::showQueue() {
    std::string text;
    for (const auto& r : queue_)
        text += (text.empty() ? "" : " ") + std::to_string(r.first);
    screen_.set("roomcontrol.queue", text.empty() ? "empty" : text);
}

// The update number is written even when info is null; the id and name then keep their earlier
// text.
void RoomControlForm::update(int which, const GuiUserInfo* info) {
    showUserInfo(screen_, "roomcontrol", info);
    screen_.set("roomcontrol.update", std::to_string(which));
}

// Null settings leave the earlier name and page on the screen, while the picture is rewritten on
// each call and becomes empty for null.
void RoomManagerForm::setRoomSettings(const RoomPanelSettings* settings, const char* picture) {
    if (settings) {
        screen_.set("roommanager.room", rowName(settings, RoomPanelSettingsField::kName));
        // The rest of the page as a script saves it after the name.
        std::string page = rowName(settings, RoomPanelSettingsField::kPassword);
        const auto* bytes = reinterpret_cast<const uint8_t*>(settings);
        // Each switch is one byte, added as a number after a bar: the password "abc" with switches
        // starting 1, 0 gives "abc|1|0" and so on.
        for (int i = 0; i < RoomPanelSettingsField::kSwitchCount; ++i)
            page += "|" + std::to_string(bytes[RoomPanelSettingsField::kSwitches + i]);
        screen_.set("roommanager.settings", page);
    }
    screen_.set("roommanager.picturefile", toUtf8(picture ? picture : ""));
}

// Member rows keep their name at another offset than the apply and black rows, hence the explicit
// position.
void RoomManagerForm::addMemberItem(const RoomMemberRow* row) { members_.setRow(row, GuiRowField::kMemberName); }

void RoomManagerForm::addApplyItem(const RoomUserRow* row) { applies_.setRow(row); }

void RoomManagerForm::addBlackItem(const RoomUserRow* row) { blacks_.setRow(row); }

// The name is kept in the program's own encoding and converted only for the screen; null becomes
// an empty name.
void GiftsForm::renameReceiver(int userId, const char* name) {
    receiverName_ = name ? name : "";
    screen_.set("gifts.receiver", std::to_string(userId) + " " + toUtf8(receiverName_.c_str()));
}

// Lists the roles that may still be chosen, in the fixed order of kRoles. An entry past count, or
// a null array, counts as not refused: {true, false} with count 2 gives "1003 1002 1001 1005".
// When all five are refused the item reads "none".
void RoomManagerForm::setMemberChoices(const bool* refused, int count) {
    static const int kRoles[] = {1004, 1003, 1002, 1001, 1005};
    std::string enabled;
    for (int i = 0; i < 5; ++i)
        if (!refused || i >= count || !refused[i])
            enabled += (enabled.empty() ? "" : " ") + std::to_string(kRoles[i]);
    screen_.set("roommanager.choices", enabled.empty() ? "none" : enabled);
}

void RoomManagerForm::setRoomMessage(const char* notice, const char* welcome) {
    screen_.set("roommanager.notice", toUtf8(notice ? notice : ""));
    screen_.set("roommanager.welcome", toUtf8(welcome ? welcome : ""));
}

// One digit for each flag, in order: true, false, true gives "101". A null array gives an empty
// text.
void RoomManagerForm::setRightFlags(const bool* flags, int count) {
    std::string text;
    for (int i = 0; flags && i < count; ++i)
        text += flags[i] ? '1' : '0';
    screen_.set("roommanager.rights", text);
}

void RoomManagerForm::setViewState(int a, int b, int c, int d, int e) {
    screen_.set("roommanager.view", std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                                        std::to_string(d) + "," + std::to_string(e));
}

namespace {

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : "|") + toUtf8(n.c_str());
    return text;
}

// A null entry becomes an empty name instead of being skipped, so positions in the result match
// those in the caller's array.
std::vector<std::string> namesOf(const char* const* names, int count) {
    std::vector<std::string> out;
    for (int i = 0; names && i < count; ++i)
        out.emplace_back(names[i] ? names[i] : "");
    return out;
}

// The type chosen must have exactly the width of the stored field, and offset plus that width must
// lie inside the record; neither is checked. The copy avoids reading through a misaligned pointer.
template <class T>
T fieldAt(const std::vector<char>& record, int offset) {
    T v{};
    std::memcpy(&v, record.data() + offset, sizeof v);
    return v;
}

// Has the same demands as fieldAt. Callers name T explicitly, because a plain int argument would
// otherwise write four bytes over a one-byte field.
template <class T>
void putAt(std::vector<char>& record, int offset, T v) {
    std::memcpy(record.data() + offset, &v, sizeof v);
}

bool isFlag(const std::string& v) { return v == "0" || v == "1"; }

}  // namespace

// The length is bounded by the field size, so a name without a closing zero does not run into the
// next field.
std::string SetupForm::text(int offset) const {
    return std::string(audio_.data() + offset, strnlen(audio_.data() + offset, GuiRowField::kNameSize));
}

// The whole field is zeroed first, so nothing of a longer old name stays behind, and at most
// kNameSize - 1 bytes are copied, so a closing zero remains.
void SetupForm::setText(int offset, const std::string& value) {
    const size_t n = std::min(value.size(), static_cast<size_t>(GuiRowField::kNameSize - 1));
    std::memset(audio_.data() + offset, 0, GuiRowField::kNameSize);
    std::memcpy(audio_.data() + offset, value.data(), n);
}

// Rewrites the audio items from the record, so it has to run after a change to audio_. Volumes
// have two decimals: 0.5 and 1 show as "0.50,1.00". The reverb item holds the preset, the dry
// volume and the reverb volume.
void SetupForm::showAudio() {
    namespace F = GuiAudioSettingsField;
    char volumes[64];
    std::snprintf(volumes, sizeof volumes, "%.2f,%.2f", static_cast<double>(fieldAt<float>(audio_, F::kMicVolume)),
                  static_cast<double>(fieldAt<float>(audio_, F::kMusicVolume)));
    screen_.set("setup.volumes", volumes);
    screen_.set("setup.input", toUtf8(text(F::kInputDevice).c_str()));
    screen_.set("setup.output", toUtf8(text(F::kOutputDevice).c_str()));
    screen_.set("setup.micmonitor", fieldAt<uint8_t>(audio_, F::kMicMonitor) ? "1" : "0");
    screen_.set("setup.miceffect", fieldAt<uint8_t>(audio_, F::kMicEffect) ? "1" : "0");
    screen_.set("setup.reverb", std::to_string(fieldAt<int32_t>(audio_, F::kReverbPreset)) + "," +
                                    std::to_string(fieldAt<int32_t>(audio_, F::kDryVolume)) + "," +
                                    std::to_string(fieldAt<int32_t>(audio_, F::kReverbVolume)));
}

void SetupForm::setAudioSettings(const GuiAudioSettings* settings) {
    if (!settings)
        return;
    std::memcpy(audio_.data(), settings, audio_.size());
    showAudio();
}

// The stored copy may still hold the device list pointers that came in with setAudioSettings. They
// are replaced by null in the result, so the caller does not get addresses whose arrays may be
// gone.
void SetupForm::getAudioSettings(GuiAudioSettings* settings) {
    if (!settings)
        return;
    auto* out = reinterpret_cast<char*>(settings);
    std::memcpy(out, audio_.data(), audio_.size());
    char* none = nullptr;
    std::memcpy(out + GuiAudioSettingsField::kInputDevices, &none, sizeof none);
    std::memcpy(out + GuiAudioSettingsField::kOutputDevices, &none, sizeof none);
}

void SetupForm::setSoftwareMix(int on) {
    putAt<uint8_t>(audio_, GuiAudioSettingsField::kSoftwareMix, on ? 1 : 0);
    screen_.set("setup.softwaremix", on ? "1" : "0");
}

void SetupForm::setMyInfo(const char* account, const char* userId, const char* nickname, const char* sex,
                          int value1, int value2) {
    screen_.set("setup.myinfo", toUtf8(account) + " | " + toUtf8(userId) + " | " + toUtf8(nickname) + " | " +
                                    toUtf8(sex) + " | " + std::to_string(value1) + " | " + std::to_string(value2));
}

// Returns whether the page differs from the state last taken as given. The record is copied out in
// both cases, and a null pointer just asks the question.
bool SetupForm::getVideoSettings(GuiVideoSettings* settings) {
    if (settings)
        std::memcpy(settings, video_.data(), video_.size());
    return video_ != given_;
}

void SetupForm::open(int page, bool guest) {
    screen_.set("setup", std::to_string(page) + (guest ? " guest" : ""));
}

void SetupForm::setCameraList(const char* const* names, int count) {
    cameras_ = namesOf(names, count);
    screen_.set("setup.cameras", joinedNames(cameras_));
    // The page's camera is chosen in the list: the one it names, the first
    // when it names none.
    const std::string path(video_.data(), strnlen(video_.data(), GuiRowField::kNameSize));
    auto at = std::find(cameras_.begin(), cameras_.end(), path);
    // A page that names a camera missing from the list keeps its record as it is; only an empty
    // path falls back to the first camera.
    if (at == cameras_.end() && (!path.empty() || cameras_.empty()))
        return;
    // Must be taken before the record is written. It lets the automatic choice below move given_
    // along, so getVideoSettings does not report it as a change by the user; a change made earlier
    // stays reported.
    const bool unchanged = video_ == given_;
    const int index = at == cameras_.end() ? 0 : static_cast<int>(at - cameras_.begin());
    std::memcpy(video_.data(), cameras_[static_cast<size_t>(index)].c_str(),
                std::min(cameras_[static_cast<size_t>(index)].size() + 1, static_cast<size_t>(260)));
    putAt<int32_t>(video_, kGuiVideoSettingsIndex, index);
    if (unchanged)
        given_ = video_;
    screen_.set("setup.camera", toUtf8(cameras_[static_cast<size_t>(index)].c_str()));
}

// The new record also becomes the state to compare with, so getVideoSettings returns false until
// something changes it. The camera path stands at the start of the record.
void SetupForm::setVideoSettings(const GuiVideoSettings* settings, int) {
    if (!settings)
        return;
    std::memcpy(video_.data(), settings, video_.size());
    given_ = video_;
    screen_.set("setup.camera", rowName(settings, 0));
}

// The lists are kept because setField accepts only devices named in them. A device the page
// already names stays, even if it is not listed.
void SetupForm::setAudioDevices(const char* const* inputs, int inputCount, const char* const* outputs,
                                int outputCount) {
    inputs_ = namesOf(inputs, inputCount);
    outputs_ = namesOf(outputs, outputCount);
    screen_.set("setup.inputs", joinedNames(inputs_));
    screen_.set("setup.outputs", joinedNames(outputs_));
    // A page that names no device yet shows the first one listed.
    if (text(GuiAudioSettingsField::kInputDevice).empty() && !inputs_.empty())
        setText(GuiAudioSettingsField::kInputDevice, inputs_.front());
    if (text(GuiAudioSettingsField::kOutputDevice).empty() && !outputs_.empty())
        setText(GuiAudioSettingsField::kOutputDevice, outputs_.front());
    showAudio();
}

// Each output is optional; a null pointer is skipped.
void SetupForm::getReverbSettings(int* presetIndex, uint8_t* effectOn, int* dryVolume, int* reverbVolume) {
    namespace F = GuiAudioSettingsField;
    if (presetIndex)
        *presetIndex = fieldAt<int32_t>(audio_, F::kReverbPreset);
    if (effectOn)
        *effectOn = fieldAt<uint8_t>(audio_, F::kMicEffect);
    if (dryVolume)
        *dryVolume = fieldAt<int32_t>(audio_, F::kDryVolume);
    if (reverbVolume)
        *reverbVolume = fieldAt<int32_t>(audio_, F::kReverbVolume);
}

// Sets one field as the user would. An unknown name or a refused value returns false before the
// records are touched. The accepted audio fields end in showAudio, while the camera branch shows
// its own item and returns early.
bool SetupForm::setField(const std::string& name, const std::string& value) {
    namespace F = GuiAudioSettingsField;
    auto listed = [&](const std::vector<std::string>& names, int offset) {
        // Device names are stored in the program's encoding, so the script's text is converted
        // before it is compared.
        const std::string wanted = fromUtf8(value);
        if (std::find(names.begin(), names.end(), wanted) == names.end())
            return false;
        setText(offset, wanted);
        return true;
    };
    bool number = !value.empty();
    char* end = nullptr;
    const float f = std::strtof(value.c_str(), &end);
    // The whole value must be a number: "0.5x" stops at the x and is refused. The earlier test for
    // an empty value is needed because strtof would stop at its closing zero and look successful.
    number = number && end && *end == '\0';
    if (name == "input" || name == "output") {
        if (!listed(name == "input" ? inputs_ : outputs_, name == "input" ? F::kInputDevice : F::kOutputDevice))
            return false;
    } else if (name == "micvolume" || name == "musicvolume") {
        if (!number)
            return false;
        putAt<float>(audio_, name == "micvolume" ? F::kMicVolume : F::kMusicVolume, f);
    } else if (name == "micmonitor" || name == "miceffect") {
        if (!isFlag(value))
            return false;
        putAt<uint8_t>(audio_, name == "micmonitor" ? F::kMicMonitor : F::kMicEffect, value == "1" ? 1 : 0);
    } else if (name == "softwaremix") {
        if (!isFlag(value))
            return false;
        setSoftwareMix(value == "1");
    } else if (name == "reverb") {
        if (value != "0" && value != "1" && value != "2")
            return false;
        // Only the preset changes; the dry and reverb volumes in the record stay as they were.
        putAt<int32_t>(audio_, F::kReverbPreset, toInt(value));
    } else if (name == "camera") {
        const int index = toInt(value);
        // Only digits pass, so "-1" and "1a" are refused; with two cameras listed, "0" and "1" are
        // accepted and "2" is not.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
            index >= static_cast<int>(cameras_.size()))
            return false;
        // Choosing a camera zeroes the whole video record before path and index are written, so
        // its other settings are lost. given_ is left alone, which is how getVideoSettings comes
        // to report the change.
        std::fill(video_.begin(), video_.end(), 0);
        const std::string& camera = cameras_[static_cast<size_t>(index)];
        std::memcpy(video_.data(), camera.data(), std::min(camera.size(), static_cast<size_t>(259)));
        putAt<int32_t>(video_, kGuiVideoSettingsIndex, index);
        screen_.set("setup.camera", toUtf8(camera.c_str()));
        return true;
    } else {
        return false;
    }
    showAudio();
    return true;
}

// The picture data is not read. The running number makes the item differ from frame to frame, as
// in "640x480, 3", so a script can see that the preview moves on.
void SetupForm::drawPreviewFrame(const void*, const GuiBitmapHeader* header) {
    if (header)
        screen_.set("setup.preview", std::to_string(header->width) + "x" + std::to_string(header->height) + ", " +
                                         std::to_string(++previews_));
}

// Lines are numbered upwards and stay until close, so a script can check each of them by its
// number.
void NoticeForm::addLine(const char* text) {
    screen_.set("notice.line" + std::to_string(++lines_), toUtf8(text));
    screen_.set("notice", "open");
}

void NoticeForm::showStatus(const char* text, int a, int b) {
    screen_.set("notice.status", toUtf8(text) + " (" + std::to_string(a) + "," + std::to_string(b) + ")");
    screen_.set("notice", "open");
}

void NoticeForm::close() {
    screen_.erase("notice.status");
    for (int i = 1; i <= lines_; ++i)
        screen_.erase("notice.line" + std::to_string(i));
    lines_ = 0;
    screen_.erase("notice");
}

// Fills the table that perform searches. Each entry gives the form, the operation name, the number
// of words it takes and the call. The number must cover the highest index the lambda reads,
// because perform compares it with the words given and the lambdas do not check again.
Actions::Actions() {
    using App = IGuiApplicationListener;
    add<App>(GUI_FORM_APPLICATION, "onFrame", 0, [](App& l, const Args&, Screen&) { l.onFrame(); });
    add<App>(GUI_FORM_APPLICATION, "onActivate", 0, [](App& l, const Args&, Screen&) { l.onActivate(); });
    add<App>(GUI_FORM_APPLICATION, "onExitRequest", 0, [](App& l, const Args&, Screen&) { l.onExitRequest(); });

    using Login = IGuiLogin::IListener;
    add<Login>(GUI_FORM_LOGIN, "onClickedLogin", 4, [](Login& l, const Args& a, Screen&) {
        // The listener takes line and guest by address, so they need variables of their own. The
        // converted texts are temporaries that live until the call returns, so a listener must
        // copy what it wants to keep.
        int line = toInt(a[2]);
        uint8_t guest = toInt(a[3]) != 0;
        l.onClickedLogin(fromUtf8(a[0]).c_str(), fromUtf8(a[1]).c_str(), &line, &guest);
    });
    add<Login>(GUI_FORM_LOGIN, "onClickedExit", 0, [](Login& l, const Args&, Screen&) { l.onClickedExit(); });
    add<Login>(GUI_FORM_LOGIN, "onClicked3", 0, [](Login& l, const Args&, Screen&) { l.onClicked3(); });
    add<Login>(GUI_FORM_LOGIN, "onClicked4", 0, [](Login& l, const Args&, Screen&) { l.onClicked4(); });
    add<Login>(GUI_FORM_LOGIN, "onClickedRegister", 0,
               [](Login& l, const Args&, Screen&) { l.onClickedRegister(); });
    add<Login>(GUI_FORM_LOGIN, "onOpenUrl", 0, [](Login& l, const Args&, Screen&) { l.onOpenUrl(); });
    add<Login>(GUI_FORM_LOGIN, "onSaveAccounts", 4, [](Login& l, const Args& a, Screen&) {
        l.onSaveAccounts(fromUtf8(a[0]).c_str(), fromUtf8(a[1]).c_str(), toInt(a[2]), toInt(a[3]));
    });
    // Plays the form's part in loading: it offers two buffers with their sizes and shows what the
    // listener put there. The password appears only as "(filled)" or empty, so its text does not
    // reach the screen.
    add<Login>(GUI_FORM_LOGIN, "onLoadAccounts", 0, [](Login& l, const Args&, Screen& s) {
        char account[260] = {};
        char password[260] = {};
        int accountSize = sizeof account;
        int passwordSize = sizeof password;
        int a = 0;
        int b = 0;
        l.onLoadAccounts(account, &accountSize, password, &passwordSize, &a, &b);
        // Ends the account text even if the listener filled the whole buffer. The password needs
        // no such step, as only its first byte is looked at.
        account[sizeof account - 1] = 0;
        s.set("login.account", toUtf8(account));
        s.set("login.password", password[0] ? "(filled)" : "");
        s.set("login.remember", std::to_string(a));
        s.set("login.line", std::to_string(b));
    });
    add<Login>(GUI_FORM_LOGIN, "onPlaySound", 2, [](Login& l, const Args& a, Screen&) {
        l.onPlaySound(fromUtf8(a[0]).c_str(), fromUtf8(a[1]).c_str());
    });
    add<Login>(GUI_FORM_LOGIN, "onCheckVersion", 0, [](Login& l, const Args&, Screen&) { l.onCheckVersion(); });

    using Lobbies = IGuiLobbyList::IListener;
    add<Lobbies>(GUI_FORM_LOBBY_LIST, "onEnterLobby", 1,
                 [](Lobbies& l, const Args& a, Screen&) { l.onEnterLobby(toInt(a[0])); });
    add<Lobbies>(GUI_FORM_LOBBY_LIST, "onReturnLogin", 0,
                 [](Lobbies& l, const Args&, Screen&) { l.onReturnLogin(); });

    using Box = IGuiMessageBoxForm::IListener;
    add<Box>(GUI_FORM_MESSAGE_BOX, "onClickBtnOK", 1,
             [](Box& l, const Args& a, Screen&) { l.onClickBtnOK(toInt(a[0])); });
    add<Box>(GUI_FORM_MESSAGE_BOX, "onClickBtn2", 1,
             [](Box& l, const Args& a, Screen&) { l.onClickBtn2(toInt(a[0])); });
    add<Box>(GUI_FORM_MESSAGE_BOX, "onClickBtnCancel", 1,
             [](Box& l, const Args& a, Screen&) { l.onClickBtnCancel(toInt(a[0])); });

    addListenerOperations();
}

// The table is built on the first call and shared from then on; callers get it as const.
const Actions& Actions::table() {
    static const Actions actions;
    return actions;
}

// Looks up form and operation, then checks the word count and the listener, and sets error at the
// first check that fails. True means that the listener was called, not that the operation had an
// effect. Calling onEnterLobby without a word gives "onEnterLobby takes 1 arguments".
bool Actions::perform(int formId, const std::string& op, IGuiListener* listener, const Args& args, Screen& screen,
                      std::string& error) const {
    auto form = entries_.find(formId);
    if (form == entries_.end()) {
        error = "form " + std::to_string(formId) + " has no operations";
        return false;
    }
    auto entry = form->second.find(op);
    if (entry == form->second.end()) {
        error = "form " + std::to_string(formId) + " has no operation " + op;
        return false;
    }
    if (args.size() != entry->second.argCount) {
        error = op + " takes " + std::to_string(entry->second.argCount) + " arguments";
        return false;
    }
    // accepts must agree before the call, because the entry's function expects the listener type
    // it was registered with.
    if (!listener || !entry->second.accepts(*listener)) {
        error = "no listener of form " + std::to_string(formId);
        return false;
    }
    entry->second.call(*listener, args, screen);
    return true;
}

}  // namespace guikit
