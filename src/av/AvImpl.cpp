/*
 * Builds the facade around the sound module, pumps its results to the program and takes it down
 * again. The constructor hands listener objects to the module, which collect frames, levels and
 * grades. Nothing reaches the program from them until update takes it out and raises callbacks on
 * the calling thread. Frames are routed by comparing their user with the current VJ, singer and
 * private VJs. The destructor closes the modules before it frees the listeners they were given.
 */
#include "AvImpl.h"

#include "AvLog.h"
#include "SongCopy.h"
#include "SpeedTest.h"
#include "platform/Path.h"

#include <algorithm>
#include <new>

namespace Av {

namespace {

SoundModuleMaker g_makeSoundModule = &CreateSoundModuleManagerObject;
// Shown when the song's file broke off while it played (the song then ends).
constexpr const char* kSongFileBrokenOff = "歌曲文件已损坏，演唱提前结束！";

}  // namespace

void setSoundModuleMaker(SoundModuleMaker maker) {
    // The maker is read when a CAvImpl is constructed, so a change affects later facades and not
    // one that already exists.
    g_makeSoundModule = maker ? maker : &CreateSoundModuleManagerObject;
}

// Logs the position, counted from 1, of the first false entry and stops there. The whole list is
// evaluated before the call, so an entry must not dereference a pointer that an earlier entry
// tests.
bool guards(const char* operation, std::initializer_list<bool> passed) {
    int n = 1;
    for (bool ok : passed) {
        if (!ok) {
            AV_LOG(ERROR_AV_TAG, operation, " error ", n, ".");
            return false;
        }
        ++n;
    }
    return true;
}

std::string programFolder() {
    std::string folder = plat::exePath();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const size_t cut = folder.find_last_of('/');
    // The slash is kept, so a file name can be appended directly: "C:\App\run.exe" becomes
    // "C:/App/". A path without any slash gives an empty string.
    folder.erase(cut == std::string::npos ? 0 : cut + 1);
    return folder;
}

CAvImpl::CAvImpl(IAvListener* listener)
    : listener_(listener),
      mainVideo_(std::make_unique<CVideoListener>(this)),
      vjVideo_(std::make_unique<CVideoListener>(this)),
      privateVjVideo_(std::make_unique<CVideoListener>(this)),
      gradeListener_(std::make_unique<CGradeListener>()),
      micValueListener_(std::make_unique<CMicValueListener>()),
      setupVideoListener_(std::make_unique<CSetupVideoListener>()),
      recordingMuteListener_(std::make_unique<CRecordingMuteListener>()),
      songStatusListener_(std::make_unique<CSongStatusListener>()) {
    for (CVideoListener* v : {mainVideo_.get(), vjVideo_.get(), privateVjVideo_.get()})
        v->configure(kRoomFrameWidth, kRoomFrameHeight, kFrameBits);
    releaseSongInfo(&song_);

    sound_ = g_makeSoundModule();
    // This first pass sets the modules up with null listeners and ignores the results. The pass
    // further down checks them and hands over the real listeners.
    if (sound_) {
        sound_->init();
        sound_->InitVideoSettingModule();
        sound_->InitAvModule(nullptr);
        sound_->InitGradeModule(nullptr, nullptr);
        sound_->InitMixerModule();
    }
    // Done before the early return, so the speed test is also told when there is no sound module.
    AVServerSpeedTest::get().setSoundModule(sound_);
    if (!sound_)
        return;

    const std::string folder = programFolder();
    if (sound_->init() != 0) {
        AV_LOG(ERROR_AV_TAG, "Audio init error.");
        return;
    }
    AV_LOG(AV_TAG, "Audio init ok.");
    if (sound_->InitAvModule(mainVideo_.get()) != 0)
        AV_LOG(ERROR_AV_TAG, "Init av module error.");
    else
        AV_LOG(AV_TAG, "Init av module ok.");
    // The folder string is local, so the pointer passed here is valid only until the constructor
    // ends.
    if (sound_->InitGradeModule(gradeListener_.get(), folder.c_str()) != 0)
        AV_LOG(ERROR_AV_TAG, "Init grade module error.");
    else
        AV_LOG(AV_TAG, "Init grade module ok.");
    if (IPartAudio* audio = sound_->GetPartAudio()) {
        audio->SetMicValueListener(micValueListener_.get());
        audio->SetRecordingMuteListener(recordingMuteListener_.get());
    }
    // The private-VJ room's module first, then the VJ room's.
    for (auto [field, video] : {std::pair<IPartAvModule**, CVideoListener*>{&privateVjAv_, privateVjVideo_.get()},
                                {&vjAv_, vjVideo_.get()}}) {
        if (sound_->CreateAvModule(field, video) != 0) {
            // A failed creation may still have filled the field, so that module is destroyed and
            // the field set to null; later code can then test the pointer alone.
            if (*field)
                sound_->DestroyAvModule(*field);
            *field = nullptr;
            AV_LOG(ERROR_AV_TAG, "Init av module error.");
        } else {
            AV_LOG(AV_TAG, "Init av module ok.");
        }
    }
}

CAvImpl::~CAvImpl() {
    // The loop walks privateVjs_ while closePrivateVj runs, so that method must not remove
    // entries; the list is cleared afterwards. It comes first, while the sound module is still
    // there.
    for (PrivateVj& p : privateVjs_)
        if (p.sound && p.inUse)
            closePrivateVj(p.user);
    privateVjs_.clear();
    for (IPartAvModule** field : {&privateVjAv_, &vjAv_}) {
        AV_LOG(AV_TAG, "destroyAvModule");
        if (*field && sound_)
            sound_->DestroyAvModule(*field);
        *field = nullptr;
    }
    if (audioEnabled_) {
        // The speed test was given the sound module's pointer in the constructor, so it is shut
        // down before that module is released.
        AVServerSpeedTest::shutdown();
        if (sound_) {
            stopPlayers();
            sound_->release();
            sound_ = nullptr;
        }
        audioEnabled_ = false;
    }
    // The listeners go last because the sound module was given raw pointers to them.
    mainVideo_.reset();
    vjVideo_.reset();
    privateVjVideo_.reset();
    gradeListener_.reset();
    micValueListener_.reset();
    setupVideoListener_.reset();
    recordingMuteListener_.reset();
    releaseSongInfo(&song_);
}

ISoundModuleManager* CAvImpl::getSoundModuleManager() { return sound_; }

// Does one pass of the pump. Setup frames, microphone level, capture state and the broken song are
// handled even outside a room; room video and grades need inRoom_. The value is only passed
// through to onRealtimeGrade.
void CAvImpl::update(int value) {
    if (!audioOk() || !listener_)
        return;
    if (cameraPreviewOpen_) {
        while (VideoFrameRecord* f = setupVideoListener_->takeFrame()) {
            listener_->onSetupVideoFrame(f->pixels.get(), f->info);
            // The frame is handed back right after the callback, so the program may use the pixels
            // only during it.
            setupVideoListener_->returnFrame(f);
        }
    }
    int level = 0;
    if (micValueListener_ && micValueListener_->takeNewest(&level))
        listener_->onMicValue(level);
    // A microphone that failed to open or start is told to the program, which
    // tells the singer.
    int captureFailed = 0;
    if (recordingMuteListener_ && recordingMuteListener_->takeChange(&captureFailed))
        listener_->onAudioCaptureState(captureFailed);
    // A song whose file broke off ends early: the singer is told why.
    if (songStatusListener_->takeBrokenOff() && !brokenOffTold_) {
        brokenOffTold_ = true;
        AV_LOG(ERROR_AV_TAG, "the song's file broke off while it played.");
        listener_->onPlaySongError(kSongFileBrokenOff);
    }
    if (!inRoom_ || !mainVideo_ || !vjVideo_ || !privateVjVideo_ || !gradeListener_)
        return;
    drainVideo(*mainVideo_);
    drainVideo(*vjVideo_);
    drainVideo(*privateVjVideo_);
    drainGrades(value);
}

// The three role checks are independent, so one frame can go out several times: if user 7 is both
// VJ and singer, both sets of callbacks run. An index of 0 means nobody holds the role.
void CAvImpl::routeFrame(CVideoListener& v, const VideoFrameRecord& f) {
    const int u = f.user;
    const uint8_t* px = f.pixels.get();
    const int vj = vjIndex_.load(), singer = singerIndex_.load();
    if (vj != 0 && vj == u) {
        listener_->onVjVideoFrame(px, f.info);
        if (v.vjSnapshot) {
            // The flag is cleared before the callback, so a new snapshot request made inside the
            // handler is not lost.
            v.vjSnapshot = false;
            listener_->onVjFirstVideoFrame(px, f.info);
        }
    }
    if (singer != 0 && singer == u) {
        listener_->onSingerVideoFrame(px, f.info);
        if (v.singerSnapshot) {
            v.singerSnapshot = false;
            listener_->onSingerFirstVideoFrame(px, f.info);
        }
        listener_->onSingerVideoFrameEx(px, f.info);
    }
    if (isPrivateVj(u)) {
        listener_->onPrivateVjVideoFrame(u, px, f.info);
        if (v.privateVjSnapshot && v.privateVjSnapshotUser == u) {
            v.privateVjSnapshot = false;
            v.privateVjSnapshotUser = 0;
            listener_->onPrivateVjFirstVideoFrame(px, f.info);
        }
    }
}

void CAvImpl::drainVideo(CVideoListener& v) {
    while (VideoFrameRecord* f = v.takeFrame()) {
        // A frame with user 0 is taken as the user's own and gets the own index, so that
        // routeFrame can match it. If that is 0 too, it matches neither VJ nor singer.
        if (f->user == 0)
            f->user = ownIndex_.load();
        routeFrame(v, *f);
        v.returnFrame(f);
    }
    // Each block is taken out under the user-data lock and raised after it,
    // so that the main program's handler never holds up the transport.
    UserDataBlock block;
    while (v.takeUserData(&block))
        listener_->onRecvUserData(&block);
    CVideoListener::Status s;
    while (v.takeStatus(&s))
        onChangeAudioOrVideoStatus(s.user, s.audio, s.video);
}

void CAvImpl::drainGrades(int value) {
    CGradeListener& g = *gradeListener_;
    // One tick reading serves both the realtime and the sentence grade, so both are judged against
    // the same moment.
    const uint32_t now = avClock().tickMs();
    RealtimeGradeRecord realtime;
    // Each kind is tried once per pass, unlike the loops in drainVideo, so one update raises at
    // most one callback of each kind. The records are locals, valid only during their callback.
    if (g.takeRealtime(gradePacing_, now, &realtime))
        listener_->onRealtimeGrade(value, &realtime, 0.0);
    SentenceGradeRecord sentence;
    if (g.takeSentence(now, &sentence))
        listener_->onSentenceGrade(&sentence);
    float total = 0.0f;
    if (g.takeTotal(&total))
        listener_->onTotalGrade(&total);
    int gradeValue = 0;
    if (g.takeGradeValue(&gradeValue))
        listener_->onPeerGradeValue(gradeValue);
    CGradeListener::Pair pair{};
    if (g.takeGradePair(&pair)) {
        const int userAndValue[2] = {pair.user, pair.value};
        listener_->onPeerGradePair(userAndValue);
    }
    const int own = ownIndex_.load();
    // Own levels are fetched only while the user holds a microphone. They are pushed before
    // takeOwnLevels runs, so they can go out in this same pass.
    if (own != 0 && (own == vjIndex_.load() || own == singerIndex_.load())) {
        IPartBaseFunc* base = sound_ ? sound_->GetPartBaseFunc() : nullptr;
        if (!base)
            AV_LOG(ERROR_AV_TAG, "get volume spectrum error 1.");
        else if (const char* levels = base->GetVolumeSpectrum())
            g.pushOwnLevels(reinterpret_cast<const uint8_t*>(levels));
    }
    CGradeListener::Levels levels;
    if (g.takeOwnLevels(&levels))
        listener_->onVolumeSpectrum(levels.levels);
    RemoteLevelRecord remote;
    if (g.takeRemoteLevels(&remote))
        listener_->onUserPitch(&remote);
}

// The value takes effect at the next drainGrades, which passes it to takeRealtime.
void CAvImpl::setGradeLatency(float value) { gradePacing_ = value; }

bool CAvImpl::getRealtimeGrade(RealtimeGradeRecord* out) { return out && gradeListener_->peekRealtime(out); }

void CAvImpl::setVideoListenerMode(int mode) { mainVideo_->setMode(mode); }

}  // namespace Av
