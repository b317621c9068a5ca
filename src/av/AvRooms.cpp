// Rooms: entering and leaving the three A/V rooms together, switching A/V
// servers, the transport's net rates, the rooms' A/V parameters and the
// user-data messages.
#include "AvImpl.h"
#include "AvLog.h"
#include "SpeedTest.h"
#include "avlink/IAvlink.h"

#include <cstring>

namespace Av {

namespace {

// The net rate's packing: round trip in bits 16..31, upstream loss in 8..15,
// downstream loss in 0..7.
void unpackNetRate(int v, int8_t* upLoss, int8_t* downLoss, int16_t* roundTrip) {
    // Made unsigned first so that the shifts bring in zeros and no sign bits. Example: 0x00640A05
    // gives round trip 100, upstream loss 10 and downstream loss 5. Null outputs are skipped, so a
    // caller may ask for some of the three.
    const uint32_t u = static_cast<uint32_t>(v);
    if (upLoss)
        *upLoss = static_cast<int8_t>(u >> 8 & 0xFF);
    if (downLoss)
        *downLoss = static_cast<int8_t>(u & 0xFF);
    if (roundTrip)
        *roundTrip = static_cast<int16_t>(u >> 16);
}

}  // namespace

// Built from the current members, so address, port, own index and main block must be set before
// the call. The VJ rooms reuse this record and change the number in it with setRoomNumber.
RoomRecord CAvImpl::roomRecord(uint32_t roomNumber) const {
    return buildRoomRecord(avAddress_, avPort_, ownIndex_.load(), roomNumber, mainBlock_);
}

bool CAvImpl::isInRoom() { return inRoom_; }

void CAvImpl::enterRoomWithInfo(const AvRoomEntry& info) {
    // Stored before enterRooms(), which takes no arguments and builds its records from these
    // members.
    roomId_ = info.roomId;
    ownIndex_.store(info.userId);
    roomParameter_ = info.roomParameter;
    enterRooms();
}

void CAvImpl::enterRooms() {
    AV_LOG(AV_TAG, "enterRoom");
    if (!audioOk() || !sound_)
        return;
    // Entering starts with no singer and no VJ, unmuted and with video on, so nothing from the
    // room before shows up in the new one.
    singerIndex_.store(0);
    singerMuted_ = false;
    vjIndex_.store(0);
    vjMuted_ = false;
    singerVideoOn_ = true;
    vjVideoOn_ = true;

    RoomRecord room = roomRecord(mainRoomNumber(roomId_));
    const AudioRecord audio = buildAudioRecord(mainBlock_);
    struct Entry {
        IPartAvModule* av;
        uint32_t number;
        const AvBlock& block;
        const char *missing, *failed, *ok;
    };
    const Entry entries[] = {
        {mainAv(), mainRoomNumber(roomId_), mainBlock_, "_enterRoom AvModule object is null.",
         "enterRoom failed !", "enterRoom ok !"},
        {vjAv_, vjRoomNumber(roomId_), vjBlock_, "_enterRoom vj AvModule object is null.", "vj enterRoom failed !",
         "vj enterRoom ok !"},
        {privateVjAv_, privateVjRoomNumber(roomId_), privateVjBlock_,
         "_enterRoom private vj AvModule object is null.", "private vj enterRoom failed !",
         "private vj enterRoom ok !"},
    };
    // The rooms are independent: a missing module or a refused entry is logged and the loop goes
    // on, so a failed VJ room does not undo the main one.
    for (const Entry& e : entries) {
        if (!e.av) {
            AV_LOG(ERROR_AV_TAG, e.missing);
            continue;
        }
        // The one record is rewritten on each pass, so the number must be set before EnterRoom()
        // reads it.
        setRoomNumber(room, e.number);
        const VideoRecord video = buildVideoRecord(roomParameter_, e.block);
        const bool entered = e.av->EnterRoom(room.data(), video.data(), audio.data()) != -1;
        // Only the main room decides whether the facade is in a room.
        if (&e == &entries[0])
            inRoom_ = entered;
        if (entered)
            AV_LOG(AV_TAG, e.ok);
        else
            AV_LOG(ERROR_AV_TAG, e.failed);
        // Repeated on each entry because setAvOption returns early for an unchanged value and
        // would not send it again.
        e.av->SetOption(avOption_);
    }
    if (listener_) {
        listener_->onSingerMuteState(false);
        listener_->onVjMuteState(false);
        listener_->onOriginState(false);
    }
}

void CAvImpl::reEnterRooms() {
    // Saved because leaveRoom() ends in resetRoomState(), which sets roomId_ to 0. In room 7 the
    // member goes 7, 0, 7; without the copy, enterRooms() would build its records for room 0.
    const int roomId = roomId_;
    if (inRoom_)
        leaveRoom();
    roomId_ = roomId;
    enterRooms();
}

// Clears what belongs to one stay in a room. Address, port, own index and room parameter are kept,
// which lets reEnterRooms() enter again without being given them.
void CAvImpl::resetRoomState() {
    inRoom_ = false;
    roomId_ = 0;
    songPlaying_ = false;
    singerHoldsVj1_ = false;
    vjIndex_.store(0);
    vjMuted_ = false;
    vjVideoOn_ = true;
    singerIndex_.store(0);
    singerMuted_ = false;
    singerVideoOn_ = true;
}

void CAvImpl::leaveRoom() {
    AV_LOG(AV_TAG, "leaveRoom");
    if (!audioOk() || !sound_)
        return;
    // The state is reset even when not in a room, so a failed main entry leaves no room id, singer
    // or VJ behind.
    if (!inRoom_) {
        resetRoomState();
        AV_LOG(ERROR_AV_TAG, "leave room faild: not in room.");
        return;
    }
    // The VJ and the singer are closed while their indexes are still set and before the modules
    // leave their rooms; the indexes are zeroed after, since the close calls take them as
    // arguments.
    if (vjIndex_.load() != 0) {
        closeVj(vjIndex_.load());
        vjIndex_.store(0);
        vjVideoOn_ = true;
    }
    if (singerIndex_.load() != 0) {
        // singerHoldsVj1_ decides which close call matches how the singer's video was opened, so
        // it must be read before resetRoomState() clears it.
        if (singerHoldsVj1_)
            closeVj1(singerIndex_.load());
        else
            singerCloseVideo(singerIndex_.load());
        singerIndex_.store(0);
        singerMuted_ = false;
        singerVideoOn_ = true;
    }
    if (IPartBaseFunc* base = sound_->GetPartBaseFunc()) {
        base->StopSend();
        if (base->StopInput() == -1)
            AV_LOG(ERROR_AV_TAG, "leaveRoom StopInput Error.");
    }
    for (IPartAvModule* av : {mainAv(), vjAv_, privateVjAv_})
        if (av)
            av->LeaveRoom();
    resetRoomState();
}

void CAvImpl::sendUserData(const void* data, int length) {
    if (!audioOk()) {
        AV_LOG(ERROR_AV_TAG, "send user data error 1.");
        return;
    }
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "send user data error 2.");
        return;
    }
    sound_->SendOutboundData(0, data, length);
}

void CAvImpl::updateAVIpPortAndEnterRoom(const std::string& address, const short& port, const int& ownIndex,
                                         const int& roomParameter) {
    AV_LOG(AV_TAG, "updateAVIpPortAndEnterRoom");
    // The new values are stored before the tests, so they are kept when an error is logged, and a
    // later entry uses them.
    avAddress_ = address;
    // The port travels as a signed short, and the cast restores the upper half of the range: 40000
    // arrives as -25536 and becomes 40000 again.
    avPort_ = static_cast<uint16_t>(port);
    roomParameter_ = roomParameter;
    ownIndex_.store(ownIndex);
    if (!audioOk())
        AV_LOG(ERROR_AV_TAG, "update AV ip port and enter room error 1.");
    else if (roomId_ == 0)
        AV_LOG(ERROR_AV_TAG, "update AV ip port and enter room error 2.");
    else
        reEnterRooms();
}

bool CAvImpl::switchAvServer(const std::string& address, const short& port) {
    const uint16_t p = static_cast<uint16_t>(port);
    if (address == avAddress_ && p == avPort_) {
        AV_LOG(ERROR_AV_TAG, "CAvImpl-switchAvServer error 0.");
        return false;
    }
    avAddress_ = address;
    avPort_ = p;
    // Built after the address and port were replaced, so the record names the new server. Without
    // a main module nothing is sent, but the stored address serves the next entry and the result
    // is still true.
    RoomRecord room = roomRecord(mainRoomNumber(roomId_));
    if (IPartAvModule* av = mainAv()) {
        av->SwitchServer(room.data());
        if (vjAv_) {
            setRoomNumber(room, vjRoomNumber(roomId_));
            vjAv_->SwitchServer(room.data());
        }
        if (privateVjAv_) {
            setRoomNumber(room, privateVjRoomNumber(roomId_));
            privateVjAv_->SwitchServer(room.data());
        }
    }
    return true;
}

void CAvImpl::GetNetRate(int8_t* upLoss, int8_t* downLoss, int16_t* roundTrip) {
    AV_LOG(AV_TAG, "GetNetRate");
    IPartAvModule* av = mainAv();
    if (!av) {
        AV_LOG(ERROR_AV_TAG, "get net rate error 1.");
        return;
    }
    const int v = av->GetNetRate();
    // A zero rate writes no output, so the caller's variables keep what they held and should be
    // set beforehand.
    if (!v)
        return;
    unpackNetRate(v, upLoss, downLoss, roundTrip);
    // Tested after unpacking, so the outputs are written for a negative value too: -1 puts -1 into
    // all three.
    if (v < 0)
        AV_LOG(ERROR_AV_TAG, "net speed error.");
}

void CAvImpl::GetVjNetRate(int8_t* upLoss, int8_t* downLoss, int16_t* roundTrip) {
    AV_LOG(AV_TAG, "GetNetRate");
    if (!vjAv_) {
        AV_LOG(ERROR_AV_TAG, "get vj net rate error 1.");
        return;
    }
    const int v = vjAv_->GetNetRate();
    if (!v)
        return;
    unpackNetRate(v, upLoss, downLoss, roundTrip);
    if (v < 0)
        AV_LOG(ERROR_AV_TAG, "vj net speed error.");
}

void CAvImpl::parseUserData(const int* message, unsigned length, bool* isDuration) {
    // The length is tested before message[0] is read and before the copy, so a short message is
    // dropped without reading past its end.
    if (!message || length < sizeof(UserDataMessage) || message[0] == 0)
        return;
    UserDataMessage m;
    std::memcpy(&m, message, sizeof m);
    // An id that matches neither branch leaves *isDuration as it was, so the caller has to give it
    // a starting value.
    if (m.id == kUserDataSongDuration) {
        song_.value = static_cast<uint32_t>(m.value);
        if (isDuration)
            *isDuration = true;
    } else if (m.id == kUserDataValue) {
        userDataValue_ = m.value;
        if (isDuration)
            *isDuration = false;
    }
}

void CAvImpl::getUserDataValue(int* out) {
    if (out)
        *out = userDataValue_;
}

// Negative indexes are stored as 0: -3 becomes 0, while 5 stays 5.
void CAvImpl::setMyIdx(int index) { ownIndex_.store(index < 0 ? 0 : index); }

void CAvImpl::setVideoSize(bool privateVjDefaultMuted, const int* mainBlock, const int* vjBlock,
                           const int* privateVjBlock) {
    privateVjDefaultMuted_ = privateVjDefaultMuted;
    struct Room {
        const int* from;
        AvBlock* to;
        CVideoListener* video;
    } rooms[] = {{mainBlock, &mainBlock_, mainVideo_.get()},
                 {vjBlock, &vjBlock_, vjVideo_.get()},
                 {privateVjBlock, &privateVjBlock_, privateVjVideo_.get()}};
    for (const Room& r : rooms) {
        // A null pointer means no change for that room. Any other must point to at least
        // sizeof(AvBlock) readable bytes, since the whole block is copied before its size is
        // looked at.
        if (!r.from)
            continue;
        std::memcpy(r.to->data(), r.from, sizeof(AvBlock));
        // A frame size beyond what a room shows is refused before any buffer
        // is made for it; the listener keeps its size.
        const int width = (*r.to)[1], height = (*r.to)[2];
        if (!avlink::videoSizeCarried(width, height)) {
            AV_LOG(ERROR_AV_TAG, "set video size error: ", width, " x ", height, ".");
            continue;
        }
        r.video->configure(width, height, kFrameBits);
    }
}

void CAvImpl::setAvOption(uint8_t option) {
    if (option == avOption_)
        return;
    // Remembered even when no module exists yet; enterRooms() sends it to the modules as they
    // enter.
    avOption_ = option;
    for (IPartAvModule* av : {mainAv(), vjAv_, privateVjAv_})
        if (av)
            av->SetOption(option);
}

void CAvImpl::reEnterRoom() { reEnterRooms(); }

void CAvImpl::testAvServerSpeed(int value, std::vector<AvServerItem> servers) {
    AVServerSpeedTest::get().setServers(value, servers);
}

void CAvImpl::enterRoomWithAvIpAndPort(AvEnterResult& result, const std::vector<AvServerItem>& servers,
                                       const AvRoomEntry& info) {
    // Runs before the tests below, so the caller gets the result filled in even when no room is
    // entered.
    AVServerSpeedTest::get().buildResult(servers, &result);
    AV_LOG(AV_TAG, "enterRoomWithAvIpAndPort");
    // Covers a negative index, one past the end, and an empty list, where no index can pass. The
    // lookup below relies on it.
    if (result.bestIndex < 0 || static_cast<size_t>(result.bestIndex) >= servers.size()) {
        AV_LOG(ERROR_AV_TAG, "enter room with AV ip port error 0.");
        return;
    }
    const AvServerItem& best = servers[static_cast<size_t>(result.bestIndex)];
    avAddress_ = best.address;
    avPort_ = best.port;
    roomParameter_ = info.roomParameter;
    ownIndex_.store(info.userId);
    roomId_ = info.roomId;
    if (!audioOk()) {
        AV_LOG(ERROR_AV_TAG, "enter room with AV ip port error 1.");
        return;
    }
    if (roomId_ == 0) {
        AV_LOG(ERROR_AV_TAG, "enter room with AV ip port error 2.");
        return;
    }
    reEnterRooms();
}

}  // namespace Av
