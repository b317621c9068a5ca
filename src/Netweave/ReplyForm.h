// Reply forms: the layout of a parameter block that the response intake packs
// on the network thread and that a handler or a waiting step reads on the
// main thread, declared once, so that both sides are generated from it and
// cannot drift.
//
// A form is declared in the Replies<Area>.h of the slots that pack it:
//     #define NW_FORM_KtvRoomState(F, IF) F(Int, value) F(Int, state) F(Bytes, text)
// and listed in that file's NW_FORMS_<AREA>(X). It becomes the struct
// reply::KtvRoomState with one member per field in declaration order,
// write(), the slot's side, and read(), the handler's side. A slot fills the
// struct in field order (reply::KtvRoomState{a1, a4, {data, len}}); a
// handler takes `const reply::KtvRoomState&` (Replies.h says how the two
// find each other).
//   F(kind, field)          always in the block
//   IF(cond, kind, field)   in the block only when `cond` holds, an
//                           expression over the fields before it (r.result == 0)
// A field that the block does not hold reads as 0 or empty, as the parameter
// buffer reads past its end (ParamManage.h).
//
// Kinds: how a field is written; the member's type.
//   Int            int32                                            int32_t
//   Short, UShort  16 bits; read sign-extended / zero-extended      int32_t
//   Byte, SByte    8 bits; read zero-extended / sign-extended       int32_t
//   Text<cap>      u32 size, the bytes, the last a NUL; the size    TextField: written from a text and its
//                  is the stated length, +1 when the NUL lies       stated length, read as the bytes in place
//                  outside it, cut to `cap` (0: not cut)            and their stored size
//   TextList<cap, most>  a byte count (at most `most`), as many     std::vector<std::string>
//                  texts, each as Text<cap>
//   Bytes          u32 count, the bytes                             BytesField: the bytes and their count (read
//                                                                   in place, never past the block)
//   List<T>        u32 count, the records                           ListField<T>: written from a count and the
//                                                                   records, read into a list of its own
//   Rec<T>         the record's bytes                               T
//   Maybe<kind>    the field when there is one                      std::optional: read when the block holds
//                                                                   more (the last field only)
//   Rest           the bytes alone                                  BytesField: the rest of the block
#pragma once

#include "ParamManage.h"
#include "Steps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ac {

// A text field: the slot hands a text and its stated length; the handler
// gets the bytes in the block (null when the block ended first) and their
// stored size.
struct TextField {
    const char* data = nullptr;
    int32_t size = 0;

    // A NUL-terminated text (null: empty); with `cap`, as much of it as a
    // Text<cap> field holds.
    static TextField z(const char* t, uint32_t cap = 0) {
        size_t n = t ? std::strlen(t) : 0;
        if (cap != 0 && n > cap - 1)
            n = cap - 1;
        return {t, static_cast<int32_t>(n)};
    }
    // The text of a fixed field of `n` bytes, up to its NUL.
    static TextField in(const char* f, size_t n) { return {f, static_cast<int32_t>(strnlen(f, n))}; }
    // Up to the first NUL.
    std::string str() const {
        return data ? std::string(data, strnlen(data, static_cast<size_t>(std::max(0, size)))) : std::string();
    }
};

// A byte run: the bytes and their count.
struct BytesField {
    const char* data = nullptr;
    int32_t count = 0;

    // The bytes as the text a listener is handed with their count: a copy,
    // so that a NUL stands behind them even when the sender left it out.
    std::string text() const { return data && count > 0 ? std::string(data, static_cast<size_t>(count)) : ""; }
};

// A record list: the records and their count, as Block::records takes them
// (-1: one record and no count); read, the list holds copies of its own.
template <class T>
class ListField {
public:
    ListField() = default;
    ListField(int32_t count, const T* items) : count_(count), items_(items) {}
    ListField(const ListField& o) : count_(o.count_), items_(o.items_), held_(o.held_) {
        if (o.owns())
            items_ = held_.data();
    }
    ListField& operator=(const ListField& o) {
        if (this != &o) {
            held_ = o.held_;
            count_ = o.count_;
            items_ = o.owns() ? held_.data() : o.items_;
        }
        return *this;
    }

    // The count as written, and the records.
    int32_t count() const { return count_; }
    const T* items() const { return items_; }

    // The records there are: none without records, one for the count -1.
    size_t size() const { return items_ ? (count_ == -1 ? 1 : static_cast<size_t>(std::max(0, count_))) : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t i) const { return items_[i]; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size(); }
    std::vector<T> records() const { return std::vector<T>(begin(), end()); }

    // Holds `records` as its own.
    void hold(std::vector<T> records) {
        held_ = std::move(records);
        count_ = static_cast<int32_t>(held_.size());
        items_ = held_.empty() ? nullptr : held_.data();
    }

private:
    bool owns() const { return items_ && items_ == held_.data(); }

    int32_t count_ = 0;
    const T* items_ = nullptr;
    std::vector<T> held_;
};

// The kinds, beside the forms that use them.
namespace reply {

struct Int {
    using Value = int32_t;
    static void put(Block& b, int32_t v) { b.i(v); }
    static void get(CParamManage* p, int32_t& v) { v = p ? p->ReadInt() : 0; }
};
struct Short {
    using Value = int32_t;
    static void put(Block& b, int32_t v) { b.s(v); }
    static void get(CParamManage* p, int32_t& v) { v = p ? static_cast<int16_t>(p->ReadShort()) : 0; }
};
struct UShort {
    using Value = int32_t;
    static void put(Block& b, int32_t v) { b.s(v); }
    static void get(CParamManage* p, int32_t& v) { v = p ? p->ReadShort() : 0; }
};
struct Byte {
    using Value = int32_t;
    static void put(Block& b, int32_t v) { b.b(v); }
    static void get(CParamManage* p, int32_t& v) { v = p ? p->ReadByte() : 0; }
};
struct SByte {
    using Value = int32_t;
    static void put(Block& b, int32_t v) { b.b(v); }
    static void get(CParamManage* p, int32_t& v) { v = p ? static_cast<int8_t>(p->ReadByte()) : 0; }
};

template <uint32_t Cap = 0>
struct Text {
    using Value = TextField;
    static void put(Block& b, const TextField& v) { b.text(v.data, v.size, Cap); }
    static void get(CParamManage* p, TextField& v) {
        uint32_t size = 0;
        v.data = p ? p->ReadString(&size) : nullptr;
        v.size = v.data ? static_cast<int32_t>(size) : 0;
    }
};

template <uint32_t Cap, int Most>
struct TextList {
    using Value = std::vector<std::string>;
    static void put(Block& b, const Value& v) {
        const int count = std::min<int>(static_cast<int>(v.size()), Most);
        b.b(count);
        for (int k = 0; k < count; ++k)
            b.text(v[k].data(), static_cast<int32_t>(v[k].size()), Cap);
    }
    static void get(CParamManage* p, Value& v) {
        const int count = std::min<int>(p ? p->ReadByte() : 0, Most);
        v.clear();
        for (int k = 0; k < count; ++k) {
            TextField t;
            Text<Cap>::get(p, t);
            v.push_back(t.str());
        }
    }
};

struct Bytes {
    using Value = BytesField;
    static void put(Block& b, const BytesField& v) { b.bytes(v.count, v.data); }
    static void get(CParamManage* p, BytesField& v) {
        v = BytesField{};
        if (!p)
            return;
        int32_t n = p->ReadInt();
        if (n <= 0)
            return;
        if (p->Capacity() && static_cast<uint32_t>(n) > p->Left())
            n = static_cast<int32_t>(p->Left());
        v.data = reinterpret_cast<const char*>(p->Cursor());
        v.count = n;
        p->Read(nullptr, 1, static_cast<uint32_t>(n));
    }
};

template <class T>
struct List {
    using Value = ListField<T>;
    static void put(Block& b, const Value& v) { b.records(v.count(), v.items()); }
    static void get(CParamManage* p, Value& v) {
        std::vector<T> out;
        int32_t n = p ? p->ReadInt() : 0;
        if (n > 0) {
            if (p->Capacity())
                n = std::min<int32_t>(n, static_cast<int32_t>(p->Left() / sizeof(T)));
            out.resize(static_cast<size_t>(n));
            for (T& t : out)
                p->Read(&t, sizeof(T), 1);
        }
        v.hold(std::move(out));
    }
};

template <class T>
struct Rec {
    using Value = T;
    static void put(Block& b, const T& v) { b.record(&v); }
    static void get(CParamManage* p, T& v) {
        v = T{};
        if (p && (!p->Capacity() || p->Left() >= sizeof(T)))
            p->Read(&v, sizeof(T), 1);
    }
};

template <class K>
struct Maybe {
    using Value = std::optional<typename K::Value>;
    static void put(Block& b, const Value& v) {
        if (v)
            K::put(b, *v);
    }
    static void get(CParamManage* p, Value& v) {
        v.reset();
        if (!p || p->Left() == 0)
            return;
        typename K::Value x{};
        K::get(p, x);
        v = std::move(x);
    }
};

struct Rest {
    using Value = BytesField;
    static void put(Block& b, const BytesField& v) {
        if (v.data && v.count > 0)
            b.raw(v.data, static_cast<size_t>(v.count));
    }
    static void get(CParamManage* p, BytesField& v) {
        v = BytesField{};
        if (!p || p->Left() == 0)
            return;
        v.data = reinterpret_cast<const char*>(p->Cursor());
        v.count = static_cast<int32_t>(p->Left());
        p->Read(nullptr, 1, p->Left());
    }
};

// An A/V address group: at most six addresses of at most 20 bytes.
using AvTexts = TextList<20, 6>;

}  // namespace reply

// A record, or zeros when it is absent (the slots' null records).
template <class T>
T OrZero(const T* r) {
    return r ? *r : T{};
}
// A record when there is one (for a Maybe<Rec<T>> field).
template <class T>
std::optional<T> IfAny(const T* r) {
    return r ? std::optional<T>(*r) : std::nullopt;
}

// The generators of a form's struct (see the top of this file).
#define NW_FORM_MEMBER(kind, field) kind::Value field{};
#define NW_FORM_MEMBER_IF(cond, kind, field) NW_FORM_MEMBER(kind, field)
#define NW_FORM_PUT(kind, field) kind::put(b, r.field);
#define NW_FORM_PUT_IF(cond, kind, field) \
    if (cond) \
        kind::put(b, r.field);
#define NW_FORM_GET(kind, field) kind::get(p, r.field);
#define NW_FORM_GET_IF(cond, kind, field) \
    if (cond) \
        kind::get(p, r.field);

// Declares reply::<name> (inside namespace reply).
#define NW_FORM_STRUCT(name) \
    struct name { \
        NW_FORM_##name(NW_FORM_MEMBER, NW_FORM_MEMBER_IF) void write(Block& b) const { \
            const name& r = *this; \
            static_cast<void>(r); \
            static_cast<void>(b); \
            NW_FORM_##name(NW_FORM_PUT, NW_FORM_PUT_IF) \
        } \
        static name read(CParamManage* p) { \
            name r; \
            static_cast<void>(p); \
            NW_FORM_##name(NW_FORM_GET, NW_FORM_GET_IF) return r; \
        } \
        static constexpr const char* kName = #name; \
    };

}  // namespace ac
