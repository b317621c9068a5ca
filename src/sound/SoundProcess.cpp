/*
 * Owns the sound module's parts and carries the facade's calls to them: it starts and stops the
 * shared processing thread, makes and removes parts on request, and posts messages for work that
 * belongs on that thread. Other threads find the manager through g_pSoundProcess and load the
 * grade and soft-mix parts from atomic pointers. Removing one of those two therefore takes a swap
 * to null, a wait for the thread if it runs, and only then the delete. init must succeed before
 * startSend accepts a microphone use, and release ends everything, the object included.
 */
#include "SoundProcess.h"

#include "Config.h"
#include "Dumps.h"
#include "ModuleLog.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace sonmod {

std::atomic<CSoundProcess*> g_pSoundProcess{nullptr};

namespace {

constexpr const char* kDefaultRenderDevice = "Default DirectSound Device";
constexpr const char* kRenderDevicePrefix = "DirectSound: ";
constexpr const char* kPrimarySoundDriver = "主声音驱动程序";

// Runs one release step between its two log lines.
template <class F>
void logged(const char* before, const char* after, F&& step) {
    SONLOG(LOG_INFO, "%s", before);
    step();
    SONLOG(LOG_INFO, "%s", after);
}

}  // namespace

std::string renderDeviceName(const char* outputName) {
    if (!outputName || !*outputName || std::strcmp(outputName, kPrimarySoundDriver) == 0)
        return kDefaultRenderDevice;
    return std::string(kRenderDevicePrefix) + outputName;
}

std::string deviceNameOfRenderDevice(const std::string& renderDevice) {
    const size_t prefix = std::strlen(kRenderDevicePrefix);
    // "DirectSound: Speakers" loses its 13 prefix characters and gives "Speakers". The default
    // render name starts with "Default", so it misses this test and becomes the empty string
    // below; a name of neither form passes through unchanged.
    if (renderDevice.compare(0, prefix, kRenderDevicePrefix) == 0)
        return renderDevice.substr(prefix);
    return renderDevice == kDefaultRenderDevice ? std::string() : renderDevice;
}

// The parts are built from makers_, since the parameter has been moved from by then. Members are
// built in the order of their declaration, so makers_ has to stay declared ahead of player_ and
// audio_.
CSoundProcess::CSoundProcess(PartMakers makers)
    : makers_(std::move(makers)), player_(makers_.player()), audio_(makers_.vstHost) {
    SoundConfig& config = soundConfig();
    config.readIni(programFolder() + kIniFile);
    // The output type and level come from the ini file just read, so this follows readIni and
    // precedes the first log line.
    setLogOutputs(config.outputType, config.outputLevel);
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::CSoundProcess in.");
    thread_ = &CSoundProcessThread::instance();
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::CSoundProcess out.");
}

CSoundProcess::~CSoundProcess() {
    // Covers a manager destroyed without release. After release both pointers are already null,
    // and the exchange makes sure neither part is deleted twice.
    if (GradePart* g = grade_.exchange(nullptr)) {
        g->Uninit();
        delete g;
    }
    delete softMix_.exchange(nullptr);
}

int CSoundProcess::init() {
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::init in.");
    // A repeated call after a success changes nothing and still reports success.
    if (m_bInit)
        return 0;
    // Published before the processing thread starts, because that thread reaches the manager
    // through this pointer.
    g_pSoundProcess.store(this, std::memory_order_release);
    const SoundConfig& config = soundConfig();
    if (player_->Init(config.waveFormat()) != 0) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_CPartPlayer.Init error.");
        return -1;
    }
    if (audio_.Init(config.sampleRate(), config.frameMs()) != 0) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIVSTHost->Init error.");
        return -1;
    }
    if (!thread_->IsRunning() && !thread_->Start()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CreateThread error.");
        return -1;
    }
    // Waited for, so that capture started next finds the thread ready for
    // its frames.
    if (!thread_->IsInitialised())
        thread_->PostAndWait(MSG_INIT, reinterpret_cast<uintptr_t>(this));
    thread_->InitFxline();  // the module runs without effects when they cannot load
    // Set only once the player, the audio part and the thread are all up; startSend, StopInput,
    // StopOutput and GetMicUse refuse to work until then.
    m_bInit = true;
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::init out.");
    return 0;
}

int CSoundProcess::release() {
    SONLOG(LOG_INFO, "Sonmod.dll Release SoundProcessThread begin.");
    // The processing thread goes first: it is told to uninitialise, waited for and stopped while
    // the parts it uses still exist. Moving the removals below ahead of this would bring frames
    // and deletions together.
    if (thread_->IsInitialised())
        thread_->PostAndWait(MSG_UNINIT);
    thread_->Stop();
    SONLOG(LOG_INFO, "Sonmod.dll Release SoundProcessThread end.");

    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::release in.");
    soundFile_.stop();
    // The audio and player steps, here and near the end, run only after a complete init. The
    // module removals between them run regardless, as those modules have Init calls of their own
    // and a removal without a part does nothing.
    if (m_bInit) {
        logged("Sonmod.dllRelease m_CPartAudio.StopInput() begin.",
               "Sonmod.dllRelease m_CPartAudio.StopInput() end.", [&] { audio_.StopCapture(); });
        logged("Sonmod.dllRelease m_CPartAudio.StopOutput() begin.",
               "Sonmod.dllRelease m_CPartAudio.StopOutput() end.", [&] {
                   if (IVSTHost* host = audio_.host()) {
                       host->StopOutput();
                       host->CloseOutput();
                   }
               });
        logged("Sonmod.dllRelease m_CPartPlayer.StopSong() begin.",
               "Sonmod.dllRelease m_CPartPlayer.StopSong() end.", [&] { player_->StopSong(); });
    }
    logged("Sonmod.dll UnInitVideoSettingModule begin.", "Sonmod.dll UnInitVideoSettingModule end.",
           [&] { UnInitVideoSettingModule(); });
    logged("Sonmod.dll UnInitVCSoundInputModule begin.", "Sonmod.dll UnInitVCSoundInputModule end.",
           [&] { UnInitVCSoundInputModule(); });
    logged("Sonmod.dll UnInitGradeModule begin.", "Sonmod.dll UnInitGradeModule end.",
           [&] { UnInitGradeModule(); });
    logged("Sonmod.dll UnInitAvModule begin.", "Sonmod.dll UnInitAvModule end.", [&] { UnInitAvModule(); });
    logged("Sonmod.dll UnInitSoftMixOutputModule begin.", "Sonmod.dll UnInitSoftMixOutputModule end.",
           [&] { UnInitSoftMixOutputModule(); });
    logged("Sonmod.dll UnInitMixerModule begin.", "Sonmod.dll UnInitMixerModule end.",
           [&] { UnInitMixerModule(); });

    CSoundProcess* expected = this;
    // Clears the global only if it names this manager, so releasing one that was never published
    // leaves another's pointer in place.
    g_pSoundProcess.compare_exchange_strong(expected, nullptr);
    if (m_bInit) {
        logged("Sonmod.dll Release m_CPartAudio.Uninit() begin.", "Sonmod.dll Release m_CPartAudio.Uninit() end.",
               [&] { audio_.Uninit(); });
        logged("Sonmod.dll Release m_CPartPlayer.Uinit() begin.", "Sonmod.dll Release m_CPartPlayer.Uinit() end.",
               [&] { player_->Uninit(); });
    }
    // The object is gone after this line. What follows may log and return but must not touch a
    // member, and the caller must drop its pointer.
    delete this;
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::release out.");
    return 0;
}

int CSoundProcess::gradeBufferLength() const { return frameSamplesAt(soundConfig().frameMs(), kGradeRate); }

int CSoundProcess::InitByCodecType(int codecType) {
    SoundConfig& config = soundConfig();
    // The mode is switched before anything else because the wave format, sample rate, frame length
    // and grade buffer length used below are all read from the configuration. Zero selects one
    // mode, any other value the 441 mode.
    config.setMode441(codecType != 0);
    if (GradePart* g = grade())
        g->SetGradeBufferLength(static_cast<unsigned>(gradeBufferLength()));
    player_->Uninit();
    audio_.Uninit();
    if (player_->Init(config.waveFormat()) != 0) {
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcess-InitByCodecType m_CPartPlayer.Init error.");
        return -1;
    }
    if (audio_.Init(config.sampleRate(), config.frameMs()) != 0) {
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcess-InitByCodecType m_CPartAudio.Init error.");
        return -1;
    }
    // The effects take the rate and the frame size when they load: they
    // follow the new mode (else no music is mixed into 48 kHz frames).
    if (m_bInit)
        thread_->ResetFxline();
    // The callbacks set under the former mode are dropped, so whoever wants soft-mix data has to
    // set them again after a mode change.
    if (CPartSoftMixOutput* s = softMix()) {
        s->ClearSoftMixOutputCB();
        s->ClearWriteSoftMixDataCB();
    }
    return 0;
}

void CSoundProcess::syncWithThread() {
    // The wait ends once the thread has handled MSG_SYNC, which it does between pieces of its own
    // work. With no thread running nothing can be in use, and waiting for an answer would be
    // pointless.
    if (thread_->IsRunning())
        thread_->PostAndWait(MSG_SYNC);
}

int CSoundProcess::InitVideoSettingModule() {
    // The part is made once and kept, so a second call runs Init again on the same object. The
    // sound input and mixer modules follow the same pattern, and a maker that yields nothing gives
    // -1.
    if (!videoSetting_)
        videoSetting_ = makers_.videoSetting();
    return videoSetting_ ? videoSetting_->Init() : -1;
}

void CSoundProcess::UnInitVideoSettingModule() { videoSetting_.reset(); }

IPartVideoSetting* CSoundProcess::GetPartVideoSetting() { return videoSetting_ ? videoSetting_->face() : nullptr; }

int CSoundProcess::InitVCSoundInputModule() {
    if (!vcSoundInput_)
        vcSoundInput_ = makers_.vcSoundInput();
    return vcSoundInput_ ? vcSoundInput_->Init() : -1;
}

void CSoundProcess::UnInitVCSoundInputModule() { vcSoundInput_.reset(); }

IPartVCSoundInput* CSoundProcess::GetPartVCSoundInput() { return vcSoundInput_ ? vcSoundInput_->face() : nullptr; }

int CSoundProcess::InitAvModule(IAvStatusListener* listener) {
    if (!listener)
        return -1;
    if (!avModule_)
        avModule_ = std::make_unique<CPartAvModule>(makers_.avlink);
    return avModule_->Init(listener);
}

void CSoundProcess::UnInitAvModule() { avModule_.reset(); }

int CSoundProcess::CreateAvModule(IPartAvModule** out, IAvStatusListener* listener) {
    if (!out)
        return -1;
    CPartAvModule* module = new (std::nothrow) CPartAvModule(makers_.avlink);
    if (!module)
        return -2;
    // The list owns the module before Init runs. The caller gets the pointer whatever Init
    // returns, and gives it back through DestroyAvModule instead of deleting it.
    extraAvModules_.emplace_back(module);
    *out = module;
    return module->Init(listener);
}

void CSoundProcess::DestroyAvModule(IPartAvModule* module) {
    // Looks the pointer up among the modules made by CreateAvModule. Null, an unknown pointer, one
    // already destroyed or the main module from InitAvModule matches nothing and is ignored.
    auto it = std::find_if(extraAvModules_.begin(), extraAvModules_.end(),
                           [&](const std::unique_ptr<CPartAvModule>& m) { return m.get() == module; });
    if (module && it != extraAvModules_.end())
        extraAvModules_.erase(it);
}

int CSoundProcess::SendOutboundData(int unused, const void* data, int length) {
    // The sonmod:: qualifier is needed: without it the name would find this method, which would
    // then call itself without end.
    return sonmod::SendOutboundData(unused, data, length);
}

int CSoundProcess::InitGradeModule(IAvGradeListener* listener, const char* programFolder) {
    if (!listener || !programFolder)
        return -1;
    if (!grade()) {
        std::unique_ptr<GradePart> made = makers_.grade();
        if (!made)
            return -1;
        // Ownership passes from the unique_ptr to the atomic pointer, so from here
        // UnInitGradeModule or the destructor has to delete the part.
        grade_.store(made.release(), std::memory_order_release);
    }
    const int r = grade()->Init(listener, programFolder);
    // The buffer length is given only to a part whose Init succeeded; InitByCodecType gives it
    // again when the mode changes.
    if (r == 0)
        grade()->SetGradeBufferLength(static_cast<unsigned>(gradeBufferLength()));
    return r;
}

void CSoundProcess::UnInitGradeModule() {
    // The order matters: after the swap a new frame loads null, the sync waits out a frame that
    // loaded the old pointer earlier, and only then is the part shut down and deleted.
    GradePart* g = grade_.exchange(nullptr);
    if (!g)
        return;
    syncWithThread();
    g->Uninit();
    delete g;
}

void CSoundProcess::DoPlayEnd() {
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::DoPlayEnd in.");
    if (GradePart* g = grade(); g && g->SongLoaded())
        g->ReportTotal();
}

IPartGrade* CSoundProcess::GetPartGrade() { return grade() ? grade()->face() : nullptr; }

int CSoundProcess::InitSoftMixOutputModule() {
    if (!softMix())
        softMix_.store(new (std::nothrow) CPartSoftMixOutput, std::memory_order_release);
    return softMix() ? 0 : -1;
}

void CSoundProcess::UnInitSoftMixOutputModule() {
    CPartSoftMixOutput* s = softMix_.exchange(nullptr);
    if (!s)
        return;
    // The callbacks are cleared before the wait, so that once the thread has answered, no frame is
    // left that could still call them or use the part.
    s->ClearSoftMixOutputCB();
    s->ClearWriteSoftMixDataCB();
    syncWithThread();
    delete s;
}

int CSoundProcess::InitMixerModule() {
    if (!mixer_)
        mixer_ = makers_.mixer();
    return mixer_ ? mixer_->Init() : -1;
}

void CSoundProcess::UnInitMixerModule() { mixer_.reset(); }

IPartMixer* CSoundProcess::GetPartMixer() { return mixer_ ? mixer_->face() : nullptr; }

void CSoundProcess::OpenPlayerSharedMemory(const char* mappingName, int mappingSize, int use) {
    soundConfig().usePlayerSharedMemory.store(use != 0);
    // The size passes through uint32_t so that a negative value is not sign-extended in a 64-bit
    // argument: -1 arrives as 4294967295. A null name is posted as an empty one.
    thread_->PostText(MSG_PLAYER_SHARED_MEMORY, mappingName ? mappingName : "",
                      static_cast<uintptr_t>(static_cast<uint32_t>(mappingSize)));
}

int CSoundProcess::SetAudioDevice(const char* inputName, const char* outputName) {
    // A device that went since it was listed is refused, and the devices in
    // use stay: opening it would quietly open the default device instead.
    const bool inputGone = inputName && *inputName && !audio_.IsListed(true, inputName);
    // A null or empty name and the primary driver's name mean the default device, so they are
    // exempt from the list check.
    const bool outputGone = outputName && *outputName && std::strcmp(outputName, kPrimarySoundDriver) != 0 &&
                            !audio_.IsListed(false, outputName);
    if (inputGone || outputGone) {
        SONLOG(LOG_ERROR, "Sonmod.dll SetAudioDevice refused: the device \"%s\" is no longer there.",
               inputGone ? inputName : outputName);
        return kDeviceNotListed;
    }
    if (inputName && *inputName && outputName && *outputName)
        SONLOG(LOG_INFO, "Sonmod.dll call SetAudioDevice(\"%s\",\"%s\").", inputName, outputName);
    else
        SONLOG(LOG_INFO, "Sonmod.dll call SetAudioDevice() Default Value.");
    // Nothing has been changed up to here, so a refusal leaves both parts on their devices. From
    // here the audio part and the player are given the same render name.
    renderDevice_ = renderDeviceName(outputName);
    SONLOG(LOG_INFO, "Sonmod.dll Real Device is : %s, %s.", inputName ? inputName : "", renderDevice_.c_str());
    audio_.SetDeviceNames(inputName, renderDevice_.c_str());
    player_->SetOutputDevice(renderDevice_.c_str());
    SONLOG(LOG_INFO, "Sonmod.dll SetAudioDevice OK.");
    return 0;
}

void CSoundProcess::PlaySoundFile(const char* path) {
    if (path && plat::fileExists(plat::toNativePath(path)))
        soundFile_.play(plat::toNativePath(path));
}

const char* CSoundProcess::GetVolumeSpectrum() {
    uint8_t copy[LevelWindow::kSize];
    levels_.copy(copy);
    // Fills all but the last byte of spectrum_, which stays zero and ends the text. The caller
    // gets a pointer into this object: the next call overwrites it and release invalidates it.
    std::memcpy(spectrum_, copy, sizeof copy);
    return reinterpret_cast<const char*>(spectrum_);
}

void CSoundProcess::SetWaveSavePath(const char* folder) {
    SoundConfig& config = soundConfig();
    // At most kPathChars characters are read, so a longer path is cut there. A null or empty
    // folder keeps the configured one, which is still applied below when there is one.
    if (folder && *folder)
        config.dumpFolder = plat::toNativePath(std::string(folder, strnlen(folder, kPathChars)));
    if (!config.dumpFolder.empty())
        debugDumps().setFolder(config.dumpFolder);
}

bool CSoundProcess::IsEnableSoftwareMix() { return soundConfig().softwareMix.load(); }

int CSoundProcess::EnableSoftwareMix(bool on) {
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::EnableSoftwareMix enable=[%d]", on ? 1 : 0);
    soundConfig().softwareMix.store(on);
    return 0;
}

int CSoundProcess::startSend(int micUse) {
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcess::startSend in.");
    // Only one microphone use runs at a time: a second start is refused until StopInput has made
    // the use idle.
    if (!m_bInit || audio_.GetMicUse() != MICUSE_IDLE) {
        SONLOG(LOG_ERROR,
               "Sonmod.dll CSoundProcess::startSend out !m_bInit || m_CPartAudio.GetMicUse() != MICUSE_IDLE || "
               "m_pCPartAvModule == NULL.");
        return -1;
    }
    if (vcSoundInput_)
        vcSoundInput_->StopVCSoundInput();
    if (thread_->IsInitialised())
        thread_->PostMsg(MSG_OPEN_DUMPS);
    if (audio_.StartCapture(micUse))
        return 0;
    // Singing counts as started even when capture fails, so the caller sees 0 and the song's
    // lyrics go on. Other uses have no such fallback and report -1.
    if (micUse == MICUSE_SING) {
        // The lyric timer carries the song without a microphone.
        thread_->PostMsg(MSG_START_LYRIC_TIMER);
        return 0;
    }
    audio_.StopCapture();  // the mic use is idle again
    return -1;
}

int CSoundProcess::StartOutput() {
    IVSTHost* host = audio_.host();
    if (!audio_.micTest() || !host)
        return -1;
    // The host takes the device library's plain name, so the render name is converted back:
    // "DirectSound: Speakers" opens "Speakers", and the default render device opens as an empty
    // name.
    return host->OpenOutput(deviceNameOfRenderDevice(audio_.renderName()).c_str()) &&
                   host->StartOutput(soundConfig().outputDelayMs)
               ? 0
               : -1;
}

void CSoundProcess::ResetSend() {
    ResetUserData(avModule_.get());
    thread_->PostMsg(MSG_SET_RECORD_COUNTER, 0);
}

int CSoundProcess::StopInput() {
    if (!m_bInit) {
        SONLOG(LOG_ERROR, "Sonmod.dll StopInput !m_bInit.");
        return -1;
    }
    audio_.StopCapture();
    // Posted whether or not capture was running, because after a failed microphone start the timer
    // is what carries the song.
    thread_->PostMsg(MSG_STOP_LYRIC_TIMER);
    if (thread_->IsInitialised()) {
        thread_->PostMsg(MSG_CLOSE_DUMPS);
        thread_->PostMsg(MSG_FLUSH_EFFECTS);
    }
    return 0;
}

int CSoundProcess::StopOutput() {
    if (!m_bInit) {
        SONLOG(LOG_ERROR, "Sonmod.dll StopOutput !m_bInit.");
        return -1;
    }
    if (IVSTHost* host = audio_.host()) {
        host->StopOutput();
        host->CloseOutput();
    }
    return 0;
}

int CSoundProcess::StopSend() {
    thread_->PostMsg(MSG_STOP_SEND);
    return 0;
}

int CSoundProcess::GetMicUse(int* out) {
    if (!m_bInit) {
        SONLOG(LOG_ERROR, "Sonmod.dll GetMicUse !m_bInit.");
        return -1;
    }
    if (!out)
        return -1;
    *out = audio_.GetMicUse();
    return 0;
}

}  // namespace sonmod
