#include "PartVCSoundInput.h"

#include "Config.h"
#include "ModuleLog.h"
#include "PartAvModule.h"
#include "SoundProcess.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"

namespace sonmod {

namespace {
constexpr const char* kVcamlinkLibrary = "Vcamlink";
constexpr const char* kCreateVcamlinkCommObject = "CreateVcamlinkCommObject";
constexpr int kVcRate = 44100;
constexpr int kVcBlockBytes = 8192;
}  // namespace

CPartVCSoundInput::~CPartVCSoundInput() {
    if (link_) {
        link_->Stop();
        link_->Release();
    }
    link_ = nullptr;
    lib_.close();
}

int CPartVCSoundInput::Init() {
    if (!create_) {
        if (!lib_.isOpen() && !lib_.open(kVcamlinkLibrary, programFolder()))
            return -1;
        create_ = lib_.function<CreateVcamlinkCommObjectFn>(kCreateVcamlinkCommObject);
        if (!create_)
            return -1;
    }
    if (!link_)
        link_ = create_();
    return link_ && link_->IsReady() ? 0 : -1;
}

int CPartVCSoundInput::IsVcamlinkRunning() {
    if (!link_) {
        SONLOG(LOG_ERROR, "Sonmod.dll IsVcamlinkRunning() 未初始化Vcamlink音频输入模块.");
        return -2;
    }
    return link_->IsRunning() ? 0 : -1;
}

int CPartVCSoundInput::RunVcamlink() {
    if (!link_) {
        SONLOG(LOG_ERROR, "Sonmod.dll RunVcamlink() 未初始化Vcamlink音频输入模块.");
        return -3;
    }
    return link_->Run();
}

int CPartVCSoundInput::StartVCSoundInput() {
    if (!link_) {
        SONLOG(LOG_ERROR, "Sonmod.dll StartVCSoundInput() 未初始化Vcamlink音频输入模块.");
        return -2;
    }
    CSoundProcess* manager = g_pSoundProcess.load(std::memory_order_acquire);
    if (!manager)
        return 0;
    manager->StopSend();
    manager->player().StopSong();
    ResetSenderUserData();
    CSoundProcessThread& thread = CSoundProcessThread::instance();
    thread.PostMsg(MSG_OPEN_DUMPS);
    thread.PostMsg(MSG_SET_RECORD_COUNTER, 0);
    // The camera's blocks go into the song player's ring as packets stamped
    // from 0, so that message 8 reads them back in order.
    manager->player().StartVcMusic();
    const int r = link_->Start(kVcRate, kChannels, kBitsPerSample, kVcBlockBytes, this);
    if (r < 0) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIVcamlinkComm->Start() return %d.", r);
        return -1;
    }
    return 0;
}

void CPartVCSoundInput::StopVCSoundInput() {
    if (link_)
        link_->Stop();
}

void CPartVCSoundInput::OnAudioSample(const void* data, int bytes, int, int) {
    CSoundProcess* manager = g_pSoundProcess.load(std::memory_order_acquire);
    if (!data || bytes <= 0 || !manager)
        return;
    // The link speaks 44.1 kHz; the music ring holds the module's rate.
    const int rate = soundConfig().sampleRate();
    if (rate != kVcRate) {
        int frames = 0;
        const int16_t* converted =
            resampler_.resample(kVcRate, static_cast<const int16_t*>(data), rate, bytes / kBlockAlign, &frames);
        if (!converted || frames <= 0)
            return;
        data = converted;
        bytes = frames * kBlockAlign;
    }
    manager->player().WriteVcMusic(data, bytes);
    CSoundProcessThread::instance().PostMsg(MSG_SEND_VC_MUSIC);
}

}  // namespace sonmod
