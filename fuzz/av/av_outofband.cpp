// The read side of the out-of-band records: each input is a byte naming the
// sender (0: nobody, 1: the user, 2: the singer, 3: the VJ, others: anybody),
// two bytes of delay and the block, handed to a room's listener as the
// transport would; the queues are drained as update() would.
#include "Listeners.h"

#include <cstddef>
#include <cstdint>

namespace {

class Room final : public Av::RoomOwner {
public:
    Av::IAvListener* listener() const override { return &events_; }
    Av::CGradeListener* gradeListener() const override { return &grades_; }
    int ownIndex() const override { return 1; }
    int vjIndex() const override { return 3; }
    int singerIndex() const override { return 2; }

    void drain(uint32_t now) {
        Av::UserDataBlock block;
        while (video.takeUserData(&block))
            sum_ += block.data[0];
        Av::RealtimeGradeRecord r;
        while (grades_.takeRealtime(0.0f, now, &r))
            sum_ += r.sentenceIndex;
        Av::SentenceGradeRecord s;
        while (grades_.takeSentence(now, &s))
            sum_ += s.grade;
        Av::CGradeListener::Pair pair;
        grades_.takeGradePair(&pair);
        Av::RemoteLevelRecord levels;
        grades_.takeRemoteLevels(&levels);
    }

    Av::CVideoListener video{this};

private:
    mutable Av::IAvListener events_;
    mutable Av::CGradeListener grades_;
    unsigned sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Room room;
    if (size < 3)
        return 0;
    const int user = data[0] < 4 ? data[0] : 100 + data[0];
    const int delay = static_cast<int16_t>(data[1] | data[2] << 8);
    room.video.OnOutOfBandData(user, data[0], 0, delay, data + 3, static_cast<int>(size - 3), 0, 0);
    room.drain(0x7FFFFFFF);
    return 0;
}
