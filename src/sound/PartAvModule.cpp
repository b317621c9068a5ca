/*
 * Wraps one room link per module and forwards settings to it under the module's lock. Init loads
 * the factory, EnterRoom makes and initialises the link, and InstertInput then makes the module
 * the file-wide sender that SendAudio and SendOutboundData use. SendAudio adds the stored user
 * data to the record, converts the sample rate if needed and hands the block to the link. Where
 * both locks are needed, g_sendLock is taken before a module's lock_; the opposite order could
 * deadlock.
 */
#include "PartAvModule.h"

#include "Config.h"
#include "Dumps.h"
#include "ModuleLog.h"
#include "PcmFunctions.h"

#include <cstring>
#include <mutex>

namespace sonmod {

namespace {

constexpr const char* kAvlinkLibrary = "Avlink";
constexpr const char* kAvlinkFactory = "CreateAvlinkObject";

// The module-wide sender and the send step's state.
plat::CriticalSection g_sendLock;
// Not owned, and read or changed only under g_sendLock. LeaveRoom, which the destructor also runs,
// clears it before the module can vanish.
CPartAvModule* g_sender = nullptr;
Resampler g_sendResampler;

// The fixed blocks of a server probe: (offset, 32-bit value); byte 24 of the
// video block and byte 16 of the audio block are single bytes.
struct Field {
    size_t offset;
    int32_t value;
};
constexpr Field kProbeVideo[] = {{0, 0}, {4, 176}, {8, 144}, {12, 10}, {16, 24}, {20, 9}};
constexpr size_t kProbeVideoFlag = 24;
constexpr Field kProbeAudio[] = {{0, 200}, {avlink::kAudioBlockRateOffset, 16000}};
constexpr size_t kProbeAudioFlag = 16;

// Copies each value to its byte offset, so {4, 176} fills bytes 4 to 7, and sets the flag byte to
// 1. Bytes not named keep their contents, so the caller must zero the block first. The array size
// N is deduced from the table.
template <size_t N>
void fill(uint8_t* block, const Field (&fields)[N], size_t flagOffset) {
    for (const Field& f : fields)
        std::memcpy(block + f.offset, &f.value, sizeof f.value);
    block[flagOffset] = 1;
}

int32_t readInt(const uint8_t* p) {
    int32_t v;
    // Copying avoids reading an int through a byte pointer that may not be aligned for it.
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

CPartAvModule::CPartAvModule(std::function<IAvlink*()> makeLink) : makeLink_(std::move(makeLink)) {}

CPartAvModule::~CPartAvModule() {
    // The link must be released while its library is still loaded, because its code lives there.
    LeaveRoom();
    factory_ = nullptr;
    lib_.close();
}

IAvlink* CPartAvModule::newLink() { return makeLink_ ? makeLink_() : factory_ ? factory_() : nullptr; }

// Each call replaces the listener, but the library is tried only on the first. A new listener
// reaches the link at the next EnterRoom, which passes it to the link's Init.
int CPartAvModule::Init(IAvStatusListener* listener) {
    if (!listener) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAvModule::Init Param error.");
        return -1;
    }
    listener_ = listener;
    if (initRan_)
        return 0;
    initRan_ = true;
    if (makeLink_)
        return 0;
    if (!lib_.open(kAvlinkLibrary))
        return -1;
    factory_ = lib_.function<CreateAvlinkObjectFn>(kAvlinkFactory);
    return factory_ ? 0 : -1;
}

// Runs the call under lock_, so EnterRoom and LeaveRoom cannot release the link during it. Without
// a link the call is skipped, and callers that need a result preset it: the net rate stays 0 and
// the success flags stay false.
template <class F>
void CPartAvModule::forward(F&& f) {
    std::lock_guard<plat::CriticalSection> g(lock_);
    if (link_)
        f(link_);
}

void CPartAvModule::SwitchServer(const void* roomRecord) {
    forward([&](IAvlink* l) { l->SwitchServer(roomRecord); });
}
void CPartAvModule::SetParamA(int value) {
    forward([&](IAvlink* l) { l->SetParamA(value); });
}
void CPartAvModule::SetParamB(int value) {
    forward([&](IAvlink* l) { l->SetParamB(value); });
}
void CPartAvModule::EnableInputVideo(int on) {
    forward([&](IAvlink* l) { l->EnableInputVideo(on); });
}
void CPartAvModule::EnableInputAudio(int on) {
    forward([&](IAvlink* l) { l->EnableInputAudio(on); });
}
void CPartAvModule::EnableOutputVideo(int userIndex, int on) {
    forward([&](IAvlink* l) { l->EnableOutputVideo(userIndex, on); });
}
void CPartAvModule::EnableOutputAudio(int userIndex, int on) {
    forward([&](IAvlink* l) { l->EnableOutputAudio(userIndex, on); });
}
void CPartAvModule::SetOption(uint8_t option) {
    forward([&](IAvlink* l) { l->SetOption(option); });
}
void CPartAvModule::CloseRoom() {
    forward([&](IAvlink* l) { l->Close(); });
}

int CPartAvModule::GetNetRate() {
    int rate = 0;
    forward([&](IAvlink* l) { rate = l->GetNetRate(); });
    return rate;
}

bool CPartAvModule::InstertInput() {
    // The send lock first, then this module's own.
    std::lock_guard<plat::CriticalSection> send(g_sendLock);
    bool ok = false;
    forward([&](IAvlink* l) { ok = l->InstertInput(); });
    if (!ok) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIVlink->InstertInput() is failed.");
        return false;
    }
    // Set only after the link has accepted the input. The last module to succeed becomes the
    // sender, replacing any other.
    g_sender = this;
    return true;
}

bool CPartAvModule::SetWaveIn(int value) {
    bool ok = false;
    forward([&](IAvlink* l) { ok = l->SetWaveIn(value); });
    if (!ok)
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIAvlink->SetWaveIn is failed.");
    return ok;
}

bool CPartAvModule::DeleteInput() {
    std::lock_guard<plat::CriticalSection> send(g_sendLock);
    bool ok = false;
    forward([&](IAvlink* l) { ok = l->DeleteInput(); });
    if (!ok) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIVlink->DeleteInput() is failed.");
        return false;
    }
    // Another module may have become the sender since, and its place must not be cleared.
    if (g_sender == this)
        g_sender = nullptr;
    return true;
}

bool CPartAvModule::InstertOutput(int userIndex) {
    bool ok = false;
    forward([&](IAvlink* l) { ok = l->InstertOutput(userIndex); });
    if (!ok)
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIVlink->InstertOutput() is failed.");
    return ok;
}

bool CPartAvModule::DeleteOutput(int userIndex) {
    bool ok = false;
    forward([&](IAvlink* l) { ok = l->DeleteOutput(userIndex); });
    if (!ok)
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIVlink->DeleteOutput() is failed.");
    return ok;
}

// Makes a link apart from link_, with fixed media blocks and its own status listener, so probing a
// server leaves the current room alone. The caller owns the result and hands it to
// DeleteRoomTestObject; null means that no probe exists.
IAvlink* CPartAvModule::CreateRoomTestObject(const void* request) {
    SONLOG(LOG_INFO, "Sonmod.dll CreateRoomTestObject in.");
    if (!loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CreateRoomTestObject check is failed.");
        return nullptr;
    }
    IAvlink* probe = newLink();
    if (!probe) {
        SONLOG(LOG_ERROR, "Sonmod.dll CreateRoomTestObject CreateAvlinkObject return NULL.");
        return nullptr;
    }
    uint8_t video[avlink::kVideoBlockBytes] = {}, audio[avlink::kAudioBlockBytes] = {};
    fill(video, kProbeVideo, kProbeVideoFlag);
    fill(audio, kProbeAudio, kProbeAudioFlag);
    if (!probe->Init(&probeStatus_, request, video, audio)) {
        SONLOG(LOG_ERROR, "Sonmod.dll CreateRoomTestObject pIAvlink->Init is failed.");
        // The caller never sees a probe that failed to initialise, so it is released here.
        probe->Release();
        return nullptr;
    }
    SONLOG(LOG_INFO, "Sonmod.dll CreateRoomTestObject out.");
    return probe;
}

void CPartAvModule::DeleteRoomTestObject(IAvlink* probe) {
    SONLOG(LOG_INFO, "Sonmod.dll DeleteRoomTestObject in.");
    if (!loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll DeleteRoomTestObject check is failed.");
        return;
    }
    // A null probe is accepted, so the result of a failed creation can be passed in.
    if (probe) {
        probe->Close();
        probe->Release();
    }
    SONLOG(LOG_INFO, "Sonmod.dll DeleteRoomTestObject out.");
}

int CPartAvModule::GetRoomTestObjectNetRate(IAvlink* probe) {
    if (!loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll GetRoomTestObjectNetRate check is failed.");
        return 0;
    }
    return probe ? probe->GetNetRate() : 0;
}

// Returns 0 once the new link is initialised, otherwise -1. The lock is held throughout, so other
// threads see neither a half-made link nor one that is being replaced.
int CPartAvModule::EnterRoom(const void* roomRecord, const void* videoBlock, const void* audioBlock) {
    std::lock_guard<plat::CriticalSection> g(lock_);
    if (!loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAvModule::EnterRoom check is failed.");
        return -1;
    }
    if (link_) {
        link_->Release();
        link_ = nullptr;
    }
    // Stays false until everything below has succeeded, so SendAudio refuses to use a link whose
    // Init failed.
    inRoom_ = false;
    link_ = newLink();
    if (!link_) {
        SONLOG(LOG_ERROR, "Sonmod.dll CreateAvlinkObject return NULL.");
        return -1;
    }
    // The null tests come first, so the link's Init never receives a missing block.
    if (!roomRecord || !videoBlock || !audioBlock || !link_->Init(listener_, roomRecord, videoBlock, audioBlock)) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIAvlink->Init is failed.");
        return -1;  // the object stays until the next EnterRoom or LeaveRoom
    }
    // The full size of each member is copied, so every block passed in must be at least that long.
    // SendAudio later reads the sample rate from the audio copy.
    std::memcpy(room_, roomRecord, sizeof room_);
    std::memcpy(video_, videoBlock, sizeof video_);
    std::memcpy(audio_, audioBlock, sizeof audio_);
    inRoom_ = true;
    return 0;
}

// Works in three steps because g_sendLock may not be taken while lock_ is held. Clearing inRoom_
// first makes a send that slips in between stop at its room test; clearing the sender then keeps
// later sends away, and only after that is the link released. A second call finds no link and does
// nothing more.
void CPartAvModule::LeaveRoom() {
    {
        std::lock_guard<plat::CriticalSection> g(lock_);
        inRoom_ = false;
    }
    {
        std::lock_guard<plat::CriticalSection> send(g_sendLock);
        if (g_sender == this)
            g_sender = nullptr;
    }
    std::lock_guard<plat::CriticalSection> g(lock_);
    if (link_)
        link_->Release();
    link_ = nullptr;
}

bool CPartAvModule::IsInRoom() {
    std::lock_guard<plat::CriticalSection> g(lock_);
    return inRoom_;
}

int CPartAvModule::SetOutboundData(int, const void* data, int length) {
    std::lock_guard<plat::CriticalSection> g(lock_);
    // Cleared before the checks, so a short text leaves no tail of a longer earlier one, and
    // refused input leaves all zeros. A length of exactly kP2PUserDataBytes is accepted.
    std::memset(userData_, 0, sizeof userData_);
    if (!data || length < 0 || length > kP2PUserDataBytes)
        return -1;
    std::memcpy(userData_, data, static_cast<size_t>(length));
    return 0;
}

void CPartAvModule::ClearUserData() {
    std::lock_guard<plat::CriticalSection> g(lock_);
    std::memset(userData_, 0, sizeof userData_);
}

// Expects 16-bit samples at the module's own rate and a record that is not null, whose user data
// is overwritten here. Each failed check logs and returns with nothing sent.
void SendAudio(const void* pcm, int bytes, P2PDataStruct* record) {
    std::lock_guard<plat::CriticalSection> send(g_sendLock);
    CPartAvModule* sender = g_sender;
    if (!sender) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pPartAvlinkInput == NULL.");
        return;
    }
    // The sender's lock is held through the send, so that its transport
    // cannot end under it.
    std::lock_guard<plat::CriticalSection> g(sender->lock_);
    if (!sender->inRoom_) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pPartAvlinkInput->IsInRoom() == false.");
        return;
    }
    IAvlink* link = sender->link_;
    if (!link) {
        SONLOG(LOG_ERROR, "Sonmod.dll avlink == NULL.");
        return;
    }
    std::memcpy(record->userData, sender->userData_, sizeof record->userData);
    const int size = link->GetInputAudioSampleSize();
    if (size <= 0) {
        SONLOG(LOG_ERROR, "Sonmod.dll error avlink->GetInputAudioSampleSize() <=0.");
        return;
    }
    // The rate the room was entered with, taken from the audio block EnterRoom kept.
    const int rate = readInt(sender->audio_ + avlink::kAudioBlockRateOffset);
    const int moduleRate = soundConfig().sampleRate();
    const void* data = pcm;
    int length = bytes;
    // Equal rates send the caller's buffer untouched. Otherwise the length changes with the rate:
    // 4410 frames at 44100 become about 1600 at 16000, and `length` is worked out again from the
    // frames returned.
    if (rate != moduleRate) {
        int frames = 0;
        data = g_sendResampler.resample(moduleRate, static_cast<const int16_t*>(pcm), rate, bytes / kBlockAlign,
                                        &frames);
        if (!data) {
            SONLOG(LOG_ERROR, "Send_buffer_length=[%d] input_audio_sample_size=[%d] is not equal.", 0, size);
            return;  // a rate of 0 or less: nothing to send
        }
        length = frames * kBlockAlign;
    }
    // A length that differs from the link's sample size is only logged; the block is still sent.
    if (length != size)
        SONLOG(LOG_ERROR, "Send_buffer_length=[%d] input_audio_sample_size=[%d] is not equal.", length, size);
    link->SendAudio(data, length, record, static_cast<int>(sizeof *record));
    debugDumps().append(Dump::MixAndResample, data, length);
}

// Stores the data in the current sender, and it leaves with the next audio block. Holding
// g_sendLock keeps that module the sender until the copy is done.
int SendOutboundData(int unused, const void* data, int length) {
    std::lock_guard<plat::CriticalSection> send(g_sendLock);
    if (!g_sender) {
        SONLOG(LOG_ERROR, "Sonmod.dll SendOutboundData m_pPartAvlinkInput == NULL.");
        return -1;
    }
    return g_sender->SetOutboundData(unused, data, length);
}

// SendAudio holds the same lock for its whole run, so the clearing falls before or after a
// complete send, not in the middle. A null module is ignored.
void ResetUserData(CPartAvModule* module) {
    std::lock_guard<plat::CriticalSection> send(g_sendLock);
    if (module)
        module->ClearUserData();
}

void ResetSenderUserData() {
    std::lock_guard<plat::CriticalSection> send(g_sendLock);
    if (g_sender)
        g_sender->ClearUserData();
}

}  // namespace sonmod
