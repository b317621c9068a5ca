// Message forms: the fields of one server message declared once, in wire
// order, and its reader generated from that declaration; and the decoder
// rows that tie a command to its form and to the callback it makes.
//
// Adding a message (network thread, in the Decoders<Area>.cpp of its area):
//  1. Declare its form, one entry per field in wire order:
//         #define WK_FORM_RoleNotice(F, IF, SKIP) F(I32, idx, "idx") F(I32, value, "value") F(U8, flag, "flag")
//         WK_FORM(RoleNotice)
//     It becomes the struct RoleNotice with one member per field; a message
//     read into a record of Records.h lists that record's members instead and
//     is declared with WK_FORM_INTO(Name, Record); a field whose kind does not
//     match the member's type does not compile.
//       F(kind, member, "name")          always in the message
//       IF(cond, kind, member, "name")   only when `cond`, an expression over
//                                        the fields before it (r.ret == 0)
//       SKIP(kind, "name")               read and dropped
//     The name is the one a failed read logs ("read <name> error").
//  2. Add its row, the command and the call it makes:
//         WK_ON(Room, 1062, Notice, RoleNotice, OnSetRoomPesideAssistantNotice, (0, r.idx, r.value))
//     `r` is the form's value; `c` the message (c.key(): the kept request's
//     first value). Kept replies are matched to a kept request by their seq
//     and dropped unread when it expired; notices are read as they come;
//     Listened messages are read only while a callback object is set.
//  3. A reply that carries a result (a field `ret`): one row per command with
//     the wire value of each outcome, the ret it reports and the code,
//         WK_RESULT(Room, 1055, Kept, RetOnly, OnApplyRoomMember, (o.ret, o.code, c.key()),
//                   ok(0, 3000), fail(-1, 3033), fail(-2, 3034))
//     `o` is the outcome: ok(wire, code) reports 0, fail(wire, code) -1,
//     as(wire, ret, code) its ret, passed(wire, code) the wire value;
//     otherwise(ret, code) and otherwisePassed(code), last, stand for every
//     other value, which without them makes no call. A call whose arguments
//     do not fit its callback does not compile; a second row for a command
//     shows in duplicateRegistrations().
//  A message whose fields depend on more than one condition, or that logs
//  what it read, keeps a decoder of its own that reads its parts with
//  readForm (or Form::read on one Fields) and registers itself with a
//  DecoderRegistrar.
//
// Kinds (namespace wk::form; the decoder files use it):
//   U8 I8 U16 I16 I32   big-endian integers of that width, into the same type
//   Str<N>, StrZ<N>     a str field into char[N], cut; StrZ ends with a zero
//   Str<N, Size>        at most N bytes of it into char[Size]
//   Text<N>             the same with the count copied (.data, .size())
//   Blob, BlobOf<Cap>   a whole str field, zero-terminated (.data(), .size())
//   List<Count, Entry, MinSize, Name>
//                       a count, refused when that many entries of MinSize
//                       bytes cannot follow, then the entries (.count, .data())
//   Upto<Count, Entry, Most, Name>
//                       a count, then at most Most entries (.count, .items)
//   a form              its fields in place (a record inside a message)
// A kind of two template arguments or more is named by an alias before the
// form, as the preprocessor splits its arguments at the commas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "DecodeUtil.h"

namespace wk {
namespace form {

// ---- kinds: a wire width and the member type it is read into ----

struct U8 {
    using Value = uint8_t;
    static Fields& read(Fields& f, Value& v, const char* name) { return f.u8(v, name); }
};
struct I8 {
    using Value = int8_t;
    static Fields& read(Fields& f, Value& v, const char* name) { return f.i8(v, name); }
};
struct U16 {
    using Value = uint16_t;
    static Fields& read(Fields& f, Value& v, const char* name) { return f.u16(v, name); }
};
struct I16 {
    using Value = int16_t;
    static Fields& read(Fields& f, Value& v, const char* name) { return f.i16(v, name); }
};
struct I32 {
    using Value = int32_t;
    static Fields& read(Fields& f, Value& v, const char* name) { return f.i32(v, name); }
};

// A str field into a char[Size], at most N bytes of it; a longer string is
// cut.
template <size_t N, size_t Size = N>
struct Str {
    using Value = char[Size];
    static Fields& read(Fields& f, Value& v, const char* name) { return f.text(v, N, name); }
};
// The same, the copied text ending with a zero (the last byte when it fills
// the buffer).
template <size_t N>
struct StrZ {
    using Value = char[N];
    static Fields& read(Fields& f, Value& v, const char* name) { return f.text(v, N, name, nullptr, true); }
};

// A str field of at most N bytes kept with the count copied.
template <size_t N>
struct TextValue {
    char data[N];
    size_t len;
    int size() const { return int(len); }
};
template <size_t N>
struct Text {
    using Value = TextValue<N>;
    static Fields& read(Fields& f, Value& v, const char* name) { return f.text(v.data, N, name, &v.len); }
};

// A whole str field (cut at Cap bytes, Blob at 65535), zero-terminated.
struct BlobValue {
    std::vector<char> bytes;
    const char* data() const { return bytes.data(); }
    int size() const { return int(bytes.size()) - 1; }  // without the zero
};
template <size_t Cap>
struct BlobOf {
    using Value = BlobValue;
    static Fields& read(Fields& f, Value& v, const char* name) { return f.blob(v.bytes, Cap, name); }
};
using Blob = BlobOf<65535>;

// A list: a count of the kind `Count`, refused (naming `ListName`) when that
// many entries of at least `MinSize` bytes cannot be in the rest of the
// message, then the entries, each read by `Entry` (a bare value's failure
// names `ListName` as well).
template <class Count, class Entry, size_t MinSize, const char* ListName>
struct List {
    struct Value {
        typename Count::Value count{};
        std::unique_ptr<typename Entry::Value[]> items;  // set once the count fits
        const typename Entry::Value* data() const { return items.get(); }
    };
    static Fields& read(Fields& f, Value& v, const char* name) {
        if (!Count::read(f, v.count, name).fits(long(v.count), MinSize, ListName).ok())
            return f;
        v.items = makeList<typename Entry::Value>(size_t(v.count));
        for (size_t i = 0; i < size_t(v.count); ++i)
            Entry::read(f, v.items[i], ListName);
        return f;
    }
};

// A list of at most `Most` entries: a count of the kind `Count`, then as many
// entries as it announces up to `Most`, each read by `Entry` (a bare value's
// failure names `EntryName`); the rest are left unread.
template <class Count, class Entry, size_t Most, const char* EntryName>
struct Upto {
    struct Value {
        typename Count::Value announced{};
        size_t count = 0;
        typename Entry::Value items[Most]{};
    };
    static Fields& read(Fields& f, Value& v, const char* name) {
        if (!Count::read(f, v.announced, name).ok())
            return f;
        v.count = v.announced > 0 ? (size_t(v.announced) > Most ? Most : size_t(v.announced)) : 0;
        for (size_t i = 0; i < v.count; ++i)
            Entry::read(f, v.items[i], EntryName);
        return f;
    }
};

// ---- generators ----

template <class Kind, class Member>
constexpr bool fits() {
    return std::is_same<typename Kind::Value, Member>::value;
}

#define WK_FORM_MEMBER(kind, member, name) typename kind::Value member{};
#define WK_FORM_MEMBER_IF(cond, kind, member, name) WK_FORM_MEMBER(kind, member, name)
#define WK_FORM_MEMBER_SKIP(kind, name)
#define WK_FORM_READ(kind, member, name) kind::read(f, r.member, name);
#define WK_FORM_READ_IF(cond, kind, member, name) \
    if (f.ok() && (cond)) \
        kind::read(f, r.member, name);
#define WK_FORM_READ_SKIP(kind, name) \
    { \
        typename kind::Value dropped{}; \
        kind::read(f, dropped, name); \
    }
#define WK_FORM_CHECK(kind, member, name) \
    static_assert(::wk::form::fits<kind, decltype(Value::member)>(), \
                  "the kind of " #member " does not match the record's member");
#define WK_FORM_CHECK_IF(cond, kind, member, name) WK_FORM_CHECK(kind, member, name)
#define WK_FORM_CHECK_SKIP(kind, name)

// clang-format off
// The form `name`: the struct of its fields and its reader.
#define WK_FORM(name)                                                                     \
    struct name {                                                                         \
        WK_FORM_##name(WK_FORM_MEMBER, WK_FORM_MEMBER_IF, WK_FORM_MEMBER_SKIP)            \
        using Value = name;                                                               \
        static ::wk::Fields& read(::wk::Fields& f, Value& r, const char* = nullptr) {     \
            static_cast<void>(r);                                                         \
            WK_FORM_##name(WK_FORM_READ, WK_FORM_READ_IF, WK_FORM_READ_SKIP)              \
            return f;                                                                     \
        }                                                                                 \
    };

// The form `name`, read into the members of `record`.
#define WK_FORM_INTO(name, record)                                                        \
    struct name {                                                                         \
        using Value = record;                                                             \
        WK_FORM_##name(WK_FORM_CHECK, WK_FORM_CHECK_IF, WK_FORM_CHECK_SKIP)               \
        static ::wk::Fields& read(::wk::Fields& f, Value& r, const char* = nullptr) {     \
            WK_FORM_##name(WK_FORM_READ, WK_FORM_READ_IF, WK_FORM_READ_SKIP)              \
            return f;                                                                     \
        }                                                                                 \
    };
// clang-format on

}  // namespace form

// Reads the form `Form` from the message into `r`: false (the failure
// logged) when a field is missing.
template <class Form>
bool readForm(Incoming& m, typename Form::Value& r) {
    Fields f(m.in);
    return Form::read(f, r).ok();
}

// ---- decoder rows ----

// The address of a record made for one call (a list header): valid until
// the call returns.
template <class T>
const T* ptr(const T& t) {
    return &t;
}

// How a message finds its reader.
enum class Reply {
    Notice,    // read as it comes
    Kept,      // the reply to a kept request: dropped unread when its record expired
    Listened,  // read only when there is a callback object
};

// The message a row's call sees.
struct Received {
    uint16_t command;
    uint32_t seq;
    const PendingRecord* pending;  // Kept replies only
    int key() const { return pending ? pending->a : 0; }
};

// Reads the form and hands it to `call` with the callback object: 0, or -1
// when a field is missing.
template <class Form, Reply kind, class Call>
int decodeForm(Incoming& m, Call call) {
    std::unique_ptr<PendingRecord> pending;
    if (kind == Reply::Kept) {
        pending = takePending(m.seq);
        if (!pending)
            return 0;  // a late reply: its record expired
    }
    if (kind == Reply::Listened && !response())
        return 0;
    typename Form::Value r{};
    if (!readForm<Form>(m, r))
        return -1;
    if (ResponseBase* rb = response())
        call(*rb, r, Received{m.command, m.seq, pending.get()});
    return 0;
}

// One outcome of a result: the wire value, the ret reported and the code.
struct Outcome {
    int32_t wire;
    int ret;
    int code;
    bool any;   // stands for every value no outcome before it names
    bool pass;  // reports the wire value as ret
};
constexpr Outcome ok(int32_t wire, int code) { return {wire, 0, code, false, false}; }
constexpr Outcome fail(int32_t wire, int code) { return {wire, -1, code, false, false}; }
constexpr Outcome as(int32_t wire, int ret, int code) { return {wire, ret, code, false, false}; }
constexpr Outcome otherwise(int ret, int code) { return {0, ret, code, true, false}; }
// The wire value itself reported as ret.
constexpr Outcome passed(int32_t wire, int code) { return {wire, 0, code, false, true}; }
constexpr Outcome otherwisePassed(int code) { return {0, 0, code, true, true}; }

// The outcome of `wire` among `outcomes`, with its ret; false when none.
inline bool outcomeOf(std::initializer_list<Outcome> outcomes, int32_t wire, Outcome& out) {
    for (const Outcome& o : outcomes)
        if (o.any || o.wire == wire) {
            out = o;
            if (o.pass)
                out.ret = wire;
            return true;
        }
    return false;
}

#define WK_CAT2(a, b) a##b
#define WK_CAT(a, b) WK_CAT2(a, b)

// Registers the decoder of `command` in `table`: reads `form` and calls the
// callback `slot` with `args` (over `r` and `c`).
#define WK_ON(table, command, kind, form_, slot, args) \
    ::wk::DecoderRegistrar WK_CAT(wkOn, __LINE__)(::wk::Table::table, {command}, [](::wk::Incoming& m) { \
        return ::wk::decodeForm<form_, ::wk::Reply::kind>( \
            m, [](ResponseBase& rb, [[maybe_unused]] const form_::Value& r, \
                  [[maybe_unused]] const ::wk::Received& c) { rb.slot args; }); \
    });

// Registers the decoder of `command` whose form holds the result `ret`:
// the outcome of r.ret among the outcomes chooses the ret and the code of the
// call `slot` with `args` (over `o`, `r` and `c`); a value no outcome names
// makes no call.
#define WK_RESULT(table, command, kind, form_, slot, args, ...) \
    ::wk::DecoderRegistrar WK_CAT(wkResult, __LINE__)(::wk::Table::table, {command}, [](::wk::Incoming& m) { \
        return ::wk::decodeForm<form_, ::wk::Reply::kind>( \
            m, [](ResponseBase& rb, [[maybe_unused]] const form_::Value& r, \
                  [[maybe_unused]] const ::wk::Received& c) { \
                ::wk::Outcome o{}; \
                if (::wk::outcomeOf({__VA_ARGS__}, r.ret, o)) \
                    rb.slot args; \
            }); \
    });

}  // namespace wk
