// The facade's life and its per-frame update: creation with and without a
// sound module, the slots' order, frames routed to the windows, grades paced
// against the clock, and the out-of-band records of remote users.
#include "AvFixture.h"
#include "sonmod/P2PDataStruct.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

namespace {

using avtest::Events;
using avtest::recorder;
using avtest::transportListener;
using Lines = std::vector<std::string>;

// Set for a copy of this program started from a deep folder: that folder.
constexpr char kDeepFolderVariable[] = "AVHUB_DEEP_FOLDER";

// One 196-byte out-of-band record as a sender's module writes it.
std::vector<uint8_t> record(int32_t sequence, int32_t gradedMs, float score, float sentenceScore, uint8_t level0,
                            uint8_t userByte) {
    // Zeroed first, so fields not set below have a known value in the bytes.
    P2PDataStruct r{};
    r.sequence = sequence;
    r.grade.gradedTimeMs = gradedMs;
    // Most fields get a different value, so a test can tell which one a delivered event was filled
    // from.
    r.grade.currentPitch = 61.5f;
    r.grade.sentenceIndex = 2;
    r.grade.realtimeScore = score;
    r.grade.pitchStepValue = 40.0f;
    r.grade.finishedSentenceIndex = 1;
    r.grade.sentenceScore = sentenceScore;
    r.grade.sentenceLevel = 4;
    r.grade.sentenceSecondValue = 0.25f;
    r.grade.sentenceSwitchResult = 3;
    r.grade.lyricScore = 77.0f;
    r.marker = kP2PMarker;
    // Sixteen rising levels: level0 of 30 gives 30 to 45, so the first and last identify the
    // record they came from.
    for (int i = 0; i < 16; ++i)
        r.levels[i] = static_cast<uint8_t>(level0 + i);
    std::memset(r.userData, userByte, sizeof r.userData);
    // Handed out as bytes, so tests can join several records or append a remainder, as a transport
    // buffer would hold them.
    std::vector<uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

using Facade = avtest::FacadeFixture;

TEST(FacadeLife, DestroyingNullDoesNothing) { Av::destroyAv(nullptr); }

}  // namespace

// Slot positions in the virtual table (the Itanium C++ ABI: a pointer to a
// virtual member holds 1 + its byte offset in the table; the destructor
// takes two entries, the complete and the deleting one). In the facade's
// namespace, where the tables' parameter types are named.
namespace Av {
namespace {

// Works only for a virtual member, whose first word is an offset and not a code address. With
// 8-byte pointers a first word of 17 means offset 16, which is entry 2.
template <class F>
size_t tableIndex(F f) {
    static_assert(sizeof f == 2 * sizeof(uintptr_t), "a pointer to member function");
    uintptr_t words[2];
    std::memcpy(words, &f, sizeof words);
    return (words[0] - 1) / sizeof(void*);
}

TEST(FacadeLife, TheSlotsKeepTheirPlaces) {
// A facade slot lies one entry further than its number, while a listener slot lies exactly at it:
// slot 5 is entry 6 in the first table and entry 5 in the second. The cast to the full signature
// selects the overload and stops compiling if the parameters change.
#define AV_CHECK_FACADE_SLOT(slot, result, name, params) \
    EXPECT_EQ(tableIndex(static_cast<result(IAv::*) params>(&IAv::name)), (slot) + 1u) << #name;
    AV_FACADE_SLOTS(AV_CHECK_FACADE_SLOT)
#undef AV_CHECK_FACADE_SLOT
#define AV_CHECK_LISTENER_SLOT(slot, name, params) \
    EXPECT_EQ(tableIndex(static_cast<void(IAvListener::*) params>(&IAvListener::name)), slot##u) << #name;
    AV_LISTENER_SLOTS(AV_CHECK_LISTENER_SLOT)
#undef AV_CHECK_LISTENER_SLOT
}

}  // namespace
}  // namespace Av

namespace {

// Holds back the base class's make() so the sound module maker can be replaced before the facade
// is constructed; the base TearDown puts the maker back.
class WithoutSound : public avtest::FacadeFixture {
protected:
    void SetUp() override {
        makeInSetUp = false;
        FacadeFixture::SetUp();
        Av::setSoundModuleMaker([]() -> ISoundModuleManager* { return nullptr; });
        make();
    }
};

TEST_F(WithoutSound, TheFacadeLivesWithoutTouchingTheSoundModule) {
    EXPECT_EQ(av->getSoundModuleManager(), nullptr);
    av->update(16);
    EXPECT_FALSE(av->openVj(1));
    EXPECT_TRUE(log.has("open vj error 2."));
    const Av::AvRoomEntry info{7, 1, 0};
    av->enterRoomWithInfo(info);
    EXPECT_FALSE(av->isInRoom());
    // The 9s are sentinels: a failed query has to leave the caller's variables as they were.
    int8_t up = 9, down = 9;
    int16_t rtt = 9;
    av->GetNetRate(&up, &down, &rtt);
    EXPECT_TRUE(log.has("get net rate error 1."));
    EXPECT_EQ(up, 9);
    // An option that needs no sound module still reaches the listener.
    av->setListenerOption(1);
    EXPECT_EQ(events.take(), (Lines{"onListenerOption 1"}));
}

TEST_F(Facade, CreationInitialisesTheRoomsModulesPrivateVjFirst) {
    EXPECT_NE(av->getSoundModuleManager(), nullptr);
    EXPECT_TRUE(log.hasLine("av          : Audio init ok."));
    EXPECT_EQ(log.count("Init av module ok."), 3) << "main, private VJ, VJ";
    EXPECT_TRUE(log.has("Init grade module ok."));
    // The folder has to end in a slash and use forward slashes only, so a file name can be
    // appended directly.
    const std::string folder = Av::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.find('\\'), std::string::npos);
    // Started as a copy in a deep folder (below): that folder, whole.
    if (const char* deep = std::getenv(kDeepFolderVariable)) {
        EXPECT_EQ(folder, deep);
    }
    avtest::FacadeFixture::enter(7, 1);
    // The transport's objects come in the order the rooms are entered: main, VJ, private VJ.
    for (size_t o = 1; o <= 3; ++o)
        EXPECT_NE(transportListener(o), nullptr) << o;
    // Each room has its own listener, so the tests below can address one room by its object
    // number: 1 for main, 2 for VJ.
    EXPECT_NE(transportListener(1), transportListener(2));
    EXPECT_NE(transportListener(2), transportListener(3));
}

// The facade started from a folder deeper than 260 bytes: a copy of this
// program there, beside links to the libraries and modules of its own tree,
// makes its sound module and grader with the whole folder.
TEST(FacadeFolder, AProgramFolderPastTwoHundredSixtyBytesIsKeptWhole) {
    // Keeps a copy that is run without the filter from building and starting a further copy.
    if (std::getenv(kDeepFolderVariable))
        GTEST_SKIP() << "the copy itself";
    namespace fs = std::filesystem;
    // The kernel's link gives the program's real path, whatever the working directory or the name
    // it was started by.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path here = program.parent_path(), bin = here.parent_path();
    char tmpl[] = "/tmp/avdeepXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path top = tmpl;
    fs::path deep = top;
    // The temporary name has 17 characters and each step adds 61, so five steps reach 322. Names
    // of 60 characters stay well within the usual limit of 255 for one component.
    while (deep.string().size() < 300)
        deep /= std::string(60, 'd');
    // The tree keeps its last two levels, bin and the test folder, so paths relative to the
    // program still lead to the libraries and modules.
    const fs::path deepBin = deep / "bin", deepHere = deepBin / here.filename();
    fs::create_directories(deepHere);
    for (const fs::directory_entry& e : fs::directory_iterator(bin))
        if (e.path().filename() != here.filename())
            fs::create_symlink(e.path(), deepBin / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(here))
        if (e.path().filename() != program.filename())
            fs::create_symlink(e.path(), deepHere / e.path().filename());
    // The program itself must be a real copy: through a symbolic link, /proc/self/exe would
    // resolve to the original, short folder.
    const fs::path copy = deepHere / program.filename();
    fs::copy_file(program, copy);
    const std::string folder = deepHere.string() + "/";
    ASSERT_GT(folder.size(), 260u);
    // The variable carries the expected folder to the copy, with the closing slash that
    // programFolder() returns, and the filter runs just the one test that compares it.
    const std::string command = "cd '" + deepHere.string() + "' && " + kDeepFolderVariable + "='" + folder +
                                "' '" + copy.string() +
                                "' --gtest_filter=Facade.CreationInitialisesTheRoomsModulesPrivateVjFirst 2>&1";
    std::string output;
    int status = -1;
    if (FILE* run = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        // The output is read to its end before pclose, since a child facing a full pipe would
        // block and never exit.
        while ((n = fread(chunk, 1, sizeof chunk, run)) > 0)
            output.append(chunk, n);
        status = pclose(run);
    }
    // Removed before the checks, so a failure leaves no tree behind. remove_all deletes the links
    // and not their targets, and a cleanup error does not fail the test.
    std::error_code ignored;
    fs::remove_all(top, ignored);
    EXPECT_EQ(status, 0) << output;
    // The summary line is needed as well as the status, because a filter that matches no test can
    // also exit with 0.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST_F(Facade, AFrameOfUserZeroIsTheOwnUsersFrame) {
    enter(7, 5);
    ASSERT_TRUE(av->openVj(5));
    events.take();
    IAvStatusListener* vjRoom = transportListener(2);
    // A full frame is 176 * 144 * 3 = 76032 bytes; the fill 0x33 shows up as 51 in the event line.
    std::vector<uint8_t> frame(176 * 144 * 3, 0x33);
    // This call carries no user number, yet the frame must arrive as that of the VJ, who is the
    // own user 5 here.
    vjRoom->OnVideoData(frame.data(), static_cast<int>(frame.size()));
    vjRoom->OnVideoFrame(0, frame.data(), 100);  // the wrong size: dropped
    av->update(16);
    EXPECT_EQ(events.take(), (Lines{"onVjVideoFrame 51 176x144", "onVolumeSpectrum"}))
        << "and the own levels, while the user is the VJ";
    EXPECT_TRUE(log.has("视频帧数据大小错误，丢弃该数据"));
}

TEST_F(Facade, ASingerFrameComesTwiceAndOnceMoreAfterASnapshot) {
    enter();
    ASSERT_TRUE(av->singerOpenVideo(3));
    events.take();
    IAvStatusListener* main = transportListener(1);
    std::vector<uint8_t> frame(176 * 144 * 3, 7);
    main->OnVideoFrame(3, frame.data(), static_cast<int>(frame.size()));
    av->update(16);
    EXPECT_EQ(events.take(), (Lines{"onSingerVideoFrame 7 176x144", "onSingerVideoFrameEx 7 176x144"}));
    // The request is used up by one frame: of the two that follow, the first gives three events
    // and the second the usual two.
    av->clickBtnSingerTakePic();
    for (int i = 0; i < 2; ++i)
        main->OnVideoFrame(3, frame.data(), static_cast<int>(frame.size()));
    av->update(16);
    EXPECT_EQ(events.take(), (Lines{"onSingerVideoFrame 7 176x144", "onSingerFirstVideoFrame 7 176x144",
                                    "onSingerVideoFrameEx 7 176x144", "onSingerVideoFrame 7 176x144",
                                    "onSingerVideoFrameEx 7 176x144"}));
    // Seven frames at once: the six buffers take six, the seventh is dropped.
    for (int i = 0; i < 7; ++i)
        main->OnVideoFrame(3, frame.data(), static_cast<int>(frame.size()));
    av->update(16);
    // Six frames kept, two events each.
    EXPECT_EQ(events.take().size(), 12u);
}

TEST_F(Facade, RealtimeGradesArePacedAgainstTheClock) {
    enter();
    // Records are pushed straight into the listener's queue, so the test chooses each delay
    // without going through the transport.
    Av::CGradeListener& grades = *av->gradeListener();
    P2PGradeWords w{};
    w.sentenceScore = -1.0f;  // no sentence ends
    struct Case {
        const char* name;
        float pacing;
        std::vector<int> deliveredPerUpdate;  // graded times delivered by consecutive updates
    } cases[] = {
        {"below 15: catch up to the newest", 14.9f, {4, -1}},
        {"at 15: one by one", 15.0f, {0, 1, 2, 3, 4, -1}},
    };
    for (const Case& c : cases) {
        av->setGradeLatency(c.pacing);
        for (int i = 0; i < 5; ++i) {
            w.gradedTimeMs = i;
            grades.pushGrade(w, 0);
        }
        clock->tick += 100;  // all five 100 ms overdue
        for (int expected : c.deliveredPerUpdate) {
            // Cleared before each update, so a size of 1 means this update delivered exactly one
            // record.
            events.realtime.clear();
            av->update(42);
            if (expected < 0) {
                EXPECT_TRUE(events.realtime.empty()) << c.name;
                continue;
            }
            ASSERT_EQ(events.realtime.size(), 1u) << c.name;
            EXPECT_EQ(events.realtime[0].playTime, static_cast<uint32_t>(expected)) << c.name;
        }
        // The 42 is the argument of update(), passed through to the event. take() also empties the
        // lines for the next case.
        EXPECT_EQ(events.take().front(), "onRealtimeGrade 42") << c.name;
    }
    // A record due in 20 ms waits; one due in 10 ms is delivered now.
    w.gradedTimeMs = 20;
    // The latency is still 15 from the last case. The record waits with 20 ms left and goes out
    // with 10 ms left.
    grades.pushGrade(w, 20);
    av->update(1);
    EXPECT_TRUE(events.take().empty());
    events.realtime.clear();
    clock->tick += 10;
    av->update(1);
    ASSERT_EQ(events.realtime.size(), 1u);
    EXPECT_EQ(events.realtime[0].playTime, 20u);
}

TEST_F(Facade, TheOldestGradeIsReadTwiceWithoutAnUpdateBetween) {
    enter();
    P2PGradeWords w{};
    w.gradedTimeMs = 900;
    av->gradeListener()->pushGrade(w, 0);
    // Both records start zeroed, so memcmp can compare them whole, padding included.
    Av::RealtimeGradeRecord a{}, b{};
    ASSERT_TRUE(av->getRealtimeGrade(&a));
    // Reading does not remove the record; the second call must find the same one.
    ASSERT_TRUE(av->getRealtimeGrade(&b));
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.playTime, 900u);
}

TEST_F(Facade, OutOfBandDataOfTheSingerGivesItsRecordsAndLeavesTheBufferAlone) {
    enter(7, 1);
    ASSERT_TRUE(av->singerOpenVideo(3));
    events.take();
    // Two records of 196 bytes and a remainder of 8 make up the 400. The second has negative
    // scores, which end no sentence.
    std::vector<uint8_t> data = record(40, 1000, 55.0f, 81.0f, 10, 0xA1);
    const std::vector<uint8_t> second = record(41, 1046, -1.0f, -1.0f, 30, 0xB2);
    data.insert(data.end(), second.begin(), second.end());
    data.resize(400, 0xEE);  // 8 bytes that are no record
    const std::vector<uint8_t> sent = data;
    // User 3 is the singer, 9 returns as the second half of the grade pair, and 100 is the delay
    // in milliseconds of the first record.
    transportListener(1)->OnOutOfBandData(3, 9, 0, 100, data.data(), static_cast<int>(data.size()), 0, 0);
    EXPECT_EQ(data, sent) << "the transport's buffer is not written";
    // These carry the sequence numbers 40 and 41 and arrive before any update, inside the
    // transport's call.
    EXPECT_EQ(events.take(), (Lines{"onSingerPlayTime 40", "onSingerPlayTime 41"})) << "at once, on its thread";

    av->update(0);
    // User data comes once per record, but the levels come once for the whole call, from the
    // newest record: 30 to 45, not 10 to 25.
    EXPECT_EQ(events.take(),
              (Lines{"onRecvUserData", "onRecvUserData", "onPeerGradePair 3 9", "onUserPitch 3 30..45"}))
        << "the grades wait until they are heard";
    ASSERT_EQ(events.userData.size(), 2u);
    EXPECT_EQ(events.userData[0].data[0], 0xA1);
    EXPECT_EQ(events.userData[0].data[91], 0xA1);
    EXPECT_EQ(events.userData[0].data[92], 0) << "zeros after the 92 bytes";
    EXPECT_EQ(events.userData[0].length, 92);
    EXPECT_EQ(events.userData[1].data[0], 0xB2);

    // Exactly the first record's delay; the second still has 46 ms to go and must not appear.
    clock->tick += 100;
    av->update(0);
    ASSERT_EQ(events.realtime.size(), 1u);
    EXPECT_EQ(events.realtime[0].playTime, 1000u);
    EXPECT_EQ(events.realtime[0].delay, 100);
    EXPECT_FLOAT_EQ(events.realtime[0].score, 55.0f);
    // The 40 is the sender's pitchStepValue; the sender's sentence score of 81 goes to the
    // sentence event instead.
    EXPECT_FLOAT_EQ(events.realtime[0].sentenceScore, 40.0f);
    ASSERT_EQ(events.sentences.size(), 1u);
    const Av::SentenceGradeRecord& s = events.sentences[0];
    // Taken from finishedSentenceIndex, which is 1, and not from the running sentence 2.
    EXPECT_EQ(s.sentenceIndex, 1);
    EXPECT_FLOAT_EQ(s.score, 81.0f);
    EXPECT_EQ(s.grade, 4);
    EXPECT_FLOAT_EQ(s.secondValue, 0.25f);
    EXPECT_EQ(s.delay, 100);
    // The evaluation value is the sender's lyricScore, and the state below is its
    // sentenceSwitchResult.
    EXPECT_FLOAT_EQ(s.evaluationValue, 77.0f);
    EXPECT_EQ(s.evaluationState, 3);

    // The records were graded at 1000 and 1046, and that distance of 46 ms is added to the delay
    // of the second.
    clock->tick += 46;  // the second record's delay is 100 + 46
    av->update(0);
    ASSERT_EQ(events.realtime.size(), 2u);
    EXPECT_EQ(events.realtime[1].playTime, 1046u);
    EXPECT_EQ(events.realtime[1].delay, 146);
    EXPECT_EQ(events.sentences.size(), 1u) << "the second record ended no sentence";
}

TEST_F(Facade, OutOfBandDataOfAnyoneElseOnlyGivesTheGradePair) {
    enter(7, 1);
    ASSERT_TRUE(av->singerOpenVideo(3));
    events.take();
    const std::vector<uint8_t> data = record(1, 0, 1.0f, 2.0f, 0, 1);
    transportListener(1)->OnOutOfBandData(8, 5, 0, 0, data.data(), 196, 0, 0);
    transportListener(1)->OnOutOfBandData(1, 6, 0, 0, data.data(), 196, 0, 0);  // the user's own
    av->update(0);
    // Neither call may give play times, user data or levels, since the singer is user 3; the one
    // pair left is that of the own user 1.
    EXPECT_EQ(events.take(), (Lines{"onPeerGradePair 1 6"}));
}

TEST_F(Facade, ShortOutOfBandDataIsLoggedEveryTenthTime) {
    enter();
    // The counter is static and outlives a facade, so earlier tests would otherwise shift which
    // calls are logged.
    Av::CVideoListener::s_shortCalls = 0;
    // 195 is the longest length that is still too short for one 196-byte record.
    const uint8_t small[195] = {};
    for (int i = 0; i < 11; ++i)
        transportListener(1)->OnOutOfBandData(3, 0, 0, 0, small, i == 10 ? 10 : 195, 0, 0);
    // Eleven calls are logged at counts 0 and 10. The last passes a length of 10, so its line can
    // be told from the first.
    EXPECT_EQ(log.count("带外数据长度太小"), 2);
    EXPECT_TRUE(log.has("带外数据长度太小 i=[0] buffer_length=[195]."));
    EXPECT_TRUE(log.has("带外数据长度太小 i=[10] buffer_length=[10]."));
}

TEST_F(Facade, StatusOfTheVjReachesItsVideoState) {
    enter(7, 1);
    ASSERT_TRUE(av->openVj(4));
    events.take();
    IAvStatusListener* vjRoom = transportListener(2);
    vjRoom->OnUserStatus(4, 1, 0);
    // User 9 holds no window, so this status must give no listener event.
    vjRoom->OnUserStatus(9, 1, 1);
    av->update(0);
    // Neither a video status of -1 nor a status of the own user may add an event; the one expected
    // line comes from the queued status of user 4.
    av->onChangeAudioOrVideoStatus(4, 1, -1);
    av->onChangeAudioOrVideoStatus(1, 1, 1);  // the user himself
    EXPECT_EQ(events.take(), (Lines{"onVjVideoState 0 0"}));
    EXPECT_TRUE(log.has("onChangeAudioOrVideoStatus nAudioStatus=[1] nVideoStatus=[0]"));
}

TEST_F(Facade, OutsideARoomTheRoomsQueuesWaitForTheNextRoom) {
    enter(7, 1);
    IAvStatusListener* main = transportListener(1);
    av->leaveRoom();
    // The listener still accepts a status after the room is left. It stays queued through the
    // update outside the room and is handled by the first update inside the next one.
    main->OnUserStatus(3, 1, 1);
    av->update(0);
    EXPECT_FALSE(log.has("onChangeAudioOrVideoStatus"));
    enter(7, 1);
    av->update(0);
    EXPECT_TRUE(log.has("onChangeAudioOrVideoStatus nAudioStatus=[1] nVideoStatus=[1]"));
}

// A main program whose user-data handler waits for the transport, which
// meanwhile delivers more out-of-band data: the facade holds no lock of the
// queue while the handler runs.
class TransportWhileHandling : public Events {
public:
    void onRecvUserData(const Av::UserDataBlock* b) override {
        Events::onRecvUserData(b);
        // Only the first event starts a delivery; otherwise the block delivered here would trigger
        // another one in its turn. Without a room there is nothing to deliver to.
        if (!room || handled++)
            return;
        std::vector<uint8_t> more = record(9, 0, -1.0f, -1.0f, 0, 0xC3);
        // Delivered from a second thread, as the transport would. If update() held the queue's
        // lock here, that thread would block and the two-second wait would run out. The future's
        // destructor waits for the task, so the captured references stay valid for it.
        auto delivered =
            std::async(std::launch::async, [&] { room->OnOutOfBandData(3, 0, 0, 0, more.data(), 196, 0, 0); });
        deliveredInTime = delivered.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    }
    IAvStatusListener* room = nullptr;
    int handled = 0;
    bool deliveredInTime = false;
};

TEST_F(Facade, TheUserDataEventRunsWithoutTheQueuesLock) {
    TransportWhileHandling handler;
    // The fixture's facade reports to the fixture's own events, so it is replaced by one made with
    // this handler. The record is reset between the two, so the new main room is object 1 again.
    av.reset();
    recorder().reset();
    av = std::make_unique<Av::CAvImpl>(&handler);
    enter(7, 1);
    ASSERT_TRUE(av->singerOpenVideo(3));
    handler.room = transportListener(1);
    const std::vector<uint8_t> data = record(1, 0, -1.0f, -1.0f, 0, 0xA1);
    handler.room->OnOutOfBandData(3, 0, 0, 0, data.data(), 196, 0, 0);
    av->update(0);
    EXPECT_TRUE(handler.deliveredInTime);
    // update() goes on until the queue is empty, including what was added while it ran.
    ASSERT_EQ(handler.userData.size(), 2u) << "the block that came meanwhile in the same update";
    EXPECT_EQ(handler.userData[1].data[0], 0xC3);
    // The handler is a local and dies before the fixture's TearDown, so the facade that points to
    // it has to be destroyed here.
    av.reset();  // before the handler goes
}

TEST_F(Facade, TextGettersWriteWithinTheCallersBuffer) {
    ASSERT_EQ(av->setMicEffectParaChar("LINE_reverbIRSelect", "church"), 0);
    char small[4];
    // Filled with a visible letter, so a missing terminator would show in the comparison.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(av->getMicEffectParaChar("LINE_reverbIRSelect", small, sizeof small), 0);
    // Four bytes hold three characters and the terminator; the text is cut and the call still
    // returns 0.
    EXPECT_STREQ(small, "chu");
    char name[3] = {'x', 'x', 'x'};
    int dry = -1, reverb = -1;
    av->getReverb(name, sizeof name, &dry, &reverb);
    EXPECT_STREQ(name, "ch");
    // The levels must be written even though the name did not fit.
    EXPECT_GE(dry, 0);
    EXPECT_EQ(av->getMicEffectParaChar("LINE_reverbIRSelect", small, 0), -1) << "no room at all";
}

}  // namespace
