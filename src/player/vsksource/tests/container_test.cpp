/*
 * Tests two layers below the source filter: telling a container's form from its first and last
 * bytes, and the growing memory stream its payload is read from. The container cases build files
 * by hand in memory, or sparse on disk, and compare the form, offset, length and completeness that
 * come back. The stream cases create a CStream with 4096-byte pages, so that reserved and
 * committed sizes can be checked as exact numbers. They then append, seek and read, using a second
 * thread where a read has to be waiting when data or a close arrives.
 */
#include "Container.h"
#include "Stream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace feedsrc {
namespace {

// A file's bytes as the cases below lay them out by hand.
struct Bytes {
    std::vector<uint8_t> b;
    explicit Bytes(size_t n, uint8_t fill = 0) : b(n, fill) {}
    // Writes UTF-16 units low byte first and adds no terminator, so the bytes after the text must
    // already be zero, as the default fill leaves them. Nothing checks the range: at + 2 *
    // s.size() must stay within b.
    void text(size_t at, const std::u16string& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            b[at + 2 * i] = static_cast<uint8_t>(s[i]);
            b[at + 2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
        }
    }
    void asfIdAt(size_t at) {
        const uint8_t id[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
        std::memcpy(b.data() + at, id, 16);
    }
};

ContainerInfo recogniseBytes(const Bytes& f) {
    const size_t head = std::min(f.b.size(), kHeadBytes);
    // The trailer is the last 16 bytes. A shorter file passes its start instead, so that the
    // pointer never lies before the buffer.
    const uint8_t* trailer = f.b.size() >= 16 ? f.b.data() + f.b.size() - 16 : f.b.data();
    return recognise(f.b.data(), head, trailer, f.b.size());
}

// Form B: magic, version, label, length text, payload of `payload` bytes.
Bytes formB(uint64_t payload, const std::u16string& lengthText, uint64_t size) {
    Bytes f(static_cast<size_t>(size));
    f.text(0, u"Qorv");
    f.text(8, u"2.0.0");
    f.text(24, u"Lumeno");
    f.text(40, lengthText);
    // The id takes bytes 104 to 119, so it is written only if both the payload and the file have
    // room for it. With a payload of 0 it is left out, and the zero trailer alone has to speak for
    // form B.
    if (payload >= 16 && size >= 120)
        f.asfIdAt(104);
    return f;
}

TEST(Container, TheFormAndTheLengthFollowTheBytes) {
    struct Case {
        const char* name;
        Bytes file;
        ContainerForm form;
        bool bad;
        uint64_t offset, length;
        bool complete;
    };
    // Form A by hand: the magic in front and a label in the last 16 bytes. That non-zero trailer
    // is what sets it apart from form B here, as no ASF id is written.
    auto magic = [](size_t size, const std::u16string& m) {
        Bytes f(size);
        f.text(0, m);
        f.text(size - 16, u"label");
        return f;
    };
    std::vector<Case> cases;
    cases.push_back({"119 bytes with the magic", magic(119, u"Qorv"), ContainerForm::None, false, 0, 0, false});
    // Form A has 16 bytes before the payload and 16 after it, so 120 bytes leave 120 - 32 = 88.
    // One byte less, in the row above, and the file is no container at all.
    cases.push_back({"120 bytes with the magic", magic(120, u"Qorv"), ContainerForm::A, false, 16, 88, true});
    cases.push_back({"magic in capitals", magic(200, u"QORV"), ContainerForm::A, false, 16, 168, true});
    cases.push_back({"magic in mixed case", magic(200, u"qOrV"), ContainerForm::A, false, 16, 168, true});
    cases.push_back({"another magic", magic(200, u"Qorx"), ContainerForm::None, false, 0, 0, false});
    cases.push_back({"form B complete", formB(1000, u"1000", 1120), ContainerForm::B, false, 104, 1000, true});
    // 104 + 1000 + 16 = 1120 bytes are needed. At 1119 the offset and length are still known, but
    // the file does not count as complete.
    cases.push_back(
        {"form B one byte short", formB(1000, u"1000", 1119), ContainerForm::B, false, 104, 1000, false});
    cases.push_back(
        {"leading zeros", formB(1234, u"00001234", 1234 + 120), ContainerForm::B, false, 104, 1234, true});
    // The text reads as 99: blanks and the plus are skipped, and reading stops at the x. The file
    // needs 99 + 120 = 219 bytes and has 300, so it is complete.
    cases.push_back(
        {"blanks and a plus sign", formB(99, u"  +99x7", 300), ContainerForm::B, false, 104, 99, true});
    cases.push_back({"no digits", formB(0, u"abc", 120), ContainerForm::B, false, 104, 0, true});
    cases.push_back({"negative length", formB(0, u"-5", 300), ContainerForm::B, true, 0, 0, false});
    // This is 2^33 + 1, and the next row is a number no uint64_t can hold. Both must be flagged as
    // bad, not wrapped round to a length that looks usable.
    cases.push_back({"length above the cap", formB(0, u"8589934593", 300), ContainerForm::B, true, 0, 0, false});
    cases.push_back(
        {"length beyond 64 bits", formB(0, u"99999999999999999999", 300), ContainerForm::B, true, 0, 0, false});
    // A form-B file still growing whose last bytes happen to be non-zero:
    // its ASF header at byte 104 keeps it form B.
    Bytes growing = formB(5000, u"5000", 3000);
    std::memset(growing.b.data() + 2984, 0x55, 16);
    cases.push_back({"growing, ending in non-zero bytes", growing, ContainerForm::B, false, 104, 5000, false});
    // No ASF header at either place: the trailer decides.
    Bytes trailerA = magic(400, u"Qorv");
    cases.push_back({"trailer without ASF header", trailerA, ContainerForm::A, false, 16, 368, true});
    Bytes headerA = magic(400, u"Qorv");
    // Clears the label, so that the trailer now looks like form B's. The ASF id at byte 16 has to
    // win over it.
    std::memset(headerA.b.data() + 384, 0, 16);
    headerA.asfIdAt(16);
    cases.push_back({"ASF header at 16, empty trailer", headerA, ContainerForm::A, false, 16, 368, true});

    for (const Case& c : cases) {
        ContainerInfo info = recogniseBytes(c.file);
        EXPECT_EQ(info.form, c.form) << c.name;
        EXPECT_EQ(info.badLength, c.bad) << c.name;
        // Without a form or a good length the other fields mean nothing; the zeros in those rows
        // are not compared.
        if (c.form == ContainerForm::None || c.bad)
            continue;
        EXPECT_EQ(info.payloadOffset, c.offset) << c.name;
        EXPECT_EQ(info.payloadLength, c.length) << c.name;
        EXPECT_EQ(info.complete, c.complete) << c.name;
    }
}

TEST(Container, FormFieldsAndTheTrailerOfAFollowedFile) {
    Bytes f = formB(1000, u"1000", 1119);
    ContainerInfo info = recogniseBytes(f);
    EXPECT_EQ(info.version, u"2.0.0");
    EXPECT_EQ(info.label, u"Lumeno");
    // 1119 - 104 = 1015, more than the 1000 declared: until the file reaches 1120 bytes its tail
    // is not taken for a trailer. At 600 bytes, 600 - 104 = 496 are there.
    EXPECT_EQ(payloadAvailable(info, 1119), 1015u);
    EXPECT_EQ(payloadAvailable(info, 1120), 1000u);  // the trailer has come: not payload
    EXPECT_EQ(payloadAvailable(info, 600), 496u);

    Bytes a(300);
    a.text(0, u"Qorv");
    // 8 units of 2 bytes fill bytes 284 to 299, so reading the label must stop at the slot's end.
    // The version expected below is not in the file: form A reports a fixed one.
    a.text(284, u"ABCDEFGH");  // fills the slot: no terminator
    ContainerInfo ia = recogniseBytes(a);
    EXPECT_EQ(ia.version, u"1.0.0");
    EXPECT_EQ(ia.label, u"ABCDEFGH");
}

TEST(Container, ASparseFileOver2GiBKeeps64BitSizes) {
    char path[] = "/tmp/lumeno_vsk_sparseXXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    // 2147483648 + 4096 = 2147487744, the number in the length text below. It is past what a
    // signed 32-bit integer holds, so a size narrowed anywhere on the way would fail the checks.
    const uint64_t payload = (uint64_t(1) << 31) + 4096;
    Bytes head = formB(payload, std::u16string(u"2147487744"), kFormBPayloadOffset + 16);
    ASSERT_EQ(::pwrite(fd, head.b.data(), head.b.size(), 0), static_cast<ssize_t>(head.b.size()));
    // Extends the file with a hole that reads as zeros, which also supplies the empty form B
    // trailer without writing 2 GiB.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(payload + kFormBOverhead)), 0);
    std::FILE* f = ::fdopen(fd, "rb");
    ASSERT_NE(f, nullptr);
    ContainerInfo info = recogniseFile(f);
    // Closes fd as well, since fdopen handed it to f.
    std::fclose(f);
    ::unlink(path);
    EXPECT_EQ(info.form, ContainerForm::B);
    EXPECT_EQ(info.fileSize, payload + 120);
    EXPECT_EQ(info.payloadLength, payload);
    EXPECT_TRUE(info.complete);
}

// ---- the blocking memory stream

struct StreamRef {
    CStream* s;
    // A new CStream starts at a count of 0, so this AddRef makes the one reference that the
    // destructor gives back. CStream's destructor is private, so a test cannot hold the object by
    // value.
    explicit StreamRef(CStream* p) : s(p) { s->AddRef(); }
    ~StreamRef() { s->Release(); }
    CStream* operator->() { return s; }
};

TEST(MemoryStream, ReservesCommitsAndSeeksByTheNumbers) {
    // 10000 bytes round up to 3 pages of 4096, which is 12288. Reserving commits nothing yet.
    StreamRef hinted(new CStream(10000, 4096, nullptr, 4096));
    EXPECT_EQ(hinted->reservedBytes(), 12288u);  // 3 pages
    EXPECT_EQ(hinted->committedSize(), 0u);

    StreamRef s(new CStream(0, 4096, nullptr, 4096));
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    uint64_t written = 0;
    ASSERT_EQ(s->append(data.data(), data.size(), &written), mg::S_OK);
    EXPECT_EQ(written, 5000u);
    EXPECT_EQ(s->committedSize(), 8192u);  // 2 pages
    EXPECT_EQ(s->dataLength(), 5000u);
    EXPECT_EQ(s->position(), 0u);

    // The order matters, as the rows relative to Current start where the row before ended: 9000 is
    // held at 5000, -50 gives 4950, and +200 would be 5150 but is held at the data's end.
    struct SeekCase {
        int64_t offset;
        SeekOrigin origin;
        uint64_t expect;
    } seeks[] = {{-100, SeekOrigin::End, 4900},
                 {-6000, SeekOrigin::End, 0},
                 {9000, SeekOrigin::Set, 5000},
                 {-50, SeekOrigin::Current, 4950},
                 {200, SeekOrigin::Current, 5000}};
    for (const SeekCase& c : seeks) {
        uint64_t pos = 1;
        ASSERT_EQ(s->Seek(c.offset, c.origin, &pos), mg::S_OK);
        EXPECT_EQ(pos, c.expect) << c.offset;
    }
    EXPECT_EQ(s->Seek(0, static_cast<SeekOrigin>(7), nullptr), mg::STG_E_INVALIDFUNCTION);

    // 200 bytes asked at 4900 of 5000: the 100 there are given.
    s->Seek(4900, SeekOrigin::Set, nullptr);
    uint8_t buf[200];
    uint64_t read = 0;
    ASSERT_EQ(s->Read(buf, 200, &read), mg::S_OK);
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(std::memcmp(buf, data.data() + 4900, 100), 0);

    StreamStat st;
    ASSERT_EQ(s->Stat(&st), mg::S_OK);
    EXPECT_EQ(st.size, 5000u);
    EXPECT_EQ(s->Write(nullptr, 1, nullptr), mg::STG_E_INVALIDPOINTER);
    EXPECT_EQ(s->Read(nullptr, 1, &read), mg::STG_E_INVALIDPOINTER);

    // Shrinking cuts the data; the position stays.
    ASSERT_EQ(s->SetSize(4096), mg::S_OK);
    EXPECT_EQ(s->dataLength(), 4096u);
    EXPECT_EQ(s->position(), 5000u);

    // After close every read is S_OK and leaves the count alone.
    s->close();
    // A marker value: a closed stream must not write the count, so it has to survive the read.
    read = 77;
    EXPECT_EQ(s->Read(buf, 10, &read), mg::S_OK);
    EXPECT_EQ(read, 77u);
}

TEST(MemoryStream, AReadAtTheEndWaitsForTheNextAppendEvenWhenThePagesAreFull) {
    StreamRef s(new CStream(0, 4096, nullptr, 4096));
    // 8192 bytes fill two pages exactly, so the data's end is also the end of the committed
    // memory. The read must wait there too, not run on into the next page.
    std::vector<uint8_t> page(8192, 1);
    s->append(page.data(), page.size(), nullptr);  // exactly the committed pages
    s->Seek(0, SeekOrigin::End, nullptr);
    uint64_t read = 0;
    uint8_t buf[64];
    // The delay lets the read below start waiting first. It asks for 64 bytes and must return with
    // the 10 that arrive, not wait for the rest.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        uint8_t more[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        s->append(more, sizeof more, nullptr);
    });
    EXPECT_EQ(s->Read(buf, sizeof buf, &read), mg::S_OK);
    writer.join();
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(buf[0], 9);

    // Once the writer has finished, a read at the end returns at once.
    s->finish();
    EXPECT_EQ(s->Read(buf, sizeof buf, &read), mg::S_FALSE);
    EXPECT_EQ(read, 0u);

    // A stalled writer: the read gives up after its wait.
    StreamRef stalled(new CStream(0, 4096, nullptr, 4096));
    stalled->setReadWaitMs(20);
    EXPECT_EQ(stalled->Read(buf, sizeof buf, &read), mg::S_FALSE);
    // And close ends a wait from another thread.
    stalled->setReadWaitMs(60000);
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stalled->close();
    });
    // Unlike a read begun after close, one already waiting when close comes does set the count, to
    // 0.
    read = 5;
    EXPECT_EQ(stalled->Read(buf, sizeof buf, &read), mg::S_OK);
    closer.join();
    EXPECT_EQ(read, 0u);
}

TEST(MemoryStream, GrowingPastTheReservationMovesTheDataOnce) {
    StreamRef s(new CStream(5000, 4096, nullptr, 4096));
    EXPECT_EQ(s->reservedBytes(), 8192u);
    std::vector<uint8_t> data(20000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i % 251);
    // 260 does not divide 4096, so appends straddle page borders. The one at 8060 ends at 8320 and
    // so crosses the first reservation of 8192 bytes.
    for (size_t at = 0; at < data.size(); at += 260)
        s->append(data.data() + at, std::min<size_t>(260, data.size() - at), nullptr);
    EXPECT_EQ(s->dataLength(), 20000u);
    EXPECT_GE(s->reservedBytes(), 20480u);
    std::vector<uint8_t> back(20000);
    uint64_t read = 0;
    s->finish();
    ASSERT_EQ(s->Read(back.data(), back.size(), &read), mg::S_OK);
    EXPECT_EQ(read, 20000u);
    EXPECT_EQ(back, data);
}

// Data put in by copies and straight into the stream's room, on small pages
// and on large ones: the bytes come back as they went in; the commits follow
// the page layout (4 KiB pages, a 4096-byte growth step, a 5 MB hint).
TEST(MemoryStream, LargePagesCommitInWholeLargePagesAndKeepTheBytes) {
    constexpr uint64_t MiB = uint64_t(1) << 20;
    struct Step {
        uint64_t bytes;
        bool intoRoom;  // appendRoom + publish, else append
    };
    // The running totals are 5000, 3005000, 5505000 and 6505000 bytes. The last exceeds 6 MiB
    // (6291456), so even the large layout has to grow: 6505000 rounds up to 1589 small pages,
    // 6508544 bytes.
    const Step steps[] = {{5000, false}, {3000000, true}, {2500000, true}, {1000000, false}};
    struct Case {
        bool largePages;
        uint64_t reserved;
        uint64_t committed[4];  // after each step
    } cases[] = {
        // The hint's 5001216 bytes rounded to 6 MiB; commits in 2 MiB steps up
        // to the reservation, then a new range of small pages past it.
        {true, 6 * MiB, {2 * MiB, 4 * MiB, 6 * MiB, 6508544}},
        // Page by page; past the reservation twice.
        {false, 5001216, {8192, 3006464, 5505024, 6508544}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largePages ? "large pages" : "small pages");
        StreamRef s(new CStream(5000000, 4096, nullptr, 4096, c.largePages));
        EXPECT_EQ(s->reservedBytes(), c.reserved);
        std::vector<uint8_t> data;
        for (size_t k = 0; k < std::size(steps); ++k) {
            std::vector<uint8_t> piece(steps[k].bytes);
            // Carries the pattern on across the pieces, so that one put at the wrong offset shows
            // up in the final comparison.
            for (size_t i = 0; i < piece.size(); ++i)
                piece[i] = static_cast<uint8_t>((data.size() + i) % 251);
            if (steps[k].intoRoom) {
                uint8_t* at = nullptr;
                // Room is asked for anew at each step, because growing past the reservation can
                // put the data in a new range and leave an older pointer behind.
                ASSERT_EQ(s->appendRoom(piece.size(), &at), mg::S_OK);
                EXPECT_EQ(s->dataLength(), data.size());  // nothing counted before publish
                std::memcpy(at, piece.data(), piece.size());
                s->publish(piece.size());
            } else {
                ASSERT_EQ(s->append(piece.data(), piece.size(), nullptr), mg::S_OK);
            }
            data.insert(data.end(), piece.begin(), piece.end());
            EXPECT_EQ(s->committedSize(), c.committed[k]) << "step " << k;
            EXPECT_EQ(s->dataLength(), data.size());
        }
        s->finish();
        std::vector<uint8_t> back(data.size());
        uint64_t read = 0;
        ASSERT_EQ(s->Read(back.data(), back.size(), &read), mg::S_OK);
        EXPECT_EQ(read, data.size());
        EXPECT_TRUE(back == data);
    }
}

}  // namespace
}  // namespace feedsrc
