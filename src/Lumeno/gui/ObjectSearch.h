// The sorted and filtered list model behind the GUI's list views.
//
// One list keeps a table of rows keyed by row id in a fixed sort order and
// mirrors the rows that pass its search condition into one list view: it
// places each row at its sorted position, updates rows in place, takes rows
// out, and tells the view when a search found nothing. The view is never
// kept: every operation that touches it receives it from the caller, and
// does nothing (result 0) when it is null.
//
// The list's record type selects its row traits (ListRow below): the row
// handed to the view, the predicate, the sort-key fields and the view
// operations. The four int parameters are the list's sort-key components
// (SortPart), compared in order, smaller first. Ids are taken by value: the
// rows are packed, so a reference to a row's id field could be misaligned.
// Main thread only.
#pragma once

#include "gui/ListRecords.h"
#include "guikit/Guikit.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Base of every list. Lists are created and deleted through their own type.
class IBaseSeatch {
public:
    virtual bool isFlagged(int id) = 0;

protected:
    ~IBaseSeatch() = default;
};

// What a sort-key component is built from.
enum SortPart : int {
    kPartZero,          // 0
    kPartId,            // the row id
    kPartOnline,        // friend: onlineValue (0 = offline first)
    kPartVipRank,       // player: -1 for VIP codes 1 and 2, else minus the code
    kPartMinusLevel,    // player: minus levelValue
    kPartVipFlag,       // player: vipFlag
    kPartManagerRank,   // player: roomManagerRank of the role
    kPartVipCode,       // player: 1 for VIP codes 1 and 2, else the code
    kPartLevel,         // player: levelValue
    kPartRoomPriority,  // room: roomSortPriority
    kPartRoomRank,      // room: 1000 minus rankValue
};

namespace list_detail {

// Negation and subtraction that wrap instead of overflowing (network values).
inline int negate(int v) { return static_cast<int>(0u - static_cast<uint32_t>(v)); }
inline int minus(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

inline int playerPart(int part, const CRoomPlayerData& r) {
    const bool vip = r.vipLevel == 1 || r.vipLevel == 2;
    switch (part) {
        case kPartVipRank: return vip ? -1 : negate(r.vipLevel);
        case kPartMinusLevel: return negate(r.userByte);
        case kPartVipFlag: return r.isVip;
        case kPartManagerRank: return roomManagerRank(r);
        case kPartVipCode: return vip ? 1 : r.vipLevel;
        case kPartLevel: return r.userByte;
        default: return 0;
    }
}

inline int32_t rowIdOf(const CRoomData& r) { return r.id; }
inline int32_t rowIdOf(const RoomMemberRow& r) { return r.userId; }
inline int32_t rowIdOf(const RoomUserRow& r) { return r.userId; }
inline int32_t rowIdOf(const CRoomPlayerData& r) { return r.userId; }

}  // namespace list_detail

// Row traits, one per record type.
template <class Record>
struct ListRow;

template <>
struct ListRow<CFriendData> {
    static constexpr bool kPositions = true;
    static int32_t id(const CFriendData& r) { return r.userId; }
    static void assign(CFriendData& to, const CFriendData& from) { to = from; }
    static int part(int p, const CFriendData& r) { return p == kPartOnline ? r.lobbyId : 0; }
    static bool pass(const std::string& text, const CFriendData& r) { return matchFriend(r, text); }
    static bool flagged(const CFriendData& r) { return r.roomId != 0; }
    static bool online(const CFriendData& r) { return r.lobbyId != 0; }
    template <class V>
    static void fill(V* v, const CFriendData& r) {
        v->fillFriend(&r);
    }
    template <class V>
    static void placeBefore(V* v, int before, const CFriendData& r) {
        v->insertFriend(before, &r);
    }
    template <class V>
    static void placeAtEnd(V* v, const CFriendData& r) {
        v->appendFriend(&r);
    }
    template <class V>
    static void updateInPlace(V* v, const CFriendData& r) {
        v->insertFriend(0, &r);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removeFriend(id);
    }
    template <class V, class C>
    static void noMatch(V*, const C&) {}
};

template <>
struct ListRow<CRoomPlayerData> {
    static constexpr bool kPositions = true;
    static int32_t id(const CRoomPlayerData& r) { return r.userId; }
    static void assign(CRoomPlayerData& to, const CRoomPlayerData& from) { to = from; }
    static int part(int p, const CRoomPlayerData& r) { return list_detail::playerPart(p, r); }
    static bool pass(const std::string& text, const CRoomPlayerData& r) { return matchRoomUser(r, text); }
    static bool flagged(const CRoomPlayerData&) { return false; }
    template <class V>
    static void fill(V* v, const CRoomPlayerData& r) {
        v->fillPlayer(&r);
    }
    template <class V>
    static void placeBefore(V* v, int before, const CRoomPlayerData& r) {
        v->insertPlayer(before, &r);
    }
    template <class V>
    static void placeAtEnd(V* v, const CRoomPlayerData& r) {
        v->appendPlayer(&r);
    }
    template <class V>
    static void updateInPlace(V* v, const CRoomPlayerData& r) {
        v->updatePlayer(0, &r);
        v->refreshUser(&r);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removePlayer(id);
    }
    template <class V, class C>
    static void noMatch(V*, const C&) {}
};

template <>
struct ListRow<CRoomManageData> {
    static constexpr bool kPositions = true;
    static int32_t id(const CRoomManageData& r) { return r.userId; }
    static void assign(CRoomManageData& to, const CRoomManageData& from) { to = from; }
    static int part(int p, const CRoomManageData& r) { return list_detail::playerPart(p, r); }
    static bool pass(const std::string& text, const CRoomManageData& r) { return matchRoomUser(r, text); }
    static bool flagged(const CRoomManageData&) { return false; }
    template <class V>
    static void fill(V* v, const CRoomManageData& r) {
        v->fillManager(&r);
    }
    template <class V>
    static void placeBefore(V* v, int before, const CRoomManageData& r) {
        v->insertManager(before, &r);
    }
    template <class V>
    static void placeAtEnd(V* v, const CRoomManageData& r) {
        v->appendManager(&r);
    }
    template <class V>
    static void updateInPlace(V* v, const CRoomManageData& r) {
        v->refreshUser(&r);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removeManager(id);
    }
    template <class V, class C>
    static void noMatch(V*, const C&) {}
};

template <>
struct ListRow<CRoomData> {
    static constexpr bool kPositions = true;
    static int32_t id(const CRoomData& r) { return r.id; }
    static void assign(CRoomData& to, const CRoomData& from) { to = from; }
    static int part(int p, const CRoomData& r) {
        if (p == kPartRoomPriority)
            return roomSortPriority(r);
        return p == kPartRoomRank ? list_detail::minus(1000, r.rankValue) : 0;
    }
    static bool pass(const _tRoomSearchCondition& c, const CRoomData& r) { return matchRoom(c, r); }
    static bool flagged(const CRoomData&) { return false; }
    template <class V>
    static void fill(V* v, const CRoomData& r) {
        v->updateRoom(&r);
    }
    template <class V>
    static void placeBefore(V* v, int before, const CRoomData& r) {
        v->insertRoom(&r, before);
    }
    template <class V>
    static void placeAtEnd(V* v, const CRoomData& r) {
        v->insertRoom(&r, 0);
    }
    template <class V>
    static void updateInPlace(V* v, const CRoomData& r) {
        v->updateRoom(&r);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removeRoom(id);
    }
    template <class V>
    static void noMatch(V* v, const _tRoomSearchCondition& c) {
        // Copies of the words, alive for the call.
        std::vector<std::string> copies(c.words);
        std::vector<const char*> words;
        for (const std::string& w : copies)
            words.push_back(w.c_str());
        v->showNoMatch(&c, words.data(), static_cast<int>(words.size()));
    }
};

// The rows kept whole with a virtual table: the views get the row, and a
// replacement copies only the row. Their views place rows themselves.
template <class Record>
struct WholeRecordRow {
    static constexpr bool kPositions = false;
    static int32_t id(const Record& r) { return list_detail::rowIdOf(r.row); }
    static void assign(Record& to, const Record& from) { to.row = from.row; }
    static int part(int, const Record&) { return 0; }
    static bool flagged(const Record&) { return false; }
    template <class V, class C>
    static void noMatch(V*, const C&) {}
};

template <>
struct ListRow<CGreenRoomData> : WholeRecordRow<CGreenRoomData> {
    static bool pass(const _tGreenRoomSearchCondition& c, const CGreenRoomData& r) {
        return matchPracticeRoom(c, r.row);
    }
    template <class V>
    static void placeBefore(V* v, int, const CGreenRoomData& r) {
        v->setRoom(&r.row);
    }
    template <class V>
    static void placeAtEnd(V* v, const CGreenRoomData& r) {
        v->setRoom(&r.row);
    }
    template <class V>
    static void updateInPlace(V* v, const CGreenRoomData& r) {
        v->setRoom(&r.row);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removeRoom(id);
    }
    template <class V>
    static void noMatch(V* v, const _tGreenRoomSearchCondition& c) {
        v->showNoMatch(&c, c.text.c_str());
    }
};

template <>
struct ListRow<CMemberManageData> : WholeRecordRow<CMemberManageData> {
    static bool pass(const std::string& text, const CMemberManageData& r) { return matchMember(r.row, text); }
    template <class V>
    static void fill(V* v, const CMemberManageData& r) {
        v->addMemberItem(&r.row);
    }
    template <class V>
    static void placeBefore(V* v, int, const CMemberManageData& r) {
        v->addMemberItem(&r.row);
    }
    template <class V>
    static void placeAtEnd(V* v, const CMemberManageData& r) {
        v->addMemberItem(&r.row);
    }
    template <class V>
    static void updateInPlace(V* v, const CMemberManageData& r) {
        v->addMemberItem(&r.row);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removeMemberItem(id);
    }
};

template <>
struct ListRow<CMemberCheckData> : WholeRecordRow<CMemberCheckData> {
    static bool pass(const std::string& text, const CMemberCheckData& r) { return matchApplicant(r.row, text); }
    template <class V>
    static void fill(V* v, const CMemberCheckData& r) {
        v->addApplyItem(&r.row);
    }
    template <class V>
    static void placeBefore(V* v, int, const CMemberCheckData& r) {
        v->addApplyItem(&r.row);
    }
    template <class V>
    static void placeAtEnd(V* v, const CMemberCheckData& r) {
        v->addApplyItem(&r.row);
    }
    template <class V>
    static void updateInPlace(V* v, const CMemberCheckData& r) {
        v->addApplyItem(&r.row);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removeApplyItem(id);
    }
};

template <>
struct ListRow<CPrivateInviteData> : WholeRecordRow<CPrivateInviteData> {
    static bool pass(int selector, const CPrivateInviteData& r) { return matchInviteGroup(r.row, selector); }
    template <class V>
    static void placeBefore(V* v, int, const CPrivateInviteData& r) {
        v->addUser(&r.row);
    }
    template <class V>
    static void placeAtEnd(V* v, const CPrivateInviteData& r) {
        v->addUser(&r.row);
    }
    template <class V>
    static void updateInPlace(V* v, const CPrivateInviteData& r) {
        v->updateUser(&r.row);
    }
    template <class V>
    static void takeOut(V* v, int id) {
        v->removeUser(id);
    }
};

// The lists of the room's people keep their rows while their form is
// absent: only the view's part is skipped. The other lists change nothing
// without a view.
template <class Record>
struct KeepsRowsWithoutView : std::false_type {};
template <>
struct KeepsRowsWithoutView<CRoomPlayerData> : std::true_type {};
template <>
struct KeepsRowsWithoutView<CRoomManageData> : std::true_type {};
template <>
struct KeepsRowsWithoutView<CMemberManageData> : std::true_type {};
template <>
struct KeepsRowsWithoutView<CMemberCheckData> : std::true_type {};

template <class Record, int P1, int P2, int P3, int P4, class Condition, class View>
class TObjectSearch final : public IBaseSeatch {
    using Traits = ListRow<Record>;
    static constexpr bool kKeepsRows = KeepsRowsWithoutView<Record>::value;

public:
    // Four components {used, value}, compared in order where both sides use
    // them; the first that differs decides, smaller first.
    struct SortKey {
        struct Part {
            bool used = false;
            int value = 0;
        };
        Part parts[4];

        bool operator<(const SortKey& o) const {
            for (int i = 0; i < 4; ++i)
                if (parts[i].used && o.parts[i].used && parts[i].value != o.parts[i].value)
                    return parts[i].value < o.parts[i].value;
            return false;
        }
    };

    TObjectSearch() = default;
    TObjectSearch(const TObjectSearch&) = delete;
    TObjectSearch& operator=(const TObjectSearch&) = delete;
    ~TObjectSearch() = default;

    // Friend list: whether the friend's presenceValue is set; other lists: false.
    bool isFlagged(int id) override {
        const auto it = index_.find(id);
        return it != index_.end() && Traits::flagged(it->second->second);
    }

    // Stores a new row (placing it when it passes) or continues as update.
    // The row's own id field keys it; `id` names the same row.
    int addOrUpdate(int id, const Record& record, View* view) {
        (void)id;
        if (!view && !kKeepsRows)
            return 0;
        if (index_.count(Traits::id(record))) {
            update(id, record, view);
            return 0;
        }
        const Iter entry = store(record);
        if (view && Traits::pass(condition_, entry->second))
            show(entry, view);
        return 0;
    }

    // Replaces a stored row; it moves when its first two key components
    // change. -1 when the row's id is not in the list.
    int update(int id, const Record& record, View* view) {
        (void)id;
        if (!view && !kKeepsRows)
            return 0;
        const int32_t rowId = Traits::id(record);
        const auto found = index_.find(rowId);
        if (found == index_.end())
            return -1;
        Iter entry = found->second;
        const bool shown = shown_.count(rowId) != 0;
        bool moved = false;
        if (component(P1, entry->second) == component(P1, record) &&
            component(P2, entry->second) == component(P2, record)) {
            if (&entry->second != &record)
                Traits::assign(entry->second, record);
        } else {
            const Record incoming(record);  // `record` may be the stored row itself
            if (shown)
                shownKeys_.erase(entry->first);
            index_.erase(found);
            records_.erase(entry);
            entry = store(incoming);
            if (shown)
                shownKeys_.emplace(entry->first, entry);
            moved = true;
        }
        const bool passes = Traits::pass(condition_, entry->second);
        if (passes && shown) {
            if (!view) {
                // the form is absent: the row alone changed
            } else if (moved) {
                hideRow(entry->second, view);
                showRow(entry, view);
            } else {
                Traits::updateInPlace(view, entry->second);
            }
        } else if (passes && view) {
            show(entry, view);
        } else if (shown) {
            hide(entry, view);
        }
        return 0;
    }

    // Takes the row out of the view (when shown) and out of the list.
    int remove(int id, View* view) {
        if (!view && !kKeepsRows)
            return 0;
        const auto found = index_.find(id);
        if (found == index_.end())
            return -1;
        const Iter entry = found->second;
        if (shown_.count(id))
            hide(entry, view);
        index_.erase(found);
        records_.erase(entry);
        return 0;
    }

    // Takes the new condition: rows that no longer pass leave the view, rows
    // that pass are refreshed or placed; room lists tell the view when none
    // passes.
    void setCondition(const Condition& condition, View* view) {
        if (!view)
            return;
        condition_ = condition;
        std::vector<Iter> failing;
        for (const auto& shown : shownKeys_)
            if (!Traits::pass(condition_, shown.second->second))
                failing.push_back(shown.second);
        for (const Iter& entry : failing)
            hide(entry, view);
        std::vector<int32_t> passing;
        for (const auto& [key, record] : records_)
            if (Traits::pass(condition_, record))
                passing.push_back(Traits::id(record));
        for (const int32_t id : passing) {
            const Iter entry = index_.find(id)->second;
            addOrUpdate(id, entry->second, view);
        }
        if (passing.empty())
            Traits::noMatch(view, condition_);
    }

    // Takes every shown row out (ascending id) and empties the list; the
    // condition stays.
    int clearAll(View* view) {
        if (!view && !kKeepsRows)
            return 0;
        for (const int32_t id : shown_)
            hideRow(storedRecord(id), view);
        shown_.clear();
        shownKeys_.clear();
        index_.clear();
        records_.clear();
        return 0;
    }

    // Takes every shown row out of the view (ascending id); the rows stay.
    void clearView(View* view) {
        if (!view)
            return;
        for (const int32_t id : shown_)
            hideRow(storedRecord(id), view);
        shown_.clear();
        shownKeys_.clear();
    }

    // Empties the list without touching any view; the condition stays.
    void clear() {
        records_.clear();
        index_.clear();
        shown_.clear();
        shownKeys_.clear();
    }

    // Back to the just-constructed list, without touching any view.
    void reset() {
        records_.clear();
        index_.clear();
        shown_.clear();
        shownKeys_.clear();
        condition_ = Condition();
    }

    // Hands every stored row, in key order, to the view's fill operation,
    // whether it passes or not.
    void fillView(View* view) {
        if (!view)
            return;
        for (const auto& entry : records_)
            Traits::fill(view, entry.second);
    }

    int getRecord(int id, Record& out) const {
        const auto found = index_.find(id);
        if (found == index_.end())
            return -1;
        out = found->second->second;
        return 0;
    }

    // Friend list: the number of stored friends that are online.
    int countFlagged() const {
        int n = 0;
        for (const auto& entry : records_)
            if (Traits::online(entry.second))
                ++n;
        return n;
    }

    // Inspection.
    size_t size() const { return index_.size(); }
    bool isShown(int id) const { return shown_.count(id) != 0; }
    const Condition& condition() const { return condition_; }
    // The stored ids in display order.
    std::vector<int32_t> orderedIds() const {
        std::vector<int32_t> ids;
        for (const auto& entry : records_)
            ids.push_back(Traits::id(entry.second));
        return ids;
    }

private:
    using Table = std::map<SortKey, Record>;
    using Iter = typename Table::iterator;

    static int component(int part, const Record& r) {
        if (part == kPartZero)
            return 0;
        if (part == kPartId)
            return Traits::id(r);
        return Traits::part(part, r);
    }

    static SortKey keyOf(const Record& r) {
        SortKey key;
        const int parts[4] = {P1, P2, P3, P4};
        for (int i = 0; i < 4; ++i)
            key.parts[i] = {true, component(parts[i], r)};
        return key;
    }

    Iter store(const Record& record) {
        const SortKey key = keyOf(record);
        auto [entry, added] = records_.emplace(key, record);
        if (!added)
            Traits::assign(entry->second, record);
        index_[Traits::id(record)] = entry;
        return entry;
    }

    const Record& storedRecord(int32_t id) const {
        const auto found = index_.find(id);
        return found == index_.end() ? empty_ : found->second->second;
    }

    void show(Iter entry, View* view) {
        shown_.insert(Traits::id(entry->second));
        shownKeys_.emplace(entry->first, entry);
        showRow(entry, view);
    }

    void hide(Iter entry, View* view) {
        hideRow(entry->second, view);
        shown_.erase(Traits::id(entry->second));
        shownKeys_.erase(entry->first);
    }

    // Places the row before the next shown row in key order, or at the end.
    void showRow(Iter entry, View* view) {
        if (!view)
            return;
        if (!Traits::kPositions) {
            Traits::placeAtEnd(view, entry->second);
            return;
        }
        const auto next = shownKeys_.upper_bound(entry->first);
        if (next == shownKeys_.end())
            Traits::placeAtEnd(view, entry->second);
        else
            Traits::placeBefore(view, Traits::id(next->second->second), entry->second);
    }

    void hideRow(const Record& record, View* view) {
        if (view)
            Traits::takeOut(view, Traits::id(record));
    }

    Table records_;
    std::unordered_map<int32_t, Iter> index_;
    std::set<int32_t> shown_;
    Condition condition_{};
    // The shown rows by key, to find the next shown row in key order.
    std::map<SortKey, Iter> shownKeys_;
    const Record empty_{};
};

// The eight lists.
using CFriendSearch =
    TObjectSearch<CFriendData, kPartOnline, kPartZero, kPartZero, kPartId, std::string, IGuiFriendList>;
using CRoomPlayerSearch = TObjectSearch<CRoomPlayerData, kPartVipRank, kPartMinusLevel, kPartVipFlag, kPartId,
                                        std::string, IGuiRoomControl>;
using CRoomManageSearch = TObjectSearch<CRoomManageData, kPartManagerRank, kPartVipCode, kPartLevel, kPartId,
                                        std::string, IGuiRoomControl>;
using CRoomSearch = TObjectSearch<CRoomData, kPartRoomPriority, kPartRoomRank, kPartZero, kPartId,
                                  _tRoomSearchCondition, IGuiRoomList>;
using CGreenRoomSearch = TObjectSearch<CGreenRoomData, kPartZero, kPartZero, kPartZero, kPartId,
                                       _tGreenRoomSearchCondition, IGuiGreenRoomList>;
using CMemberManageSearch =
    TObjectSearch<CMemberManageData, kPartZero, kPartZero, kPartZero, kPartId, std::string, IGuiRoomManager>;
using CMemberCheckSearch =
    TObjectSearch<CMemberCheckData, kPartZero, kPartZero, kPartZero, kPartId, std::string, IGuiRoomManager>;
using CPrivateInviteSearch =
    TObjectSearch<CPrivateInviteData, kPartZero, kPartZero, kPartZero, kPartId, int, IGuiPrivateInvite>;
