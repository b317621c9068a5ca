// The reply forms: every form reads back exactly what its slot side wrote,
// whichever of its conditional fields the values select, and the byte layout
// of a few against bytes worked out by hand.
#include "Replies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

using namespace ac;
using namespace ac::reply;

namespace {

using ByteRun = std::vector<uint8_t>;

ByteRun bytesOf(const Block& b) { return ByteRun(b.data(), b.data() + b.size()); }

// Sample values of every kind, from one number (which also picks the
// conditional fields: 0 and -1 results, the switch changes, the modes).
const char* const kTexts[] = {"", "a", "forty-two characters of text to be cut off", "eleven99999"};

template <class K>
struct Sample;
template <>
struct Sample<Int> {
    static int32_t of(int32_t v) { return v; }
};
template <>
struct Sample<Short> {
    static int32_t of(int32_t v) { return static_cast<int16_t>(v * 3); }
};
template <>
struct Sample<UShort> {
    static int32_t of(int32_t v) { return static_cast<uint16_t>(v * 5); }
};
template <>
struct Sample<Byte> {
    static int32_t of(int32_t v) { return static_cast<uint8_t>(v); }
};
template <>
struct Sample<SByte> {
    static int32_t of(int32_t v) { return static_cast<int8_t>(v); }
};
template <uint32_t Cap>
struct Sample<Text<Cap>> {
    static TextField of(int32_t v) { return TextField::z(kTexts[static_cast<uint32_t>(v) % 4]); }
};
template <uint32_t Cap, int Most>
struct Sample<TextList<Cap, Most>> {
    static std::vector<std::string> of(int32_t v) {
        std::vector<std::string> texts;
        for (uint32_t k = 0; k < static_cast<uint32_t>(v) % 8; ++k)
            texts.push_back(kTexts[k % 4]);
        return texts;
    }
};
template <>
struct Sample<Bytes> {
    static BytesField of(int32_t v) { return {kTexts[2], static_cast<int32_t>(static_cast<uint32_t>(v) % 40)}; }
};
template <>
struct Sample<Rest> {
    static BytesField of(int32_t v) { return {kTexts[2], static_cast<int32_t>(static_cast<uint32_t>(v) % 40)}; }
};
// Records are patterned bytes; lists hold up to three of them.
template <class T>
T PatternedRecord(int32_t v, int index) {
    T t;
    auto* bytes = reinterpret_cast<uint8_t*>(&t);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(v * 31 + index * 7 + static_cast<int>(i));
    return t;
}
template <class T>
struct Sample<Rec<T>> {
    static T of(int32_t v) { return PatternedRecord<T>(v, 0); }
};
template <class T>
struct Sample<List<T>> {
    static ListField<T> of(int32_t v) {
        static std::list<std::vector<T>> kept;  // alive for the whole test
        std::vector<T>& records = kept.emplace_back();
        for (int k = 0; k < static_cast<int>(static_cast<uint32_t>(v) % 4); ++k)
            records.push_back(PatternedRecord<T>(v, k));
        return {static_cast<int32_t>(records.size()), records.data()};
    }
};
template <class K>
struct Sample<Maybe<K>> {
    static typename Maybe<K>::Value of(int32_t v) {
        if (v % 2 == 0)
            return std::nullopt;
        return Sample<K>::of(v);
    }
};

// Fills a form: its first field from `first`, the others from `rest`, so
// that the conditions on the first field (a result) and on the others (a
// mode, a change) take each of their ways.
#define SAMPLE_FIELD(kind, field) r.field = Sample<kind>::of(k++ == 0 ? first : rest);
#define SAMPLE_FIELD_IF(cond, kind, field) SAMPLE_FIELD(kind, field)

template <class Form>
Form SampleOf(int32_t first, int32_t rest);

#define SAMPLE_FORM(name) \
    template <> \
    name SampleOf<name>(int32_t first, int32_t rest) { \
        name r; \
        int k = 0; \
        static_cast<void>(k); \
        static_cast<void>(first); \
        static_cast<void>(rest); \
        NW_FORM_##name(SAMPLE_FIELD, SAMPLE_FIELD_IF) return r; \
    }
NW_FORMS_SHARED(SAMPLE_FORM)
NW_FORMS_AUTH(SAMPLE_FORM)
NW_FORMS_CONNECT(SAMPLE_FORM)
NW_FORMS_LOBBY(SAMPLE_FORM)
NW_FORMS_LOBBY_ROOMS(SAMPLE_FORM)
NW_FORMS_ROOM(SAMPLE_FORM)
NW_FORMS_ROOM_MANAGE(SAMPLE_FORM)
#undef SAMPLE_FORM

// Writes the form, reads it back over exactly the bytes written, and writes
// what was read: the reader took every byte and nothing else, and read what
// was written, when the two writes agree.
template <class Form>
void RoundTrip(const char* name, int32_t first, int32_t rest) {
    const Form sample = SampleOf<Form>(first, rest);
    Block once;
    sample.write(once);
    const ByteRun written = bytesOf(once);
    CParamManage reader;
    reader.Attach(written.empty() ? nullptr : written.data(), static_cast<uint32_t>(written.size()));
    const Form read = Form::read(written.empty() ? nullptr : &reader);
    EXPECT_EQ(reader.Left(), 0u) << name << " from " << first << ", " << rest << ": bytes left unread";
    Block again;
    read.write(again);
    EXPECT_EQ(bytesOf(again), written) << name << " from " << first << ", " << rest << ": read other than written";
}

template <class Form>
void RoundTrip(const char* name) {
    const int32_t values[] = {0, 1, -1, 2, 3, 6, 9, 10, 12, 99, 2006};
    for (int32_t first : values)
        for (int32_t rest : values)
            RoundTrip<Form>(name, first, rest);
}

TEST(ReplyForms, EveryFormReadsBackWhatItsSlotWrote) {
#define ROUND_TRIP(name) RoundTrip<name>(#name);
    NW_FORMS_SHARED(ROUND_TRIP)
    NW_FORMS_AUTH(ROUND_TRIP)
    NW_FORMS_CONNECT(ROUND_TRIP)
    NW_FORMS_LOBBY(ROUND_TRIP)
    NW_FORMS_LOBBY_ROOMS(ROUND_TRIP)
    NW_FORMS_ROOM(ROUND_TRIP)
    NW_FORMS_ROOM_MANAGE(ROUND_TRIP)
#undef ROUND_TRIP
}

// Little-endian bytes worked out by hand.
struct B {
    ByteRun v;
    B& i(int32_t x) {
        for (int k = 0; k < 4; ++k)
            v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * k)));
        return *this;
    }
    B& s(int32_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> 8));
        return *this;
    }
    B& b(int32_t x) {
        v.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    B& raw(const char* t, size_t n) {
        v.insert(v.end(), t, t + n);
        return *this;
    }
};

TEST(ReplyForms, LayoutsAsWorkedOut) {
    struct Case {
        const char* what;
        ByteRun written, expected;
    };
    auto bytes = [](const auto& form) {
        Block b;
        form.write(b);
        return bytesOf(b);
    };
    const int16_t parts[2] = {11, 12};
    const Case cases[] = {
        // The text's size counts its NUL; a cap cuts it and keeps the NUL.
        {"a log server", bytes(LogServer{8000, TextField::z("1.2.3.4")}), B().s(8000).i(8).raw("1.2.3.4", 8).v},
        {"a capped text", bytes(NickName{0, TextField::z(std::string(70, 'n').c_str())}),
         B().i(0).i(64).raw(std::string(63, 'n').c_str(), 63).b(0).v},
        // A failed result carries nothing of its payload.
        {"a failed nickname", bytes(NickName{2031, TextField::z("kept out")}), B().i(2031).v},
        {"a list and its count", bytes(BuyPack{0, 7, 8, {2, parts}, {}, TextField::z(nullptr)}),
         B().i(0).i(7).i(8).i(2).s(11).s(12).i(0).i(1).b(0).v},
        // The switch of a room-information change follows the change's kind.
        {"a name change", bytes(RoomInfoNotice{5, 0, TextField::z("R"), 1, 0, 0}),
         B().i(5).i(0).i(2).raw("R", 2).v},
        {"a switch change", bytes(RoomInfoNotice{0, 9, {}, 1, 0, 0}), B().i(0).i(9).b(1).v},
        {"a private microphone's flag", bytes(RoomInfoNotice{0, 10, {}, 1, 8, 1}), B().i(0).i(10).i(8).b(1).v},
        {"a deleted room", bytes(RoomInfoNotice{5, 12, {}, 1, 0, 0}), B().i(5).i(12).v},
        // The lobby close handed back once carries its mark.
        {"a close", bytes(ConnEvent{-1, 0, std::nullopt}), B().i(-1).i(0).v},
        {"a close handed back", bytes(ConnEvent{2, 5, 1}), B().i(2).i(5).i(1).v},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected) << c.what;
}

// A handler id's form and a reply kind's form are one where a slot pushes the
// kind for the handler; the forms say so at compile time, checked here too.
TEST(ReplyForms, TheKindsOfTheItemHandlersAreTheirForms) {
    static_assert(kKindFitsHandler<kReplyEnterRoom, HandlerId::OnEnterRoom>, "the room entry");
    static_assert(kKindFitsHandler<kReplyRoomMember, HandlerId::OnExitRoomMember>, "a member's exit");
    static_assert(!kKindFitsHandler<kReplyRoomMember, HandlerId::OnEnterRoom>, "two forms");
    SUCCEED();
}

}  // namespace
