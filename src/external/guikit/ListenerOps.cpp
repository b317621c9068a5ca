// Every operation of every form listener, callable by name from a script.
// Arguments are script words converted to the operation's parameter types:
// numbers for integers, floats and flags ("true"/"false" too), texts for
// strings (UTF-8 in the script, the program's code page in the call), "null"
// for a null pointer, "1,2,3" for an array of ids ("a,b,c,d" for the four
// volumes), "a|b|c" for an array of texts, "id=r1,r2;id2=" for room groups,
// "name|password|first|second|number" for the create-room record,
// "name|password|switches..." for the room-manager form's settings page,
// the applicants' ids "1,2" for its membership applications. The
// operation's result is shown as act.result.
#include "Forms.h"

#include "platform/CodePage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>

namespace guikit {

namespace {

// Keeps empty parts, so that a field's position does not shift: "a||b" gives "a", "" and "b". An
// empty text gives no parts at all, not one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    // back() further down must not be called on an empty text.
    if (s.empty())
        return parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    // getline does not report an empty part after the last separator: for "a," it yields just "a",
    // and this adds the "" that follows.
    if (s.back() == sep)
        parts.emplace_back();
    return parts;
}

// The match is exact, lower case included. For a parameter that can be a null pointer, the word
// "null" is therefore not available as an ordinary text.
bool isNull(const std::string& w) { return w == "null"; }

// Conv<P> turns one script word into an argument of type P. The exact parameter type picks the
// specialization, so const int32_t* is read as an array while int32_t* is a single value. The
// constructor parses and get() hands out the argument; a pointer from get() points into the Conv
// itself, which must outlive the call. The primary template has no body, so an operation with a
// parameter type not handled below does not compile until a specialization is added.
template <class T, class = void>
struct Conv;

// Integers of every width. strtoll stops at the first character that is no digit, so "12abc" gives
// 12, and a word without a number gives 0. bool is kept out because "true" would be read as 0
// here.
template <class T>
struct Conv<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    explicit Conv(const std::string& w) : v(static_cast<T>(std::strtoll(w.c_str(), nullptr, 10))) {}
    T get() { return v; }
    T v;
};

template <>
struct Conv<bool> {
    // Words other than "true" count by their number, so "2" is as true as "1".
    explicit Conv(const std::string& w) : v(w == "true" || toInt(w) != 0) {}
    bool get() { return v; }
    bool v;
};

template <>
struct Conv<float> {
    // strtof takes the decimal separator from the C locale; a word that does not start with a
    // number gives 0.
    explicit Conv(const std::string& w) : v(std::strtof(w.c_str(), nullptr)) {}
    float get() { return v; }
    float v;
};

template <>
struct Conv<const char*> {
    // An empty word becomes an empty string, not a null pointer; just the word "null" gives one.
    explicit Conv(const std::string& w) : null(isNull(w)), v(fromUtf8(w)) {}
    const char* get() { return null ? nullptr : v.c_str(); }
    bool null;
    std::string v;
};

// For an operation that takes its argument by reference and may change it. The change lands in v
// and is dropped with the Conv, so the script does not get it back.
template <>
struct Conv<int&> {
    explicit Conv(const std::string& w) : v(toInt(w)) {}
    int& get() { return v; }
    int v;
};

// Points to one value, not to an array: there is nothing behind v that the operation could read or
// write. As with int&, what it writes is lost after the call.
template <>
struct Conv<int32_t*> {
    explicit Conv(const std::string& w) : null(isNull(w)), v(toInt(w)) {}
    int32_t* get() { return null ? nullptr : &v; }
    bool null;
    int32_t v;
};

template <>
struct Conv<uint8_t*> {
    // The cast keeps the low 8 bits: 300 arrives as 44.
    explicit Conv(const std::string& w) : null(isNull(w)), v(static_cast<uint8_t>(toInt(w))) {}
    uint8_t* get() { return null ? nullptr : &v; }
    bool null;
    uint8_t v;
};

// A UTF-16 text (the game forms' JSON), from the script's UTF-8.
template <>
struct Conv<const char16_t*> {
    explicit Conv(const std::string& w) : null(isNull(w)) {
        // For "null" the conversion is skipped and v stays empty, since get() will not look at it.
        if (!null)
            plat::toUtf16(w.data(), w.size(), plat::CodePage::Utf8, v);
    }
    const char16_t* get() { return null ? nullptr : v.c_str(); }
    bool null;
    std::u16string v;
};

template <>
struct Conv<const int32_t*> {
    explicit Conv(const std::string& w) : null(isNull(w)) {
        for (const std::string& p : split(w, ','))
            v.push_back(toInt(p));
    }
    // No length goes with the pointer. Where the operation has a count parameter, the script gives
    // the count as a word of its own, and it must not exceed the number of ids listed. For an
    // empty word the pointer has no element behind it.
    const int32_t* get() { return null ? nullptr : v.data(); }
    bool null;
    std::vector<int32_t> v;
};

template <>
struct Conv<const float*> {
    // Four values: "a,b,c,d"; missing ones are 0.
    explicit Conv(const std::string& w) : null(isNull(w)) {
        // For example "0.5,1" gives {0.5, 1, 0, 0}. A fifth value and those after it are ignored,
        // so v is not overrun.
        std::vector<std::string> parts = split(w, ',');
        for (size_t i = 0; i < parts.size() && i < 4; ++i)
            v[i] = std::strtof(parts[i].c_str(), nullptr);
    }
    const float* get() { return null ? nullptr : v; }
    bool null;
    float v[4] = {};
};

template <>
struct Conv<const char* const*> {
    explicit Conv(const std::string& w) : null(isNull(w)) {
        for (const std::string& p : split(w, '|'))
            v.push_back(fromUtf8(p));
    }
    const char* const* get() {
        if (null)
            return nullptr;
        // The pointers are collected here and not while parsing, because v moves its strings when
        // it grows, and the characters of a short string move with it. clear() allows a second
        // get(). No null pointer closes the array, so the operation has to know the number of
        // texts.
        p.clear();
        for (const std::string& s : v)
            p.push_back(s.c_str());
        return p.data();
    }
    bool null;
    std::vector<std::string> v;
    std::vector<const char*> p;
};

// items and ids run in parallel: ids[i] owns the room ids that items[i] points to. For example
// "5=1,2;7=" gives group 5 with two rooms and group 7 with none.
template <>
struct Conv<const GuiRoomGroupItem*> {
    explicit Conv(const std::string& w) : null(isNull(w)) {
        for (const std::string& group : split(w, ';')) {
            size_t eq = group.find('=');
            GuiRoomGroupItem item{};
            // Without a '=' eq is npos, so substr takes the whole group as the id and the group
            // gets no rooms.
            item.id = toInt(group.substr(0, eq));
            // Added for a group without rooms too, otherwise the indexes of ids and items would
            // drift apart.
            ids.emplace_back();
            if (eq != std::string::npos)
                for (const std::string& r : split(group.substr(eq + 1), ','))
                    ids.back().push_back(toInt(r));
            items.push_back(item);
        }
    }
    const GuiRoomGroupItem* get() {
        if (null)
            return nullptr;
        // Count and pointer are filled in once the lists are complete, because push_back can move
        // a list's buffer while it is still growing. A group without rooms gets a null pointer
        // along with its count of 0.
        for (size_t i = 0; i < items.size(); ++i) {
            items[i].count = static_cast<int32_t>(ids[i].size());
            items[i].roomIds = ids[i].empty() ? nullptr : ids[i].data();
        }
        return items.data();
    }
    bool null;
    std::vector<GuiRoomGroupItem> items;
    std::vector<std::vector<int32_t>> ids;
};

template <>
struct Conv<const GuiCreateRoomRecord*> {
    // v{} clears the whole record first, so the bytes behind the two texts are zero as well.
    explicit Conv(const std::string& w) : null(isNull(w)), v{} {
        std::vector<std::string> f = split(w, '|');
        // Pads missing fields with empty texts and drops extra ones, so f[0] to f[4] exist
        // whatever the script gave. "Hall" alone is a room name with an empty password.
        f.resize(5);
        // snprintf cuts a text that does not fit and still closes it with a zero byte. The length
        // counts in bytes of the program's code page, not in the script's UTF-8. The "%s" keeps a
        // percent sign in the name from being taken as a format.
        std::snprintf(v.name, sizeof v.name, "%s", fromUtf8(f[0]).c_str());
        std::snprintf(v.password, sizeof v.password, "%s", fromUtf8(f[1]).c_str());
        v.firstFlag = toInt(f[2]) != 0;
        v.secondFlag = toInt(f[3]) != 0;
        v.number = toInt(f[4]);
    }
    const GuiCreateRoomRecord* get() { return null ? nullptr : &v; }
    bool null;
    GuiCreateRoomRecord v;
};

// A library song to queue: "speed|id|fade|start|end|param|mediaBytes|dataBytes|label".
template <>
struct Conv<const SongQueueEntry*> {
    explicit Conv(const std::string& w) : null(isNull(w)), v{} {
        std::vector<std::string> f = split(w, '|');
        // Eight numbers and the label make nine fields; missing ones become empty texts.
        f.resize(9);
        // The order of this table is the order of the words: "100|42" sets musicSpeed to 100 and
        // songId to 42. Moving an entry changes the script format.
        int32_t* values[] = {&v.musicSpeed, &v.songId,      &v.fadeOff,   &v.rangeStart,
                             &v.rangeEnd,   &v.playerParam, &v.mediaSize, &v.dataSize};
        for (size_t i = 0; i < 8; ++i)
            *values[i] = toInt(f[i]);
        std::snprintf(v.label, sizeof v.label, "%s", fromUtf8(f[8]).c_str());
    }
    const SongQueueEntry* get() { return null ? nullptr : &v; }
    bool null;
    SongQueueEntry v;
};

// The room-manager form's settings page as the user saves it:
// "name|password|passwordOn|roomOpen|publicChat|micQueue|goOnMic|entryNotices|privateMics"
// (missing switches are 0).
template <>
struct Conv<const RoomPanelSettings*> {
    // The page is built in a zero-filled buffer of kSize bytes at the offsets given by
    // RoomPanelSettingsField, and get() passes that buffer as the struct pointer. A further field
    // must lie inside kSize.
    explicit Conv(const std::string& w) : null(isNull(w)), v(RoomPanelSettingsField::kSize, '\0') {
        std::vector<std::string> f = split(w, '|');
        f.resize(2 + RoomPanelSettingsField::kSwitchCount);
        // The limit of 260 includes the closing zero, so at most 259 bytes of the converted name
        // are kept; the password below has the same limit.
        std::snprintf(v.data() + RoomPanelSettingsField::kName, 260, "%s", fromUtf8(f[0]).c_str());
        std::snprintf(v.data() + RoomPanelSettingsField::kPassword, 260, "%s", fromUtf8(f[1]).c_str());
        // The two texts take f[0] and f[1], so switch i is read from f[2 + i] and stored as one
        // byte, 0 or 1. In "Hall||0|1" the first switch is 0 and the second is 1.
        for (int i = 0; i < RoomPanelSettingsField::kSwitchCount; ++i)
            v[RoomPanelSettingsField::kSwitches + i] = static_cast<char>(toInt(f[2 + i]) != 0);
    }
    const RoomPanelSettings* get() {
        return null ? nullptr : reinterpret_cast<const RoomPanelSettings*>(v.data());
    }
    bool null;
    std::vector<char> v;
};

// The membership applications the user picked: their user ids, "1,2,3".
template <>
struct Conv<const RoomAuditEntry*> {
    explicit Conv(const std::string& w) : null(isNull(w)) {
        const std::vector<std::string> ids = split(w, ',');
        // One zeroed record for each id. The extra byte keeps the buffer from being empty, so an
        // empty word still gives a valid pointer to no records, as distinct from the null pointer
        // of "null".
        v.assign(ids.size() * kRoomAuditEntrySize + 1, '\0');
        for (size_t i = 0; i < ids.size(); ++i) {
            const int32_t id = toInt(ids[i]);
            // The id sits at the start of its record and the rest stays zero: for "7,9" the 9 goes
            // to offset kRoomAuditEntrySize. memcpy needs no alignment, which a place inside a
            // char buffer does not promise for an int32_t.
            std::memcpy(v.data() + i * kRoomAuditEntrySize, &id, sizeof id);
        }
    }
    const RoomAuditEntry* get() { return null ? nullptr : reinterpret_cast<const RoomAuditEntry*>(v.data()); }
    bool null;
    std::vector<char> v;
};

template <class L, class R, class... P, size_t... I>
std::string invoke(L& l, R (L::*fn)(P...), const Args& a, std::index_sequence<I...>) {
    // The converters live until this function returns. Pointers given to the operation end with
    // them, so a listener must copy whatever it wants to keep after the call.
    std::tuple<Conv<P>...> args{a[I]...};
    // Decided at compile time, because to_string cannot take a void result. Other results must be
    // numbers: true is shown as "1" and a float with six decimals, while a text or pointer result
    // would not compile.
    if constexpr (std::is_void_v<R>) {
        (l.*fn)(std::get<I>(args).get()...);
        return "";
    } else {
        return std::to_string((l.*fn)(std::get<I>(args).get()...));
    }
}

}  // namespace

// L, R and P are deduced from the member pointer alone. L is the class that declares the
// operation, which is a base of the named listener where the operation is inherited. An overloaded
// name leaves the deduction ambiguous, and a const operation does not match this signature.
template <class L, class R, class... P>
void Actions::op(int formId, const char* name, R (L::*fn)(P...)) {
    // fn is captured by value, because the parameter is gone once op returns and the action runs
    // later. sizeof...(P) tells add how many words the operation takes, the number invoke relies
    // on.
    add<L>(formId, name, sizeof...(P), [fn](L& l, const Args& a, Screen& s) {
        std::string result = invoke(l, fn, a, std::index_sequence_for<P...>{});
        // An operation without a result leaves act.result untouched, so the entry can still hold
        // the number from an earlier operation.
        if (!result.empty())
            s.set("act.result", result);
    });
}

// The script name is the member's own spelling, so renaming an operation in its interface also
// renames the command for scripts. A misspelt entry does not compile, since the member pointer
// would not exist.
#define OP(form, cls, name) op(form, #name, &cls::IListener::name)

// Registers one action for each pair of form number and operation. The compiler checks that the
// class has the operation, but not that the number belongs to that class, so the two must be kept
// matched by hand. Parameter types come from the interface: changing one there selects another
// Conv with no edit here, and with it the words a script has to give.
void Actions::addListenerOperations() {
    OP(3, IGuiFriendList, onFriendMenu);
    OP(3, IGuiFriendList, onFriendMenu2);
    OP(3, IGuiFriendList, onSelectChatTarget);
    OP(3, IGuiFriendList, onCopyNickname);
    OP(3, IGuiFriendList, onAddBlack);
    OP(3, IGuiFriendList, onShowOffline);
    OP(3, IGuiFriendList, onAddFriend);
    OP(3, IGuiFriendList, onDeleteBlack);
    OP(3, IGuiFriendList, onSearch);

    // onSend of forms 5, 11 and 13 is the input's send button (GuiApp::pressSend).
    OP(5, IGuiChat, onOpenFaces);
    OP(5, IGuiChat, onOpenPhrase);
    OP(5, IGuiChat, onClicked4);
    OP(5, IGuiChat, onClickedLink);
    OP(5, IGuiChat, onSelectChannel);
    OP(5, IGuiChat, onPrivateMicWatch);
    OP(5, IGuiChat, onPrivateMicRequest);
    OP(5, IGuiChat, onPrivateMicInvite);
    OP(5, IGuiChat, onShowHistory);
    OP(5, IGuiChat, onClicked11);
    OP(5, IGuiChat, onClicked12);
    OP(5, IGuiChat, onCrownFace);
    OP(5, IGuiChat, onCrownFaceSend);

    OP(7, IGuiChatSet, onSave);

    OP(8, IGuiRoomList, onEnterRoom);
    OP(8, IGuiRoomList, onUpdateRoomPictures);
    OP(8, IGuiRoomList, onRefresh);
    OP(8, IGuiRoomList, onClicked4);
    OP(8, IGuiRoomList, onSelectKind);
    OP(8, IGuiRoomList, onSearch);
    OP(8, IGuiRoomList, onSort);
    OP(8, IGuiRoomList, onSort2);
    OP(8, IGuiRoomList, onSort3);
    OP(8, IGuiRoomList, onClicked10);
    OP(8, IGuiRoomList, onClicked11);
    OP(8, IGuiRoomList, onClicked12);

    // onEnterRoom is also registered for forms 8, 10 and 49. Each of them has its own listener
    // class and can take different words, so the form number is needed to tell the commands apart.
    OP(9, IGuiRecentEnterRoom, onEnterRoom);

    OP(10, IGuiFamilyRoomList, onClicked1);
    OP(10, IGuiFamilyRoomList, onClicked2);
    OP(10, IGuiFamilyRoomList, onEnterRoom);
    OP(10, IGuiFamilyRoomList, onSelect);

    OP(11, IGuiSpeaker, onClickedLink);

    OP(12, IGuiSpeakerSet, onChange);
    OP(12, IGuiSpeakerSet, onSave);

    OP(13, IGuiSpeakerSend, onOpenFaces);
    OP(13, IGuiSpeakerSend, onOpenPhrase);
    OP(13, IGuiSpeakerSend, onCrownFace);

    OP(14, IGuiMenu, onClickedMenuItem);
    OP(14, IGuiMenu, onSelectPlayer);

    OP(15, IGuiTip, onClicked1);

    OP(16, IGuiMsgBox, onClickBtnOK);
    OP(16, IGuiMsgBox, onClickBtnCancel);

    // The same two names as on form 16, but from a separate interface, so the entries of one form
    // do not cover the other.
    OP(17, IGuiMsgBoxConfirm, onClickBtnOK);
    OP(17, IGuiMsgBoxConfirm, onClickBtnCancel);

    OP(18, IGuiMasterVideo, onClickedUpMic);
    OP(18, IGuiMasterVideo, onClickedDownMic);
    OP(18, IGuiMasterVideo, onClicked3);
    OP(18, IGuiMasterVideo, onClicked4);
    OP(18, IGuiMasterVideo, onClicked5);
    OP(18, IGuiMasterVideo, onClicked6);
    OP(18, IGuiMasterVideo, onMenu);

    OP(19, IGuiStage, onClicked1);
    OP(19, IGuiStage, onClickedOrigin);
    OP(19, IGuiStage, onClicked3);
    OP(19, IGuiStage, onClicked4);
    OP(19, IGuiStage, onClicked5);
    OP(19, IGuiStage, onClicked6);
    OP(19, IGuiStage, onClicked7);
    OP(19, IGuiStage, isStageDisabled);
    OP(19, IGuiStage, onConvertRecording);
    OP(19, IGuiStage, onAvServItemClicked);

    OP(20, IGuiSystemMenu, onClicked1);
    OP(20, IGuiSystemMenu, onClicked2);
    OP(20, IGuiSystemMenu, onClicked3);
    OP(20, IGuiSystemMenu, onOpenSongLibrary);
    OP(20, IGuiSystemMenu, onOpenSetup);
    OP(20, IGuiSystemMenu, onLeave);
    OP(20, IGuiSystemMenu, onExitGame);
    OP(20, IGuiSystemMenu, onOpenReplay);
    OP(20, IGuiSystemMenu, onBeginDrag);
    OP(20, IGuiSystemMenu, onEndDrag);
    OP(20, IGuiSystemMenu, onMinimize);
    OP(20, IGuiSystemMenu, onRenderPos);
    OP(20, IGuiSystemMenu, onRenderRect);
    OP(20, IGuiSystemMenu, onRenderShow);
    OP(20, IGuiSystemMenu, onQuitMember);

    OP(21, IGuiLobbyForm, onClicked1);
    OP(21, IGuiLobbyForm, isStageDisabled);

    OP(22, IGuiLobbyCtrl, onClicked1);
    OP(22, IGuiLobbyCtrl, onClicked2);
    OP(22, IGuiLobbyCtrl, onOpenWeb);
    OP(22, IGuiLobbyCtrl, onClicked4);

    OP(23, IGuiRoomControl, onJoinMicOrder);
    OP(23, IGuiRoomControl, onSearchPlayer);
    OP(23, IGuiRoomControl, onManage);
    OP(23, IGuiRoomControl, onPlayerMenu);
    OP(23, IGuiRoomControl, onMicOrderMenu);
    OP(23, IGuiRoomControl, onManagerMenu);
    OP(23, IGuiRoomControl, onClicked7);
    OP(23, IGuiRoomControl, onMicOrderItem);
    OP(23, IGuiRoomControl, onLeaveMicOrder);
    OP(23, IGuiRoomControl, onClicked10);
    OP(23, IGuiRoomControl, onSearch);
    OP(23, IGuiRoomControl, onClearSearch);
    OP(23, IGuiRoomControl, onPrivateMic);
    OP(23, IGuiRoomControl, onPrivateMicWatch);
    OP(23, IGuiRoomControl, onPerformMicMenu);
    OP(23, IGuiRoomControl, onSetInvisible);

    OP(24, IGuiRoomManager, onSaveRoomSettings);
    OP(24, IGuiRoomManager, onSaveRoomMessage);
    OP(24, IGuiRoomManager, onRequestMyRole);
    OP(24, IGuiRoomManager, onRequestMyRole2);
    OP(24, IGuiRoomManager, onSendTempNotice);
    OP(24, IGuiRoomManager, onAddRoomBlack);
    OP(24, IGuiRoomManager, onDeleteRoomBlack);
    OP(24, IGuiRoomManager, onRemoveMember);
    OP(24, IGuiRoomManager, onSetMember);
    OP(24, IGuiRoomManager, onSetAssistant);
    OP(24, IGuiRoomManager, onSetHost);
    OP(24, IGuiRoomManager, onSetDeputyOwner);
    OP(24, IGuiRoomManager, onClickMemberItem);
    OP(24, IGuiRoomManager, onAuditApplications);
    OP(24, IGuiRoomManager, onChangeRoomIcon);
    OP(24, IGuiRoomManager, onSearchMembers);
    OP(24, IGuiRoomManager, onSearchApplications);
    OP(24, IGuiRoomManager, onCollectIncome);
    OP(24, IGuiRoomManager, onShowIncome);
    OP(24, IGuiRoomManager, onOpenSettings);
    OP(24, IGuiRoomManager, onOpenWeb);
    OP(24, IGuiRoomManager, onRefreshApplications);
    OP(24, IGuiRoomManager, onSelectPage);
    OP(24, IGuiRoomManager, onShowMemberLists);
    OP(24, IGuiRoomManager, onClearSearch);

    OP(26, IGuiFaces, onSelect);
    OP(27, IGuiFontColor, onSelect);

    OP(28, IGuiPlayerVideo, onClicked1);
    OP(28, IGuiPlayerVideo, onClickedDownMic);
    OP(28, IGuiPlayerVideo, onClickedMute);
    OP(28, IGuiPlayerVideo, onClickedTakePic);
    OP(28, IGuiPlayerVideo, onClickedVideo);
    OP(28, IGuiPlayerVideo, onClicked6);
    OP(28, IGuiPlayerVideo, onMenu);

    OP(29, IGuiSongSelect, onRequestList);
    OP(29, IGuiSongSelect, onQueueSong);
    OP(29, IGuiSongSelect, onBeginDrag);
    OP(29, IGuiSongSelect, onEndDrag);
    OP(29, IGuiSongSelect, onClicked5);
    OP(29, IGuiSongSelect, onDrag);

    // These operations have no "on" in front of their names, and scripts must spell them just as
    // they stand here.
    OP(30, IGuiSong, queueSong);
    OP(30, IGuiSong, downloadSong);
    OP(30, IGuiSong, cancelDownload);
    OP(30, IGuiSong, deleteSong);
    OP(30, IGuiSong, update);

    OP(31, IGuiSetSound, onVolumeChanged);
    OP(31, IGuiSetSound, onSave);

    OP(32, IGuiGifts, onSendGift);
    OP(32, IGuiGifts, onClose);

    OP(33, IGuiToolTip, onRequestInfo);
    OP(33, IGuiToolTip, onClicked2);
    OP(33, IGuiToolTip, onClicked3);

    OP(34, IGuiPhrase, onSelect);

    OP(37, IGuiGiveGifts, onSendGift);
    OP(37, IGuiGiveGifts, onOpenWeb);

    OP(38, IGuiAddFriendMsg, onReply);
    OP(39, IGuiDeleteFriendMsg, onOK);

    OP(41, IGuiRoomPswConfirm, onOK);
    OP(41, IGuiRoomPswConfirm, onClicked2);

    // Eight forms share one interface, and each number gets its own pair of actions, so a script
    // still chooses the form by its number. Another form with this interface needs just its number
    // in the list.
    for (int tips : {44, 45, 46, 47, 48, 55, 59, 62}) {
        OP(tips, IGuiMsgTips, onClickBtn);
        OP(tips, IGuiMsgTips, onClose);
    }

    OP(49, IGuiGreenRoomList, onEnterRoom);
    OP(49, IGuiGreenRoomList, onSelect);
    OP(49, IGuiGreenRoomList, onEnter);
    OP(49, IGuiGreenRoomList, onClicked4);
    OP(49, IGuiGreenRoomList, onClicked5);
    OP(49, IGuiGreenRoomList, onSearch);

    OP(50, IGuiCreateGreenRoom, onCreate);
    OP(50, IGuiCreateGreenRoom, onClicked2);

    OP(51, IGuiSetup, onRequestUserInfo);
    OP(51, IGuiSetup, onOpenVideoPreview);
    OP(51, IGuiSetup, onEnumAudioDevices);
    OP(51, IGuiSetup, onClose);
    OP(51, IGuiSetup, onChangeDevice);
    OP(51, IGuiSetup, onLoadSettings);
    OP(51, IGuiSetup, onChangeVideoDevice);
    OP(51, IGuiSetup, onSetAudioDevice);
    OP(51, IGuiSetup, onSetReverb);
    OP(51, IGuiSetup, onChangeReverbMix);
    OP(51, IGuiSetup, onEnableMicEffect);
    OP(51, IGuiSetup, onEnableMicMonitor);
    OP(51, IGuiSetup, onEnableAutoTone);
    OP(51, IGuiSetup, onEnableSoftwareMix);
    OP(51, IGuiSetup, onMicTestStart);
    OP(51, IGuiSetup, onMicTestStop);
    OP(51, IGuiSetup, onChangePassword);
    OP(51, IGuiSetup, onChangeNickname);
    OP(51, IGuiSetup, onSetDefaultHide);
    OP(51, IGuiSetup, onChangeAvatar);
    OP(51, IGuiSetup, onChangeSingSetting);
    OP(51, IGuiSetup, onSetDisableStage);
    OP(51, IGuiSetup, onRequestDisableStage);
    OP(51, IGuiSetup, onSetStageMicVolume);
    OP(51, IGuiSetup, onSetStageMasterVolume);
    OP(51, IGuiSetup, onSetMicVolume);
    OP(51, IGuiSetup, onSetMusicVolume);
    OP(51, IGuiSetup, onSetMasterVolume);
    OP(51, IGuiSetup, onSetReverbMixValue);

    // Unlike on forms 5, 11 and 13, onSend is an ordinary operation here and is called by name.
    OP(52, IGuiStampBox, onSend);
    OP(52, IGuiStampBox, onClose);

    OP(53, IGuiRankingList, onRequest);
    OP(53, IGuiRankingList, onRequest2);

    OP(54, IGuiGiftStat, onRequestSend);
    OP(54, IGuiGiftStat, onRequestRecv);

    OP(63, IGuiOffLine, onRead);
    OP(63, IGuiOffLine, onClose);

    OP(65, IGuiInviteJoinRoomMsg, onReply);

    OP(67, IGuiPrivateVideo, onClicked1);
    OP(67, IGuiPrivateVideo, onClicked2);
    OP(67, IGuiPrivateVideo, onClicked3);
    OP(67, IGuiPrivateVideo, onClicked4);
    OP(67, IGuiPrivateVideo, onClicked5);
    OP(67, IGuiPrivateVideo, onClicked6);
    OP(67, IGuiPrivateVideo, onMenu);

    OP(68, IGuiPrivateInvite, onFilter);
    OP(68, IGuiPrivateInvite, onInvite);

    OP(69, IGuiReplaySong, onPlay);
    OP(69, IGuiReplaySong, onDelete);
    OP(69, IGuiReplaySong, onOpenFolder);

    OP(70, IGuiPlayerList, onSelect);
    OP(70, IGuiPlayerList, onAction2);

    OP(72, IGuiRoomInfo, onQuitMember);

    OP(73, IGuiFormGameSeaBet, onSendGameHandle);
    OP(73, IGuiFormGameSeaBet, onClose);

    OP(75, IDicingView, onStart);
    OP(75, IDicingView, onOpen);
    OP(75, IDicingView, onClickedSetDiceNum);
}

#undef OP

}  // namespace guikit
