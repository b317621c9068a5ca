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

#include "store/IdIndex.h"
#include "store/ListRecords.h"
#include "guikit/Guikit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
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

// The condition as it stands, for the predicates that need nothing made
// from it first.
template <class C>
struct ConditionRef {
    explicit ConditionRef(const C& c) : condition(&c) {}
    const C* condition;
};

// Row traits, one per record type. Matcher is what the predicate is given,
// made from the list's condition once per condition.
template <class Record>
struct ListRow;

template <>
struct ListRow<CFriendData> {
    static constexpr bool kPositions = true;
    static int32_t id(const CFriendData& r) { return r.userId; }
    static void assign(CFriendData& to, const CFriendData& from) { to = from; }
    static int part(int p, const CFriendData& r) { return p == kPartOnline ? r.lobbyId : 0; }
    using Matcher = ConditionRef<std::string>;
    static bool pass(const Matcher& m, const CFriendData& r) { return matchFriend(r, *m.condition); }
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
    using Matcher = ConditionRef<std::string>;
    static bool pass(const Matcher& m, const CRoomPlayerData& r) { return matchRoomUser(r, *m.condition); }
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
    using Matcher = ConditionRef<std::string>;
    static bool pass(const Matcher& m, const CRoomManageData& r) { return matchRoomUser(r, *m.condition); }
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
    using Matcher = RoomSearchMatcher;
    static bool pass(const Matcher& m, const CRoomData& r) { return m(r); }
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
    using Matcher = ConditionRef<_tGreenRoomSearchCondition>;
    static bool pass(const Matcher& m, const CGreenRoomData& r) { return matchPracticeRoom(*m.condition, r.row); }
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
    using Matcher = ConditionRef<std::string>;
    static bool pass(const Matcher& m, const CMemberManageData& r) { return matchMember(r.row, *m.condition); }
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
    using Matcher = ConditionRef<std::string>;
    static bool pass(const Matcher& m, const CMemberCheckData& r) { return matchApplicant(r.row, *m.condition); }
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
    using Matcher = ConditionRef<int>;
    static bool pass(const Matcher& m, const CPrivateInviteData& r) {
        return matchInviteGroup(r.row, *m.condition);
    }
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
    using Matcher = typename Traits::Matcher;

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
        const Slot* slot = index_.find(id);
        return slot && Traits::flagged(recordOf(slot->entry));
    }

    // Stores a new row (placing it when it passes) or continues as update.
    // The row's own id field keys it; `id` names the same row.
    int addOrUpdate(int id, const Record& record, View* view) {
        if (!view && !kKeepsRows)
            return 0;
        bool added;
        Slot& slot = index_.insert(Traits::id(record), added);
        if (!added) {
            update(id, record, view);
            return 0;
        }
        slot.entry = store(record);
        if (view && passes(recordOf(slot.entry))) {
            slot.entry->second.shown = true;
            showRow(slot.entry, view);
        }
        return 0;
    }

    // Replaces a stored row; it moves when its first two key components
    // change: its node goes to its new place in the table, the record with it.
    // -1 when the row's id is not in the list.
    int update(int id, const Record& record, View* view) {
        (void)id;
        if (!view && !kKeepsRows)
            return 0;
        Slot* slot = index_.find(Traits::id(record));
        if (!slot)
            return -1;
        Iter entry = slot->entry;
        Record& stored = recordOf(entry);
        const bool shown = entry->second.shown;
        bool moved = false;
        if (component(P1, stored) == component(P1, record) && component(P2, stored) == component(P2, record)) {
            if (&stored != &record)
                Traits::assign(stored, record);
        } else {
            auto node = records_.extract(entry);
            node.key() = keyOf(record);
            if (node.mapped().record != &record)  // `record` may be the stored row itself
                Traits::assign(*node.mapped().record, record);
            auto placed = records_.insert(std::move(node));
            if (!placed.inserted) {  // a row under the same key is overwritten
                Traits::assign(*placed.position->second.record, *placed.node.mapped().record);
                rows_.release(placed.node.mapped().record);
            }
            entry = slot->entry = placed.position;
            moved = true;
        }
        const bool pass = passes(recordOf(entry));
        if (!view) {  // the form is absent: the row alone changed
            if (!pass)
                entry->second.shown = false;
            return 0;
        }
        if (pass && shown) {
            if (moved) {
                hideRow(entry, view);
                showRow(entry, view);
            } else {
                Traits::updateInPlace(view, recordOf(entry));
            }
        } else if (pass) {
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
        Slot* slot = index_.find(id);
        if (!slot)
            return -1;
        const Iter entry = slot->entry;
        if (entry->second.shown && view)
            hide(entry, view);
        index_.erase(id);
        rows_.release(entry->second.record);
        records_.erase(entry);
        return 0;
    }

    // Takes the new condition: rows that no longer pass leave the view (in key
    // order), then rows that pass are refreshed or placed (in key order); room
    // lists tell the view when none passes. One predicate call per row.
    void setCondition(const Condition& condition, View* view) {
        if (!view)
            return;
        condition_ = condition;
        matcher_ = Matcher(condition_);
        passing_.clear();
        for (Iter entry = records_.begin(); entry != records_.end(); ++entry) {
            const bool pass = passes(recordOf(entry));
            if (pass)
                passing_.push_back({entry, entry->second.shown, nullptr});
            else if (entry->second.shown)
                hide(entry, view);
        }
        // A row placed now goes before the next row that stays shown: the
        // rows placed before it all come earlier in key order.
        const Record* nextKept = nullptr;
        for (auto row = passing_.rbegin(); row != passing_.rend(); ++row) {
            row->nextKept = nextKept;
            if (row->kept)
                nextKept = &recordOf(row->entry);
        }
        for (const Passing& row : passing_) {
            if (row.kept) {
                Traits::updateInPlace(view, recordOf(row.entry));
                continue;
            }
            row.entry->second.shown = true;
            place(recordOf(row.entry), row.nextKept, view);
        }
        if (passing_.empty())
            Traits::noMatch(view, condition_);
    }

    // Takes every shown row out (ascending id) and empties the list; the
    // condition stays.
    int clearAll(View* view) {
        if (!view && !kKeepsRows)
            return 0;
        clearView(view);
        clear();
        return 0;
    }

    // Takes every shown row out of the view (ascending id); the rows stay.
    void clearView(View* view) {
        if (!view)
            return;
        std::vector<int32_t> shown;
        index_.forEach([&shown](int32_t id, const Slot& slot) {
            if (slot.entry->second.shown)
                shown.push_back(id);
        });
        std::sort(shown.begin(), shown.end());
        for (const int32_t id : shown) {
            const Iter entry = index_.find(id)->entry;
            hideRow(entry, view);
            entry->second.shown = false;
        }
    }

    // Empties the list without touching any view; the condition stays.
    void clear() {
        records_.clear();
        index_.clear();
        rows_.clear();
    }

    // Back to the just-constructed list, without touching any view.
    void reset() {
        clear();
        condition_ = Condition();
        matcher_ = Matcher(condition_);
    }

    // Hands every stored row, in key order, to the view's fill operation,
    // whether it passes or not.
    void fillView(View* view) {
        if (!view)
            return;
        for (const auto& entry : records_)
            Traits::fill(view, *entry.second.record);
    }

    int getRecord(int id, Record& out) const {
        const Slot* slot = index_.find(id);
        if (!slot)
            return -1;
        out = *slot->entry->second.record;
        return 0;
    }

    // Friend list: the number of stored friends that are online.
    int countFlagged() const {
        int n = 0;
        for (const auto& entry : records_)
            if (Traits::online(*entry.second.record))
                ++n;
        return n;
    }

    // Inspection.
    size_t size() const { return index_.size(); }
    bool isShown(int id) const {
        const Slot* slot = index_.find(id);
        return slot && slot->entry->second.shown;
    }
    const Condition& condition() const { return condition_; }
    // The stored ids in display order.
    std::vector<int32_t> orderedIds() const {
        std::vector<int32_t> ids;
        for (const auto& entry : records_)
            ids.push_back(entry.second.id);
        return ids;
    }

private:
    // A table node holds the key, the row's id and whether the view holds
    // the row, and points at the row itself: the rows are large, so that walks
    // and key comparisons stay within small nodes and a moving row's node
    // moves without its record.
    struct Row {
        Record* record = nullptr;  // from rows_
        int32_t id = 0;
        bool shown = false;
    };

    // The rows' storage: blocks of rows handed out and taken back through a
    // free list, so that a row costs no allocation of its own.
    class RowPool {
    public:
        Record* make(const Record& from) {
            Record* r;
            if (!free_.empty()) {
                r = free_.back();
                free_.pop_back();
            } else {
                if (usedInLast_ == kBlockRows) {
                    blocks_.push_back(std::unique_ptr<Cell[]>(new Cell[kBlockRows]));
                    usedInLast_ = 0;
                }
                r = &blocks_.back()[usedInLast_++].record;
            }
            *r = from;
            return r;
        }
        void release(Record* r) { free_.push_back(r); }
        void clear() {
            blocks_.clear();
            free_.clear();
            usedInLast_ = kBlockRows;
        }

    private:
        // A row on a boundary a separate allocation would give it: the rows
        // are packed, and their views may read their fields in place.
        struct alignas(alignof(std::max_align_t)) Cell {
            Record record;
        };
        static constexpr size_t kBlockRows = 64;
        std::vector<std::unique_ptr<Cell[]>> blocks_;
        std::vector<Record*> free_;
        size_t usedInLast_ = kBlockRows;
    };
    using Table = std::map<SortKey, Row>;
    using Iter = typename Table::iterator;

    // A row's place in the table.
    struct Slot {
        Iter entry{};
    };

    // A row that passes a new condition, and the next row after it in key
    // order that stays shown (null: none).
    struct Passing {
        Iter entry;
        bool kept;
        const Record* nextKept;
    };

    static Record& recordOf(Iter entry) { return *entry->second.record; }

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

    bool passes(const Record& r) const { return Traits::pass(matcher_, r); }

    // The record's copy in the table under its key (its index slot is the caller's).
    Iter store(const Record& record) {
        auto [entry, added] = records_.try_emplace(keyOf(record));
        if (added) {
            entry->second.record = rows_.make(record);
            entry->second.id = Traits::id(record);
        } else {
            Traits::assign(*entry->second.record, record);
        }
        return entry;
    }

    void show(Iter entry, View* view) {
        entry->second.shown = true;
        showRow(entry, view);
    }

    void hide(Iter entry, View* view) {
        hideRow(entry, view);
        entry->second.shown = false;
    }

    // Places the row before the next shown row in key order, or at the end:
    // the walk passes the hidden rows between (a narrow search may have many;
    // setCondition places its rows without walking).
    void showRow(Iter entry, View* view) {
        if (!Traits::kPositions) {
            Traits::placeAtEnd(view, recordOf(entry));
            return;
        }
        const Record* next = nullptr;
        for (Iter after = std::next(entry); after != records_.end(); ++after)
            if (after->second.shown) {
                next = after->second.record;
                break;
            }
        place(recordOf(entry), next, view);
    }

    void place(const Record& record, const Record* before, View* view) {
        if (!Traits::kPositions || !before)
            Traits::placeAtEnd(view, record);
        else
            Traits::placeBefore(view, Traits::id(*before), record);
    }

    void hideRow(Iter entry, View* view) { Traits::takeOut(view, entry->second.id); }

    RowPool rows_;  // before the table, which points into it
    Table records_;
    // By row id: the row's entry in the table.
    IdIndex<Slot> index_;
    Condition condition_{};
    Matcher matcher_{condition_};
    std::vector<Passing> passing_;  // setCondition's work list, kept for its room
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
