/*
 * Carries one room's voice and pictures over a connected UDP socket. Init starts the I/O thread,
 * whose loop sends hellos and probes and passes what arrives to onDatagram, which keeps the
 * members and the loss, feeds the voices and rebuilds pictures for the decoders. The room slots
 * change subscriptions under m_ and own state through atomics, and wake the loop when a hello is
 * due at once. updateSender starts and stops the own pictures. Close stops the sender, then the
 * thread, and only then sends the leave and drops the voices.
 */
#include "Link.h"

#include "Log.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace avlink {

namespace {

constexpr size_t kAddressBytes = 100;
constexpr size_t kPortOffset = 100;
constexpr size_t kOwnIndexOffset = 104;
constexpr size_t kRoomOffset = 108;
constexpr size_t kCodeOffset = 112;
// The sound module's 44.1 kHz frame: the size GetInputAudioSampleSize gives
// before the first frame was sent.
constexpr int kModuleRate = 44100;
constexpr int kModuleFrameFrames = 2048;
constexpr int kReceiveBufferBytes = 1 << 20;
constexpr int64_t kUsPerMs = 1000;

// Copied bytewise, since the caller's record need not be aligned for an int.
int32_t intAt(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool RoomRecord::parse(const void* record, RoomRecord* out) {
    if (!record || !out)
        return false;
    const auto* r = static_cast<const uint8_t*>(record);
    // The search ends at the field's 100 bytes, so an unterminated address is refused instead of
    // read on into the port.
    const void* end = std::memchr(r, 0, kAddressBytes);
    if (!end || end == r)
        return false;
    const int32_t port = intAt(r + kPortOffset);
    if (port <= 0 || port > 65535)
        return false;
    // The output is written only from here on: a refused record leaves it as it was.
    out->address.assign(reinterpret_cast<const char*>(r), static_cast<const uint8_t*>(end) - r);
    out->port = static_cast<uint16_t>(port);
    out->ownIndex = intAt(r + kOwnIndexOffset);
    out->room = static_cast<uint32_t>(intAt(r + kRoomOffset));
    out->serverTest = r[kCodeOffset] != 0;
    return true;
}

int packNetRate(uint32_t roundTripMs, uint8_t upLoss, uint8_t downLoss) {
    if (!roundTripMs)
        return 0;
    // Capped so the value fits its 16 bits. For example 120 ms with losses of 5 and 2 gives 120 *
    // 65536 + 5 * 256 + 2 = 7865602.
    const uint32_t rtt = std::min<uint32_t>(roundTripMs, 0xFFFF);
    return static_cast<int>(rtt << 16 | static_cast<uint32_t>(upLoss) << 8 | downLoss);
}

Link::Link(Playout& playout, Camera& camera, Codecs& codecs)
    : playout_(playout), camera_(camera), codecs_(codecs) {}

Link::~Link() {
    // Set first, so updateSender finds the video unwanted and stops the sender. The descriptors
    // are closed last, after the thread that polls them has been joined.
    closed_.store(true);
    updateSender();
    stopThread();
    dropSubscriptions();
    if (decoders_)
        decoders_->stop();
    if (fd_ >= 0)
        ::close(fd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void Link::attach(IAvStatusListener* listener, const RoomRecord& room, const VideoBlock& video) {
    listener_ = listener;
    room_ = room;
    roomNumber_.store(room.room);
    ownIndex_.store(room.ownIndex);
    // A server test gets an empty block, so it has neither decoders nor a sender.
    video_ = room.serverTest ? VideoBlock() : video;
    if (video_.carriesVideo() && !decoders_) {
        VideoDecoders::Hooks hooks;
        hooks.deliver = [this](int user, const uint8_t* bitmap, int bytes) {
            if (listener_)
                listener_->OnVideoFrame(user, bitmap, bytes);
        };
        hooks.failed = [this](int user) {
            // Takes m_, so the decoders must not call this hook from within push, which onVideo
            // calls with m_ held.
            std::lock_guard<std::mutex> g(m_);
            auto it = outputs_.find(user);
            // The subscription may have ended since the picture was pushed.
            if (it == outputs_.end())
                return;
            it->second.waitKey = true;
            askKey(user, it->second, nowUs());
        };
        decoders_.reset(new VideoDecoders(video_, std::move(hooks), counters_, codecs_));
    }
}

bool Link::connectTo(const RoomRecord& room) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(room.port);
    if (::getaddrinfo(room.address.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return false;
    // Connecting a UDP socket only sets its peer: send then needs no address, datagrams from other
    // sources are not received, and SwitchServer can repeat the call with a new relay.
    const bool ok = ::connect(fd_, found->ai_addr, found->ai_addrlen) == 0;
    ::freeaddrinfo(found);
    return ok;
}

bool Link::Init(IAvStatusListener* listener, const void* roomRecord, const void* videoBlock,
                const void* audioBlock) {
    // A second Init on an object that has its socket is refused.
    if (fd_ >= 0 || !audioBlock)
        return false;
    RoomRecord room;
    if (!RoomRecord::parse(roomRecord, &room))
        return false;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ < 0 || wakeFd_ < 0)
        return false;
    const int rcv = kReceiveBufferBytes;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
    if (!connectTo(room))
        return false;
    const int rate = intAt(static_cast<const uint8_t*>(audioBlock) + kAudioBlockRateOffset);
    // A rate outside the range leaves rate_ at 0, and SendAudio then refuses every frame.
    if (rate >= static_cast<int>(avwire::kMinAudioRate) && rate <= static_cast<int>(avwire::kMaxAudioRate)) {
        rate_.store(rate);
        // The module's 2048 frames scaled to the rate, so that they last as long: 22050 would give
        // 1024 frames. The product is formed in 64 bits and the frames are rounded down before
        // they are turned into bytes.
        frameBytes_.store(static_cast<int>(static_cast<int64_t>(rate) * kModuleFrameFrames / kModuleRate) *
                          static_cast<int>(avwire::kAudioFrameBytes));
    }
    // Comes before the thread, which reads the listener, the video block and the decoders without
    // a lock.
    attach(listener, room, VideoBlock::parse(videoBlock));
    thread_ = std::thread(&Link::run, this);
    return true;
}

void Link::stopThread() {
    if (!thread_.joinable())
        return;
    // Set before the wake, so the loop finds it when poll returns.
    stop_.store(true);
    wake();
    thread_.join();
}

void Link::wake() {
    if (wakeFd_ >= 0) {
        // The count stays in the eventfd until the loop reads it, so a wake that comes before poll
        // is not lost.
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

avwire::Header Link::header() const {
    avwire::Header h;
    h.room = roomNumber_.load();
    h.user = ownIndex_.load();
    return h;
}

bool Link::sendDatagram(const uint8_t* data, size_t length) {
    // Does not block: when the socket's buffer is full the datagram is dropped and the result is
    // false. A length of 0 is also a failure.
    return length && fd_ >= 0 &&
           ::send(fd_, data, length, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(length);
}

void Link::sendHello() {
    uint8_t buf[64];
    avwire::Header h = header();
    // fetch_add returns the old value, so the numbers start at 1, and threads that send at the
    // same time get different ones.
    h.seq = seq_.fetch_add(1) + 1;
    avwire::Hello hello;
    hello.audioOn = inputAudio_.load();
    hello.videoOn = videoOut_.load();
    sendDatagram(buf, avwire::writeHello(buf, sizeof buf, h, hello));
}

void Link::sendProbe(int64_t now) {
    uint8_t buf[64];
    avwire::Header h = header();
    h.seq = seq_.fetch_add(1) + 1;
    avwire::Probe probe;
    probe.sentUs = static_cast<uint64_t>(now);
    sendDatagram(buf, avwire::writeProbe(buf, sizeof buf, h, probe));
}

void Link::sendLeave() {
    uint8_t buf[64];
    avwire::Header h = header();
    h.seq = seq_.fetch_add(1) + 1;
    sendDatagram(buf, avwire::writeLeave(buf, sizeof buf, h));
}

void Link::run() {
    // One byte more than the largest datagram, so a longer one shows by its length instead of
    // passing as whole once cut.
    std::vector<uint8_t> buf(avwire::kMaxDatagram + 1);
    // At 0 both are due in the first turn.
    int64_t nextHello = 0, nextProbe = 0;
    while (!stop_.load()) {
        int64_t now = nowUs();
        const bool test = room_.serverTest;
        if (!test)
            checkRelay(now);
        if (!test && (now >= nextHello || helloNow_.exchange(false))) {
            sendHello();
            // Until the relay's welcome a hello goes out every 200 ms, afterwards every 1000 ms.
            nextHello = now + (joined_.load() ? kHelloMs : kJoinRetryMs) * kUsPerMs;
        }
        if (now >= nextProbe) {
            sendProbe(now);
            nextProbe = now + kProbeMs * kUsPerMs;
        }
        const int64_t next = test ? nextProbe : std::min(nextHello, nextProbe);
        // Rounded up: 300 us left gives 1 ms. Rounded down it would be 0, and the loop would spin
        // until the time came.
        const int timeoutMs = static_cast<int>(std::max<int64_t>(0, (next - now + kUsPerMs - 1) / kUsPerMs));
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0)
            continue;
        if (fds[1].revents & POLLIN) {
            // The read clears the count. Left there, it would make every later poll return at
            // once.
            uint64_t v;
            [[maybe_unused]] ssize_t n = ::read(wakeFd_, &v, sizeof v);
        }
        // An error (a relay that is not there) is taken by the next recv.
        if (!(fds[0].revents & (POLLIN | POLLERR)))
            continue;
        // Takes everything that waits before the next poll. A result of 0 is an empty datagram,
        // not an end, and is passed on; a negative one ends the round.
        for (;;) {
            const ssize_t n = ::recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT);
            if (n < 0)
                break;
            onDatagram(buf.data(), static_cast<size_t>(n), nowUs());
        }
    }
}

void Link::checkRelay(int64_t now) {
    const int64_t heard = lastHeardUs_.load();
    // Nothing is judged before the welcome, or before the first datagram after a switch.
    // relayLost_ keeps the report to one per silence.
    if (!joined_.load() || heard == 0 || relayLost_.load() || now - heard < int64_t{kRelaySilentMs} * kUsPerMs)
        return;
    relayLost_.store(true);
    logLine("room %u: the relay has sent nothing for %d s", roomNumber_.load(), kRelaySilentMs / 1000);
    // Collected under m_ and reported after it is released, so a listener that calls a method
    // taking m_ does not deadlock.
    std::vector<int> watched;
    {
        std::lock_guard<std::mutex> g(m_);
        for (const auto& o : outputs_)
            watched.push_back(o.first);
    }
    if (listener_)
        for (int user : watched)
            listener_->OnUserStatus(user, 0, 0);
}

void Link::noteMalformed() {
    const uint64_t n = ++counters_.malformed;
    // The first, then one line per power of ten.
    uint64_t p = 1;
    // p becomes the first power of ten not below n: 10 gives 10 and is logged, 11 gives 100 and is
    // not. The bound keeps the product from overflowing.
    while (p < n && p <= UINT64_MAX / 10)
        p *= 10;
    if (p == n)
        logLine("room %u: dropped a malformed datagram (%llu so far)", roomNumber_.load(),
                static_cast<unsigned long long>(n));
}

void Link::onDatagram(const uint8_t* data, size_t length, int64_t now) {
    avwire::Message msg;
    if (!avwire::read(data, length, &msg)) {
        noteMalformed();
        return;
    }
    const avwire::Header& h = msg.header;
    // Late datagrams of a room that SwitchServer has left end here. An echo is taken whatever its
    // room, as it only measures the relay.
    if (h.kind != avwire::Kind::ProbeEcho && h.room != roomNumber_.load())
        return;
    lastHeardUs_.store(now);
    // The exchange makes the return logged once, and arms checkRelay for the next silence.
    if (relayLost_.exchange(false))
        logLine("room %u: the relay is heard again", roomNumber_.load());
    {
        std::lock_guard<std::mutex> g(m_);
        // Counts every datagram that got this far, echoes included.
        down_.note(h.relaySeq);
    }
    switch (h.kind) {
        // From here hellos slow down and checkRelay starts to judge silence.
        case avwire::Kind::Welcome: joined_.store(true); return;
        case avwire::Kind::Status: {
            const avwire::Status& s = msg.status;
            if (s.user == ownIndex_.load())
                return;
            bool watched = false, forget = false;
            {
                std::lock_guard<std::mutex> g(m_);
                // The cap holds back new users only: a member already in the map is still updated
                // when it is full.
                if (!s.present)
                    members_.erase(s.user);
                else if (members_.size() < kMaxMembers || members_.count(s.user))
                    members_[s.user] = s;
                auto it = outputs_.find(s.user);
                watched = it != outputs_.end();
                if (watched && it->second.video && (!s.present || !s.videoOn)) {
                    // Whatever of the user's pictures was under way is gone;
                    // its video starts again at a key frame.
                    it->second.video->reset();
                    it->second.waitKey = true;
                    forget = true;
                }
            }
            // Done after m_ is released, like the report below it. waitKey is already set, so no
            // later picture is pushed before a key frame.
            if (forget && decoders_)
                decoders_->forget(s.user);
            if (watched && listener_)
                listener_->OnUserStatus(s.user, s.present && s.audioOn, s.present && s.videoOn);
            return;
        }
        case avwire::Kind::Audio: {
            const avwire::Audio& a = msg.audio;
            int delayMs = 0;
            {
                std::lock_guard<std::mutex> g(m_);
                auto it = outputs_.find(h.user);
                if (it == outputs_.end())
                    return;  // a user nobody here listens to
                const Subscription& sub = it->second;
                // With the user's voice off push still runs, with 0 frames, as its result is the
                // delay reported with the record.
                const int frames =
                    sub.audioOn && sub.voice ? static_cast<int>(a.pcmBytes / avwire::kAudioFrameBytes) : 0;
                // The PCM sits in the datagram at an even offset: whole 16-bit samples.
                delayMs = sub.voice ? sub.voice->push(reinterpret_cast<const int16_t*>(a.pcm), frames,
                                                      static_cast<int>(a.rate))
                                    : 0;
            }
            // Records are reported even while the user's voice is off, and outside m_, so the
            // listener may change subscriptions.
            if (a.recordBytes && listener_)
                listener_->OnOutOfBandData(h.user, 0, 0, delayMs, a.record, static_cast<int>(a.recordBytes), 0, 0);
            return;
        }
        case avwire::Kind::ProbeEcho: {
            const avwire::ProbeEcho& e = msg.echo;
            // The check also keeps the difference below from going negative.
            if (e.sentUs > static_cast<uint64_t>(now))
                return;  // not one of ours
            // Rounded up to whole milliseconds: 1200 us counts as 2.
            const uint32_t ms = static_cast<uint32_t>(
                std::min<int64_t>((now - static_cast<int64_t>(e.sentUs) + kUsPerMs - 1) / kUsPerMs, 0xFFFF));
            std::lock_guard<std::mutex> g(m_);
            // At least 1, because 0 stands for no measurement yet.
            const uint32_t sample = std::max<uint32_t>(ms, 1);
            // The old value weighs three quarters, with rounding: 40 and a sample of 80 give (120
            // + 80 + 2) / 4 = 50. The first sample is taken as it is.
            roundTripMs_ = roundTripMs_ ? (roundTripMs_ * 3 + sample + 2) / 4 : sample;
            upLoss_ = e.upLoss;
            return;
        }
        case avwire::Kind::Video: onVideo(h, msg.video, now); return;
        case avwire::Kind::KeyRequest:
            if (msg.keyRequest.user == ownIndex_.load()) {
                ++counters_.keyRequestsTaken;
                keyWanted_.store(true);
            }
            return;
        case avwire::Kind::Hello:
        case avwire::Kind::Leave:
        case avwire::Kind::Probe: return;  // a relay never sends these
    }
}

void Link::refuse(int user, Subscription& sub, const char* why, const avwire::Video& v) {
    // Each refusal is counted, but only the first of a subscription is logged.
    ++counters_.refused;
    if (sub.refusalLogged)
        return;
    sub.refusalLogged = true;
    logLine("room %u: refused the pictures of user %d: %ux%u %s the agreed %dx%d", roomNumber_.load(), user,
            v.width, v.height, why, video_.width, video_.height);
}

void Link::askKey(int user, Subscription& sub, int64_t now) {
    // The caller holds m_. A request left out here is not queued: waitKey stays set, and a later
    // part or picture asks again. A keyAskedUs of 0 means none was sent yet.
    if (sub.keyAskedUs && now - sub.keyAskedUs < kKeyRequestMs * kUsPerMs)
        return;
    sub.keyAskedUs = now;
    uint8_t buf[64];
    avwire::Header h = header();
    h.seq = seq_.fetch_add(1) + 1;
    avwire::KeyRequest k;
    k.user = user;
    sendDatagram(buf, avwire::writeKeyRequest(buf, sizeof buf, h, k));
    ++counters_.keyRequestsSent;
    if (sub.counts)
        ++sub.counts->keyRequests;
}

// A part of a user's picture: put back together under the subscription
// lock; a whole picture goes to the decoders unless the user is awaited at
// a key frame.
void Link::onVideo(const avwire::Header& h, const avwire::Video& v, int64_t now) {
    // Held to the end, including the push, so the slots cannot erase the subscription in use.
    std::lock_guard<std::mutex> g(m_);
    auto it = outputs_.find(h.user);
    if (it == outputs_.end())
        return;  // a user nobody here watches
    Subscription& sub = it->second;
    if (!sub.videoOn)
        return;
    if (!sub.video || !decoders_) {
        ++counters_.refused;
        if (!noVideoLogged_)
            logLine("room %u: refused the pictures of user %d: the room carries no video here", roomNumber_.load(),
                    h.user);
        noVideoLogged_ = true;
        return;
    }
    // Checked before the reassembler sees the part, as that was made for the block's largest
    // picture.
    if (v.width > video_.width || v.height > video_.height) {
        refuse(h.user, sub, "is larger than", v);
        return;
    }
    if (v.width % 2 || v.height % 2) {
        refuse(h.user, sub, "is odd, unlike", v);
        return;
    }
    const Reassembler::Outcome out = sub.video->take(v);
    if (out.refused) {
        ++counters_.malformed;
        return;
    }
    if (out.lost) {
        counters_.picturesLost += out.lost;
        sub.counts->lost += out.lost;
        // Later pictures build on the lost one, so nothing but a key frame can follow.
        sub.waitKey = true;
    }
    if (!out.whole) {
        // Asks already at the first part, without waiting for the whole picture. Parts of a key
        // frame ask for nothing, as what is needed is on its way.
        if (sub.waitKey && !v.key)
            askKey(h.user, sub, now);
        return;
    }
    ++counters_.picturesWhole;
    ++sub.counts->whole;
    // Whole, but it builds on a picture the decoder never got.
    if (sub.waitKey && !sub.video->key()) {
        ++counters_.picturesSkipped;
        ++sub.counts->skipped;
        askKey(h.user, sub, now);
        return;
    }
    // Cleared before the push, because the code below may set it again for this same user.
    sub.waitKey = false;
    // Returns the user whose waiting pictures were dropped to make room, or 0 for none. If that is
    // this user and the new picture is a key frame, decoding goes on from it and no request is
    // needed.
    const int pushedOut = decoders_->push(h.user, *sub.video, sub.counts);
    // The pictures pushed out break their user's chain, up to a key frame.
    if (pushedOut && !(pushedOut == h.user && sub.video->key())) {
        auto broken = outputs_.find(pushedOut);
        if (broken != outputs_.end()) {
            broken->second.waitKey = true;
            askKey(pushedOut, broken->second, now);
        }
    }
}

bool Link::SetWaveIn(int value) {
    waveIn_.store(value);
    return true;
}

void Link::SwitchServer(const void* roomRecord) {
    RoomRecord room;
    if (fd_ < 0 || !RoomRecord::parse(roomRecord, &room))
        return;
    // Sent first, while the socket and the header still name the old relay and room.
    sendLeave();
    {
        std::lock_guard<std::mutex> g(m_);
        // Nothing measured at the old relay may count for the new one: the net rate reads 0 until
        // its first echo. The subscriptions and their voices stay.
        joined_.store(false);
        lastHeardUs_.store(0);
        relayLost_.store(false);
        down_ = avwire::LossCounter();
        upLoss_ = 0;
        roundTripMs_ = 0;
    }
    // The I/O thread takes the new room at its next datagram.
    ownIndex_.store(room.ownIndex);
    roomNumber_.store(room.room);
    if (connectTo(room)) {
        room_.address = room.address;
        room_.port = room.port;
    }
    // Set before the wake, so the woken loop sees it. With joined_ cleared, hellos repeat at the
    // short period until the new relay's welcome.
    helloNow_.store(true);
    wake();
}

void Link::SetParamA(int value) { paramA_.store(value); }
void Link::SetParamB(int value) { paramB_.store(value); }
void Link::SetOption(uint8_t option) { option_.store(option); }

int Link::GetNetRate() {
    std::lock_guard<std::mutex> g(m_);
    if (relayLost_.load())
        return packNetRate(std::max<uint32_t>(roundTripMs_, 1), 100, 100);
    return packNetRate(roundTripMs_, upLoss_, down_.percent());
}

bool Link::InstertInput() {
    if (fd_ < 0 || closed_.load())
        return false;
    inputInserted_.store(true);
    updateSender();
    return true;
}

bool Link::DeleteInput() {
    // The exchange lets only the first of repeated calls through.
    if (!inputInserted_.exchange(false))
        return false;
    updateSender();
    return true;
}

void Link::updateSender() {
    // The sender exists only while all four conditions hold. Called again with nothing changed,
    // this neither starts nor stops anything.
    const bool want = inputInserted_.load() && inputVideo_.load() && video_.carriesVideo() && !closed_.load();
    if (want && !sender_) {
        VideoSender::Hooks hooks;
        hooks.header = [this] {
            avwire::Header h = header();
            // Pictures take their numbers from the same counter as voice and hellos, so the
            // datagrams form one sequence.
            h.seq = seq_.fetch_add(1) + 1;
            return h;
        };
        hooks.send = [this](const uint8_t* data, size_t length) { sendDatagram(data, length); };
        hooks.show = [this](const uint8_t* bitmap, int bytes) {
            if (listener_)
                listener_->OnVideoData(bitmap, bytes);
        };
        std::unique_ptr<VideoSender> sender(
            new VideoSender(video_, std::move(hooks), keyWanted_, counters_, codecs_));
        // Started before the camera is attached, so the first frame finds it running. If it does
        // not start, sender_ stays null and the next call tries again.
        if (sender->start()) {
            sender_ = std::move(sender);
            // Without a camera the sender stays, for frames from feedCameraFrame, but videoOut_
            // stays false until one comes.
            cameraAttached_ = camera_.attach(sender_.get(), video_.camera);
            if (!cameraAttached_)
                logLine("room %u: no camera to send", roomNumber_.load());
        }
    } else if (!want && sender_) {
        // Comes before the stop and the reset: detach waits for a frame in delivery, and none
        // reaches the sender after it.
        if (cameraAttached_)
            camera_.detach(sender_.get());
        cameraAttached_ = fed_ = false;
        sender_->stop();
        sender_.reset();
    }
    updateVideoOut();
}

void Link::updateVideoOut() {
    const bool on = sender_ && (cameraAttached_ || fed_);
    // Only a change brings a hello forward; otherwise the state goes out with the next regular
    // one.
    if (videoOut_.exchange(on) != on) {
        helloNow_.store(true);
        wake();
    }
}

void Link::feedCameraFrame(const uint8_t* bitmap, int64_t captureUs) {
    if (!sender_)
        return;
    // The first fed frame turns the announced video state on, even with no camera attached.
    if (!fed_) {
        fed_ = true;
        updateVideoOut();
    }
    sender_->onCameraFrame(bitmap, captureUs);
}

bool Link::InstertOutput(int userIndex) {
    if (closed_.load() || userIndex == ownIndex_.load())
        return false;
    avwire::Status known;
    {
        std::lock_guard<std::mutex> g(m_);
        // Subscribing again succeeds and leaves the voice and the switches as they are.
        if (outputs_.count(userIndex))
            return true;
        Subscription sub;
        sub.voice = playout_.addVoice();
        // Without a voice nothing has been stored yet, so there is nothing to undo.
        if (!sub.voice)
            return false;
        if (video_.carriesVideo()) {
            sub.video.reset(new Reassembler(video_.maxPictureBytes()));
            sub.counts = std::make_shared<UserVideoCounts>();
        }
        outputs_[userIndex] = std::move(sub);
        // Copied under the lock and reported after it, since the I/O thread may change the member
        // meanwhile.
        auto m = members_.find(userIndex);
        if (m != members_.end())
            known = m->second;
    }
    // The state of a member already there, as it would have been reported.
    if (known.present && listener_)
        listener_->OnUserStatus(userIndex, known.audioOn, known.videoOn);
    return true;
}

bool Link::DeleteOutput(int userIndex) {
    Voice* voice = nullptr;
    {
        std::lock_guard<std::mutex> g(m_);
        auto it = outputs_.find(userIndex);
        if (it == outputs_.end())
            return false;
        voice = it->second.voice;
        // Erased under m_ before the voice is removed: onDatagram pushes to voices under the same
        // lock, so none is fed once it is gone from the map.
        outputs_.erase(it);
    }
    playout_.removeVoice(voice);
    if (decoders_)
        decoders_->forget(userIndex);
    return true;
}

void Link::dropSubscriptions() {
    std::map<int, Subscription> gone;
    {
        std::lock_guard<std::mutex> g(m_);
        // Empties the map in one step under the lock, and the voices are removed outside it. A
        // second call, from the destructor after Close, finds nothing.
        gone.swap(outputs_);
    }
    for (auto& kv : gone)
        playout_.removeVoice(kv.second.voice);
}

void Link::EnableInputVideo(int on) {
    inputVideo_.store(on != 0);
    updateSender();
}

void Link::EnableInputAudio(int on) {
    // Only a change sends a hello, which carries the new voice state.
    if (inputAudio_.exchange(on != 0) != (on != 0)) {
        helloNow_.store(true);
        wake();
    }
}

void Link::EnableOutputVideo(int userIndex, int on) {
    bool off = false;
    {
        std::lock_guard<std::mutex> g(m_);
        auto it = outputs_.find(userIndex);
        // Without this, switching on what is already on would throw away the picture under way and
        // wait for a key frame.
        if (it == outputs_.end() || it->second.videoOn == (on != 0))
            return;
        Subscription& sub = it->second;
        sub.videoOn = on != 0;
        // Back on, the pictures start again at a key frame.
        if (sub.video)
            sub.video->reset();
        sub.waitKey = true;
        off = !sub.videoOn;
    }
    // Pictures already handed to the decoders are dropped too.
    if (off && decoders_)
        decoders_->forget(userIndex);
}

void Link::EnableOutputAudio(int userIndex, int on) {
    std::lock_guard<std::mutex> g(m_);
    auto it = outputs_.find(userIndex);
    if (it != outputs_.end())
        it->second.audioOn = on != 0;
}

int Link::GetInputAudioSampleSize() { return frameBytes_.load(); }

bool Link::SendAudio(const void* pcm, int bytes, const void* record, int recordBytes) {
    const int rate = rate_.load();
    // Either part may be empty: 0 bytes with a null pointer is accepted, a size above 0 without
    // its data is not.
    if (!inputInserted_.load() || closed_.load() || !rate || bytes < 0 || recordBytes < 0 || (bytes && !pcm) ||
        (recordBytes && !record))
        return false;
    avwire::Audio a;
    a.rate = static_cast<uint32_t>(rate);
    a.record = static_cast<const uint8_t*>(record);
    a.recordBytes = static_cast<size_t>(recordBytes);
    // While the own voice is off only the records go out.
    const size_t pcmBytes =
        inputAudio_.load() ? static_cast<size_t>(bytes) / avwire::kAudioFrameBytes * avwire::kAudioFrameBytes : 0;
    a.pcm = static_cast<const uint8_t*>(pcm);
    // Rounded down to whole frames, so a trailing partial one is left out.
    a.pcmBytes = pcmBytes;
    // GetInputAudioSampleSize gives this size from now on, even while the own voice is off. A call
    // with only a record leaves it alone.
    if (bytes > 0)
        frameBytes_.store(bytes / static_cast<int>(avwire::kAudioFrameBytes) *
                          static_cast<int>(avwire::kAudioFrameBytes));
    avwire::Header h = header();
    h.seq = seq_.fetch_add(1) + 1;
    // Covers the writing and the sending, as both use the one sendBuf_.
    std::lock_guard<std::mutex> g(sendLock_);
    return sendDatagram(sendBuf_, avwire::writeAudio(sendBuf_, sizeof sendBuf_, h, a));
}

void Link::Close() {
    // Later calls return here, so Close and then Release is fine.
    if (closed_.exchange(true))
        return;
    inputInserted_.store(false);
    updateSender();
    // Joined before the leave goes out: a hello from the loop after it would announce the user
    // again.
    stopThread();
    if (fd_ >= 0 && !room_.serverTest)
        sendLeave();
    dropSubscriptions();
    if (decoders_)
        decoders_->stop();
}

void Link::Release() {
    // The caller must not touch the object after this. The destructor goes through the same steps
    // and finds them done.
    Close();
    delete this;
}

}  // namespace avlink
