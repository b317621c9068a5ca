/*
 * Turns a WAV file into a constant-bitrate MP3: blocks of float samples come from WavReader, go
 * through LAME and are appended to a temporary file, which is renamed over the target at the end.
 * The input, the output path and the encoder settings are checked before that file is created, so
 * a refusal up to then leaves the disk untouched. The temporary path and its armed flag are
 * process-wide, shared by TempOutput and the signal handler, and the encoder's error text is a
 * global too, so conversions must run one at a time.
 */
#include "wav2mp3/Convert.h"

#include "wav2mp3/WavReader.h"

#include <lame/lame.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wav2mp3 {

namespace {

constexpr size_t kBlockFrames = 8192;      // frames read and encoded at a time
constexpr float kEncoderScale = 32768.0f;  // the encoder takes floats at the scale of 16-bit samples
// The encoder's bound on the MP3 bytes of `frames` frames (its header gives it).
constexpr size_t mp3Bound(size_t frames) { return frames + frames / 4 + 7200; }
constexpr size_t kInfoFrameBytes = 4096;  // more than any MP3 frame
// The temporary name beside the output: hidden, and never ending in ".mp3",
// so that nobody listing the folder's recordings takes it for one.
constexpr char kTempName[] = "/.lm_wav2mp3-XXXXXX";
constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The temporary file the signal handler removes, while it is armed.
volatile sig_atomic_t gTempArmed = 0;
// Room for a folder of up to PATH_MAX - 1 characters plus the name; sizeof kTempName already
// counts the terminating null.
char gTempPath[PATH_MAX + sizeof kTempName];

// Restricted to unlink, signal and raise, which POSIX allows inside a handler. With the default
// action back in place, the raised signal ends the process once the handler returns, so the parent
// sees a death by that signal and not an ordinary exit.
void onSignal(int sig) {
    if (gTempArmed)
        ::unlink(gTempPath);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Holds off the cleanup signals while the temporary file and its record change together.
class SignalBlock {
public:
    SignalBlock() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kCleanupSignals)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    // A signal that arrived in the meantime stayed pending and is delivered here, when file and
    // flag agree again.
    ~SignalBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// What the encoder reports: its first error is kept for the failure message;
// nothing is printed, so that a success stays silent.
std::string gEncoderError;

// LAME's error callback. The text is cut to 255 characters and loses its trailing newlines and
// blanks, because it ends up inside a one-line message.
void onEncoderError(const char* format, va_list args) {
    if (!gEncoderError.empty())
        return;
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    gEncoderError = text;
    while (!gEncoderError.empty() && (gEncoderError.back() == '\n' || gEncoderError.back() == ' '))
        gEncoderError.pop_back();
}

void onEncoderMessage(const char*, va_list) {}

bool fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

// "take.mp3" gives ".", "/take.mp3" gives "/" and "/a/take.mp3" gives "/a".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct EncoderClose {
    void operator()(lame_global_flags* encoder) const { lame_close(encoder); }
};
using Encoder = std::unique_ptr<lame_global_flags, EncoderClose>;

// The MP3 being written under its temporary name; removed unless committed.
class TempOutput {
public:
    explicit TempOutput(std::string target) : target_(std::move(target)) {}
    ~TempOutput() { discard(); }
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    // The temporary file sits in the target's own folder, so the later rename stays within one
    // directory. With a umask of 022 the file ends up with mode 0644.
    bool create(std::string* error) {
        const std::string folder = folderOf(target_);
        if (folder.size() >= PATH_MAX)
            return fail(error, target_ + ": the path is too long");
        {
            // Held from before the file exists until the flag is set; a signal in between would
            // otherwise end the process with the file left behind.
            SignalBlock block;
            std::snprintf(gTempPath, sizeof gTempPath, "%s%s", folder.c_str(), kTempName);
            fd_ = ::mkostemp(gTempPath, O_CLOEXEC);
            if (fd_ >= 0)
                gTempArmed = 1;
        }
        if (fd_ < 0)
            return fail(error, folder + ": cannot write: " + std::strerror(errno));
        // The file gets the permissions a newly created one would, not mkstemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
        return true;
    }

    // Loops because write may take fewer bytes than asked, and starts again when a signal
    // interrupts it.
    bool write(const uint8_t* p, size_t n, std::string* error) {
        while (n > 0) {
            const ssize_t put = ::write(fd_, p, n);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return writeFailed(error);
            // No progress without an error would loop forever, so it is turned into an I/O error
            // that strerror can name.
            if (put == 0) {
                errno = EIO;
                return writeFailed(error);
            }
            p += put;
            n -= static_cast<size_t>(put);
        }
        return true;
    }

    // Moves the file position back to the start, so it has to come after the last appended block.
    bool writeAtStart(const uint8_t* p, size_t n, std::string* error) {
        if (::lseek(fd_, 0, SEEK_SET) != 0)
            return writeFailed(error);
        return write(p, n, error);
    }

    // Makes the file whole on disk and gives it the output's name.
    bool commit(std::string* error) {
        // The data reaches the disk before the rename, so that a crash cannot leave the output's
        // name on a file with missing contents.
        if (::fsync(fd_) != 0)
            return writeFailed(error);
        const int fd = fd_;
        // Cleared before the close, so that discard does not close the same descriptor again if
        // close reports an error.
        fd_ = -1;
        if (::close(fd) != 0)
            return writeFailed(error);
        SignalBlock block;
        // When the rename fails the flag stays armed, and the destructor removes the temporary
        // file.
        if (::rename(gTempPath, target_.c_str()) != 0)
            return fail(error, target_ + ": " + std::strerror(errno));
        gTempArmed = 0;
        return true;
    }

private:
    bool writeFailed(std::string* error) {
        return fail(error, target_ + ": cannot write: " + std::strerror(errno));
    }

    // Does nothing after a successful commit, which leaves fd_ at -1 and the flag clear.
    void discard() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        SignalBlock block;
        if (gTempArmed)
            ::unlink(gTempPath);
        gTempArmed = 0;
    }

    std::string target_;
    int fd_ = -1;
};

bool checkOutput(const std::string& input, const std::string& output, std::string* error) {
    if (output.empty() || output.back() == '/')
        return fail(error, output + ": names a folder, not a file");
    struct stat out, in;
    // An output that cannot be looked up passes: usually it does not exist yet, and a real
    // obstacle shows up in TempOutput::create.
    if (::stat(output.c_str(), &out) != 0)
        return true;
    if (S_ISDIR(out.st_mode))
        return fail(error, output + ": is a folder");
    // Device and inode are compared, not the text of the paths, so "./take.wav" or a hard link is
    // still recognised as the input.
    if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        return fail(error, output + ": is the input file");
    return true;
}

// Returns null when LAME cannot be set up or refuses the parameters. The callbacks are set first
// so that a refusal by lame_init_params can leave its reason in gEncoderError.
Encoder openEncoder(const WavFormat& format, uint64_t frames, const EncoderSettings& settings) {
    Encoder encoder(lame_init());
    if (!encoder)
        return encoder;
    lame_global_flags* e = encoder.get();
    lame_set_errorf(e, onEncoderError);
    lame_set_debugf(e, onEncoderMessage);
    lame_set_msgf(e, onEncoderMessage);
    lame_set_num_channels(e, format.channels);
    lame_set_in_samplerate(e, format.rate);
    lame_set_num_samples(e, static_cast<unsigned long>(frames));
    lame_set_VBR(e, vbr_off);
    lame_set_brate(e, settings.bitrateKbps);
    lame_set_quality(e, settings.quality);
    lame_set_findReplayGain(e, 0);
    // Makes LAME keep a place at the start of the stream, which convertWavToMp3 fills after the
    // flush.
    lame_set_bWriteVbrTag(e, 1);
    if (lame_init_params(e) < 0)
        encoder.reset();
    return encoder;
}

}  // namespace

void installSignalCleanup() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // While one of these signals is handled the others wait, so the handler is not interrupted by
    // another of them.
    for (int sig : kCleanupSignals)
        sigaddset(&action.sa_mask, sig);
    for (int sig : kCleanupSignals)
        sigaction(sig, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool convertWavToMp3(const std::string& input, const std::string& output, std::string* error,
                     const EncoderSettings& settings) {
    std::string why;
    FileSource file;
    WavReader wav;
    if (!file.open(input, &why) || !wav.open(file, &why))
        return fail(error, input + ": " + why);
    if (!checkOutput(input, output, error))
        return false;

    const WavFormat& format = wav.format();
    // The callback keeps the first error it gets, so a leftover from an earlier conversion would
    // hide the new one.
    gEncoderError.clear();
    Encoder encoder = openEncoder(format, wav.frames(), settings);
    if (!encoder) {
        char text[96];
        std::snprintf(text, sizeof text, ": the encoder does not take %d channel(s) at %d Hz", format.channels,
                      format.rate);
        return fail(error, input + text + (gEncoderError.empty() ? "" : " (" + gEncoderError + ")"));
    }

    // From here on, a return without a successful commit removes the temporary file through the
    // destructor.
    TempOutput out(output);
    if (!out.create(error))
        return false;
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    // For 8192 frames the bound is 8192 + 2048 + 7200 = 17440 bytes; the flush uses the same
    // buffer.
    std::vector<uint8_t> mp3(mp3Bound(kBlockFrames));
    for (;;) {
        const int64_t n = wav.read(left.data(), right.data(), kBlockFrames, &why);
        if (n < 0)
            return fail(error, input + ": " + why);
        if (n == 0)
            break;
        const bool stereo = format.channels == 2;
        for (int64_t i = 0; i < n; ++i)
            left[i] *= kEncoderScale;
        if (stereo)
            for (int64_t i = 0; i < n; ++i)
                right[i] *= kEncoderScale;
        // read leaves the right buffer untouched for mono, so the left one is passed for both.
        const float* r = stereo ? right.data() : left.data();
        const int bytes = lame_encode_buffer_float(encoder.get(), left.data(), r, static_cast<int>(n), mp3.data(),
                                                   static_cast<int>(mp3.size()));
        // Zero bytes is a normal result: LAME holds samples back until it can put out frames.
        if (bytes < 0)
            return fail(error, input + ": the encoder failed (" + std::to_string(bytes) + ")");
        if (!out.write(mp3.data(), static_cast<size_t>(bytes), error))
            return false;
    }
    const int last = lame_encode_flush(encoder.get(), mp3.data(), static_cast<int>(mp3.size()));
    if (last < 0)
        return fail(error, input + ": the encoder failed (" + std::to_string(last) + ")");
    if (!out.write(mp3.data(), static_cast<size_t>(last), error))
        return false;
    // The info frame, written last over the place the encoder kept for it,
    // tells players the exact length and the encoder's delay.
    uint8_t info[kInfoFrameBytes];
    // Has to follow the flush, when the totals are final. Zero means there is no such frame, and a
    // size above the buffer means it did not fit; the output is then committed without this
    // rewrite.
    const size_t infoBytes = lame_get_lametag_frame(encoder.get(), info, sizeof info);
    if (infoBytes > 0 && infoBytes <= sizeof info && !out.writeAtStart(info, infoBytes, error))
        return false;
    return out.commit(error);
}

}  // namespace wav2mp3
