// The graph's converting and grabbing filters: the RGB24 converter (on
// libswscale), the ACM wrapper (PCM to the wanted PCM, on libswresample), the
// sample grabber, and the audio switch.
#include "engine/FfmpegFilters.h"
#include "engine/Resampler.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstring>

namespace player {

using mg::ComPtr;
using mg::E_POINTER;
using mg::MediaType;
using mg::RefTime;
using mg::S_FALSE;
using mg::S_OK;

// Builds four of the graph's filters and keeps the table from which the known filter classes are
// created. createSystemFilter finds a class id in that table and calls the matching create
// function. Three filters hang on the TransformFilter base: type checks settle the connections,
// then transform handles the samples one at a time and passes results downstream. The audio switch
// has pins of its own and forwards samples, end of stream, flushes and segments from its selected
// input only. Undecodable or too short input is mostly dropped with S_OK, so that the stream goes
// on.
bool isAudioMajor(const Guid& g) { return g == mg::MEDIATYPE_Audio || g == mg::MEDIATYPE_AnalogAudio; }
bool isVideoMajor(const Guid& g) { return g == mg::MEDIATYPE_Video || g == mg::MEDIATYPE_AnalogVideo; }

namespace {

// DIB rows are padded to four bytes.
int dibStride(int width) { return (width * 3 + 3) & ~3; }

// Turns raw pictures of any libswscale pixel format into bottom-up RGB24 of the same size. The
// source's pixel format travels as an int32 placed directly behind the VideoInfoHeader in the
// input type's format block.
class ColourConverter final : public mg::TransformFilter {
public:
    ColourConverter() : TransformFilter(classIdOf(SystemFilter::ColourConverter)) {}
    ~ColourConverter() override { sws_freeContext(sws_); }

protected:
    HRESULT checkInputType(const MediaType& mt) override {
        // The size test covers the header and the int32 behind it. transform reads both without
        // testing again, so this condition must stay in step with what it reads.
        return mt.majortype == mg::MEDIATYPE_Video && mt.subtype == MEDIASUBTYPE_RawPictures &&
                       mt.format.size() >= sizeof(mg::VideoInfoHeader) + sizeof(int32_t)
                   ? S_OK
                   : S_FALSE;
    }
    // Offers a single type, derived from the connected input. Size and frame time are taken over,
    // the rest describes 24-bit rows with DIB padding.
    HRESULT getOutputType(int position, MediaType* mt) override {
        if (position > 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        const auto* in = inputType().formatAs<mg::VideoInfoHeader>();
        mg::VideoInfoHeader vih;
        vih.bmi.width = in->bmi.width;
        vih.bmi.height = in->bmi.height;  // bottom-up
        vih.bmi.bitCount = 24;
        // Rows count with their padding: a picture 5 wide needs 15 bytes a row, rounded up to 16,
        // so at height 4 the image takes 64 bytes. transform sizes its buffer by the same rule.
        vih.bmi.sizeImage = static_cast<uint32_t>(dibStride(in->bmi.width) * in->bmi.height);
        vih.avgTimePerFrame = in->avgTimePerFrame;
        mt->majortype = mg::MEDIATYPE_Video;
        mt->subtype = mg::MEDIASUBTYPE_RGB24;
        mt->fixedSizeSamples = true;
        mt->sampleSize = vih.bmi.sizeImage;
        mt->setFormat(mg::FORMAT_VideoInfo, vih);
        return S_OK;
    }
    HRESULT checkOutputType(const MediaType&, const MediaType& out) override {
        return out.majortype == mg::MEDIATYPE_Video && out.subtype == mg::MEDIASUBTYPE_RGB24 ? S_OK : S_FALSE;
    }
    HRESULT transform(mg::IMediaSample* in) override {
        const auto* vih = inputType().formatAs<mg::VideoInfoHeader>();
        int32_t pixfmt = 0;
        // Copied out rather than read through a pointer, since the format block is plain bytes and
        // gives no promise about alignment.
        std::memcpy(&pixfmt, inputType().format.data() + sizeof(mg::VideoInfoHeader), sizeof pixfmt);
        const int w = vih->bmi.width, h = vih->bmi.height;
        const auto fmt = static_cast<AVPixelFormat>(pixfmt);
        // A sample holding less than one whole picture is skipped, as sws_scale would read past
        // its end. Alignment 1 means the source rows are packed without padding, here and in
        // av_image_fill_arrays below.
        if (av_image_get_buffer_size(fmt, w, h, 1) > in->GetActualDataLength())
            return S_OK;
        // Returns the same context while size and format stay the same, and frees and replaces it
        // when they change, so the result must go back into sws_. The target is BGR24 because
        // RGB24 in a DIB stores blue first.
        sws_ =
            sws_getCachedContext(sws_, w, h, fmt, w, h, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_)
            return S_OK;
        uint8_t* data = nullptr;
        in->GetPointer(&data);
        uint8_t* src[4];
        int srcStride[4];
        av_image_fill_arrays(src, srcStride, data, fmt, w, h, 1);
        const int stride = dibStride(w);
        out_.resize(static_cast<size_t>(stride) * h);
        // Bottom-up: the first row of the picture is the last of the buffer.
        uint8_t* dst[4] = {out_.data() + static_cast<size_t>(stride) * (h - 1), nullptr, nullptr, nullptr};
        // The negative stride makes libswscale walk upwards through the buffer. With width 5 and
        // height 4 the stride is 16: the rows are written at offsets 48, 32, 16 and 0.
        int dstStride[4] = {-stride, 0, 0, 0};
        sws_scale(sws_, src, srcStride, 0, h, dst, dstStride);
        RefTime begin = 0, end = 0;
        in->GetTime(&begin, &end);
        return deliverOutput(out_.data(), static_cast<int32_t>(out_.size()), begin, end, true);
    }

private:
    SwsContext* sws_ = nullptr;
    // Kept between samples so that a steady picture size needs no new allocation per frame.
    std::vector<uint8_t> out_;
};

// Maps a PCM sample width to libswresample's interleaved format. Other widths, 24 bits for one,
// give AV_SAMPLE_FMT_NONE, which isPcm takes as a refusal.
AVSampleFormat sampleFormatOf(int bits) {
    switch (bits) {
        case 8: return AV_SAMPLE_FMT_U8;
        case 16: return AV_SAMPLE_FMT_S16;
        case 32: return AV_SAMPLE_FMT_S32;
        default: return AV_SAMPLE_FMT_NONE;
    }
}

// The gate for the audio filters here. A type that passes has a readable WaveFormatEx, at least
// one channel, a rate above zero and a width the resampler knows; later code dereferences the
// format and divides by the rate on the strength of this.
bool isPcm(const MediaType& mt) {
    const auto* wf = mt.formatAs<mg::WaveFormatEx>();
    return isAudioMajor(mt.majortype) && mt.subtype == mg::MEDIASUBTYPE_PCM && wf && wf->channels > 0 &&
           wf->samplesPerSec > 0 && sampleFormatOf(wf->bitsPerSample) != AV_SAMPLE_FMT_NONE;
}

// Converts PCM to the format its output was told (IAMStreamConfig), else
// passes it as it comes.
class AcmWrapper final : public mg::TransformFilter {
public:
    AcmWrapper() : TransformFilter(classIdOf(SystemFilter::AcmWrapper), "Input", "Output"), config_(this) {}

protected:
    // The format control handed out on the output pin. It has no reference count of its own:
    // AddRef and Release go to the filter, so a held control keeps the whole filter alive.
    class Config final : public IAMStreamConfig {
    public:
        explicit Config(AcmWrapper* w) : owner_(w) {}
        // Goes through the output pin, so that a caller can get from the control back to the pin's
        // interfaces; queryOutputPin leads the other way.
        HRESULT QueryInterface(const Guid& iid, void** out) override {
            return owner_->out_.QueryInterface(iid, out);
        }
        uint32_t AddRef() override { return owner_->AddRef(); }
        uint32_t Release() override { return owner_->Release(); }
        HRESULT SetFormat(const MediaType& mt) override {
            if (!isPcm(mt))
                return mg::VFW_E_TYPE_NOT_ACCEPTED;
            // Once the output is connected its type is agreed with the next filter, so the wanted
            // format has to be set before that.
            if (owner_->out_.isConnected())
                return mg::VFW_E_ALREADY_CONNECTED;
            owner_->wanted_ = mt;
            owner_->haveWanted_ = true;
            return S_OK;
        }
        // The wanted format comes first, then the input's type, which is what would go out
        // unconverted. With neither there is nothing to report.
        HRESULT GetFormat(MediaType* mt) override {
            if (!mt)
                return E_POINTER;
            if (owner_->haveWanted_)
                *mt = owner_->wanted_;
            else if (owner_->in_.isConnected())
                *mt = owner_->inputType();
            else
                return mg::VFW_E_NOT_CONNECTED;
            return S_OK;
        }

    private:
        AcmWrapper* owner_;
    };

    HRESULT queryOutputPin(const Guid& iid, void** out) override {
        if (iid != IID_IAMStreamConfig)
            return mg::E_NOINTERFACE;
        *out = static_cast<IAMStreamConfig*>(&config_);
        AddRef();
        return S_OK;
    }
    HRESULT checkInputType(const MediaType& mt) override { return isPcm(mt) ? S_OK : S_FALSE; }
    HRESULT getOutputType(int position, MediaType* mt) override {
        if (position > 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        *mt = haveWanted_ ? wanted_ : inputType();
        return S_OK;
    }
    // Without a wanted format any supported PCM will do, as transform converts to whatever was
    // agreed. With one, only channels, rate and sample width have to match; other differences in
    // the format block don't matter. Both pointers are set, because isPcm passed `out` here and
    // wanted_ in SetFormat.
    HRESULT checkOutputType(const MediaType&, const MediaType& out) override {
        if (!isPcm(out))
            return S_FALSE;
        if (haveWanted_) {
            const auto* a = out.formatAs<mg::WaveFormatEx>();
            const auto* b = wanted_.formatAs<mg::WaveFormatEx>();
            return a->channels == b->channels && a->samplesPerSec == b->samplesPerSec &&
                           a->bitsPerSample == b->bitsPerSample
                       ? S_OK
                       : S_FALSE;
        }
        return S_OK;
    }
    // The wanted format goes with the connection: after the input is connected again, SetFormat
    // has to be called anew, or the input's format is offered.
    void inputDisconnected() override {
        swr_.close();
        haveWanted_ = false;
    }
    HRESULT transform(mg::IMediaSample* in) override {
        const auto* from = inputType().formatAs<mg::WaveFormatEx>();
        const auto* to = outputType().formatAs<mg::WaveFormatEx>();
        if (!from || !to)
            return S_OK;
        uint8_t* data = nullptr;
        in->GetPointer(&data);
        // Whole frames only, one frame being a sample for each channel: 4096 bytes of 16-bit
        // stereo with a blockAlign of 4 make 1024 frames.
        const int frames = in->GetActualDataLength() / from->blockAlign;
        RefTime begin = 0, end = 0;
        const bool timed = in->GetTime(&begin, &end) == S_OK;
        // Equal formats bypass the resampler: the input's own bytes go out with its own times, and
        // swr_ stays closed.
        if (from->channels == to->channels && from->samplesPerSec == to->samplesPerSec &&
            from->bitsPerSample == to->bitsPerSample)
            return deliverOutput(data, frames * from->blockAlign, begin, end, timed);
        // Opened by the first sample after a connection or a flush, when both types are settled.
        // If that fails, the sample is dropped and the next one tries again.
        if (!swr_) {
            AVChannelLayout inLayout, outLayout;
            av_channel_layout_default(&inLayout, from->channels);
            av_channel_layout_default(&outLayout, to->channels);
            if (!swr_.open(outLayout, sampleFormatOf(to->bitsPerSample), static_cast<int>(to->samplesPerSec),
                           inLayout, sampleFormatOf(from->bitsPerSample), static_cast<int>(from->samplesPerSec)))
                return S_OK;
            // Only this first sample's time is used. From here on the output's times are counted
            // from the frames produced, since the resampler may hold frames back and its output
            // doesn't line up with the input buffers.
            next_ = timed ? begin : 0;
        }
        // An upper bound that includes frames still held in the resampler from earlier calls, so
        // it can exceed what this input alone would yield.
        int room = swr_get_out_samples(swr_.get(), frames);
        buffer_.resize(static_cast<size_t>(room) * to->blockAlign);
        // One plane is enough, as the formats from sampleFormatOf are all interleaved.
        uint8_t* out[1] = {buffer_.data()};
        const uint8_t* src[1] = {data};
        int got = swr_convert(swr_.get(), out, room, src, frames);
        // Zero means the resampler kept the input for later, a negative value that it failed.
        // Either way nothing goes out and next_ stays put.
        if (got <= 0)
            return S_OK;
        RefTime outBegin = next_;
        // Frames to 100-ns units: 480 frames at 48000 Hz add 480 * 10,000,000 / 48000 = 100,000
        // units, or 10 ms. The old next_ is the buffer's begin, the new one its end.
        next_ += static_cast<RefTime>(got) * mg::kUnitsPerSecond / to->samplesPerSec;
        return deliverOutput(buffer_.data(), got * to->blockAlign, outBegin, next_, true);
    }
    void flush() override {
        swr_.close();  // a new stream time starts after a flush
    }

private:
    Config config_;
    MediaType wanted_;
    bool haveWanted_ = false;
    Resampler swr_;
    // Where the next converted buffer begins, in stream time. It has meaning only while swr_ is
    // open, and is set afresh each time that opens.
    RefTime next_ = 0;
    std::vector<uint8_t> buffer_;
};

// Hands every buffer to its callback and passes it on; with its output
// unconnected it ends the chain itself.
class SampleGrabber final : public mg::TransformFilter, public ISampleGrabber {
public:
    SampleGrabber() : TransformFilter(classIdOf(SystemFilter::SampleGrabber), "Input", "Output") {}

    // Both bases bring in IUnknown's methods. These three overrides serve both, so a reference
    // taken through ISampleGrabber counts on the same filter.
    HRESULT QueryInterface(const Guid& iid, void** out) override {
        return TransformFilter::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return TransformFilter::AddRef(); }
    uint32_t Release() override { return TransformFilter::Release(); }

    HRESULT SetOneShot(bool oneShot) override {
        oneShot_ = oneShot;
        return S_OK;
    }
    // Only checkInputType reads this type, so it has to be set before the input connects; a
    // connection already made isn't tested again here.
    HRESULT SetMediaType(const MediaType& type) override {
        accept_ = type;
        return S_OK;
    }
    HRESULT GetConnectedMediaType(MediaType* type) override {
        if (!type)
            return E_POINTER;
        if (!in_.isConnected())
            return mg::VFW_E_NOT_CONNECTED;
        *type = inputType();
        return S_OK;
    }
    HRESULT SetBufferSamples(bool buffer) override {
        buffer_ = buffer;
        return S_OK;
    }
    // Any `which` other than 1 selects SampleCB. No reference is taken, so the callback must
    // outlive its use here; null switches the calls off while samples still pass through.
    HRESULT SetCallback(ISampleGrabberCB* callback, int which) override {
        callback_ = callback;
        which_ = which;
        return S_OK;
    }

protected:
    HRESULT queryOther(const Guid& iid, void** out) override {
        if (iid != IID_ISampleGrabber)
            return mg::E_NOINTERFACE;
        *out = static_cast<ISampleGrabber*>(this);
        AddRef();
        return S_OK;
    }
    // Each field is tested by itself, and a null one is skipped: with only the major type set to
    // video, every video subtype and format gets in.
    HRESULT checkInputType(const MediaType& mt) override {
        if (accept_.majortype != mg::GUID_NULL && accept_.majortype != mt.majortype)
            return S_FALSE;
        if (accept_.subtype != mg::GUID_NULL && accept_.subtype != mt.subtype)
            return S_FALSE;
        if (accept_.formattype != mg::GUID_NULL && accept_.formattype != mt.formattype)
            return S_FALSE;
        return S_OK;
    }
    HRESULT getOutputType(int position, MediaType* mt) override {
        if (position > 0)
            return mg::VFW_S_NO_MORE_ITEMS;
        *mt = inputType();
        return S_OK;
    }
    HRESULT checkOutputType(const MediaType& in, const MediaType& out) override {
        return out.majortype == in.majortype && out.subtype == in.subtype ? S_OK : S_FALSE;
    }
    HRESULT transform(mg::IMediaSample* sample) override {
        // In one-shot mode the samples after the first are neither shown to the callback nor
        // passed on, until a flush clears shot_. S_OK keeps the source sending.
        if (oneShot_ && shot_)
            return S_OK;
        shot_ = true;
        // Loaded once, so that the null test and the call see the same pointer even if SetCallback
        // runs in between.
        ISampleGrabberCB* cb = callback_.load();
        RefTime begin = 0;
        sample->GetTime(&begin, nullptr);
        if (cb) {
            if (which_ == 1) {
                uint8_t* data = nullptr;
                sample->GetPointer(&data);
                // Callbacks get the start time in seconds: 15,000,000 units become 1.5.
                cb->BufferCB(static_cast<double>(begin) / mg::kUnitsPerSecond, data,
                             sample->GetActualDataLength());
            } else {
                cb->SampleCB(static_cast<double>(begin) / mg::kUnitsPerSecond, sample);
            }
        }
        // The callback has already returned when the same sample goes on, so a slow callback holds
        // up the stream, and changes it makes to the data are seen downstream.
        mg::IPin* next = out_.peer();
        return next ? next->Receive(sample) : S_OK;
    }
    // With no filter behind it the grabber is the end of its chain, so it must report completion
    // itself. When connected, that is left to the filters downstream.
    void drain() override {
        if (!out_.isConnected())
            notifyEvent(mg::EC_COMPLETE, S_OK);
    }
    void flush() override { shot_ = false; }

private:
    MediaType accept_;
    std::atomic<ISampleGrabberCB*> callback_{nullptr};
    int which_ = 0;
    bool oneShot_ = false;
    bool shot_ = false;
    bool buffer_ = false;
};

// Two audio inputs of one format; the selected one goes out.
class AudioSwitch final : public mg::BaseFilter, public IAudioSwitch {
public:
    AudioSwitch()
        : BaseFilter(classIdOf(SystemFilter::AudioSwitch)),
          in1_(this, "Input 1", 0),
          in2_(this, "Input 2", 1),
          out_(this) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override { return BaseFilter::QueryInterface(iid, out); }
    uint32_t AddRef() override { return BaseFilter::AddRef(); }
    uint32_t Release() override { return BaseFilter::Release(); }

    HRESULT SelectStream(int32_t second) override {
        selected_ = second ? 1 : 0;
        return S_OK;
    }
    HRESULT GetSelectedStream(int32_t* second) override {
        if (!second)
            return E_POINTER;
        *second = selected_;
        return S_OK;
    }
    HRESULT GetTrackMode(uint16_t* mode) override {
        if (!mode)
            return E_POINTER;
        *mode = mode_;
        return S_OK;
    }
    HRESULT SetTrackMode(uint16_t mode) override {
        if (mode > 2)
            return mg::E_INVALIDARG;
        mode_ = mode;
        return S_OK;
    }

protected:
    class In final : public mg::BaseInputPin {
    public:
        In(AudioSwitch* s, const char* name, int index) : BaseInputPin(s, name), owner_(s), index_(index) {}
        // flushing_ belongs to the pin, so each input is turned away by its own flush and not by
        // the other's.
        HRESULT Receive(mg::IMediaSample* sample) override { return owner_->receive(index_, sample, flushing_); }
        // The end of the unselected stream is swallowed; passed on, it would end the output while
        // the selected stream still plays.
        HRESULT EndOfStream() override { return owner_->selected(index_) ? owner_->out_.forwardEos() : S_OK; }
        HRESULT BeginFlush() override {
            // The pin's own flush state changes whether or not it is selected; only the forwarding
            // depends on the selection.
            BaseInputPin::BeginFlush();
            return owner_->selected(index_) ? owner_->out_.forwardFlush(true) : S_OK;
        }
        HRESULT EndFlush() override {
            BaseInputPin::EndFlush();
            return owner_->selected(index_) ? owner_->out_.forwardFlush(false) : S_OK;
        }
        HRESULT NewSegment(RefTime start, RefTime stop, double rate) override {
            BasePin::NewSegment(start, stop, rate);
            return owner_->selected(index_) && owner_->out_.peer()
                       ? owner_->out_.peer()->NewSegment(start, stop, rate)
                       : S_OK;
        }

    protected:
        HRESULT checkMediaType(const MediaType& mt) override { return owner_->checkInput(index_, mt); }

    private:
        AudioSwitch* owner_;
        int index_;
    };
    class Out final : public mg::BasePin {
    public:
        explicit Out(AudioSwitch* s) : BasePin(s, "Output", mg::PinDirection::Output), owner_(s) {}
        HRESULT forwardEos() { return peer() ? peer()->EndOfStream() : S_OK; }
        HRESULT forwardFlush(bool begin) {
            if (!peer())
                return S_OK;
            return begin ? peer()->BeginFlush() : peer()->EndFlush();
        }

    protected:
        // The output must carry exactly the input's format, down to the format bytes, because the
        // switch never converts.
        HRESULT checkMediaType(const MediaType& mt) override {
            const MediaType* in = owner_->inputFormat();
            return in && mt.majortype == in->majortype && mt.subtype == in->subtype && mt.format == in->format
                       ? S_OK
                       : S_FALSE;
        }
        HRESULT getMediaType(int position, MediaType* mt) override {
            const MediaType* in = owner_->inputFormat();
            if (position > 0 || !in)
                return mg::VFW_S_NO_MORE_ITEMS;
            *mt = *in;
            return S_OK;
        }

    private:
        AudioSwitch* owner_;
    };

    int pinCount() override { return 3; }
    mg::BasePin* pin(int index) override {
        return index == 0   ? static_cast<mg::BasePin*>(&in1_)
               : index == 1 ? static_cast<mg::BasePin*>(&in2_)
                            : &out_;
    }
    HRESULT queryOther(const Guid& iid, void** out) override {
        if (iid != IID_IAudioSwitch)
            return mg::E_NOINTERFACE;
        *out = static_cast<IAudioSwitch*>(this);
        AddRef();
        return S_OK;
    }

    bool selected(int index) const { return selected_.load() == index; }
    // Either connected input will do as the model, since checkInput makes both agree. Null means
    // that neither is connected, and the output then offers and accepts nothing.
    const MediaType* inputFormat() const {
        if (in1_.isConnected())
            return &in1_.mediaType();
        return in2_.isConnected() ? &in2_.mediaType() : nullptr;
    }
    // The first input to connect may bring any supported PCM; the second must match its format
    // block byte for byte. So switching streams never changes the output's format.
    HRESULT checkInput(int index, const MediaType& mt) {
        if (!isPcm(mt))
            return S_FALSE;
        const mg::BasePin& other = index == 0 ? static_cast<const mg::BasePin&>(in2_) : in1_;
        return !other.isConnected() || other.mediaType().format == mt.format ? S_OK : S_FALSE;
    }
    HRESULT receive(int index, mg::IMediaSample* sample, bool flushing) {
        // Stopped or flushing, the switch turns both streams away, so that
        // their source ends its run; running, the other stream goes nowhere.
        if (flushing || state_ == mg::FilterState::Stopped)
            return S_FALSE;
        if (!selected(index))
            return S_OK;
        mg::IPin* next = out_.peer();
        if (!next)
            return S_OK;
        const auto* wf = out_.mediaType().formatAs<mg::WaveFormatEx>();
        const uint16_t mode = mode_.load();
        // Track modes work on 16-bit stereo alone. In any other format the sample goes through
        // untouched, whatever the mode.
        if (mode == 0 || !wf || wf->channels != 2 || wf->bitsPerSample != 16)
            return next->Receive(sample);
        // One channel on both: 1 the first, 2 the second.
        std::lock_guard<std::mutex> g(trackLock_);
        uint8_t* data = nullptr;
        sample->GetPointer(&data);
        const int32_t bytes = sample->GetActualDataLength();
        if (!spare_)
            spare_ = mg::MediaSample::create(bytes);
        spare_->resize(bytes);
        auto* dst = reinterpret_cast<int16_t*>(spare_->data());
        const auto* src = reinterpret_cast<const int16_t*>(data);
        const int pick = mode == 1 ? 0 : 1;
        // Copies the picked channel over both. With mode 2, pick is 1 and the samples 10, 20, 30,
        // 40 become 20, 20, 40, 40. The bound stops before a half pair at the end.
        for (int32_t i = 0; i + 1 < bytes / 2; i += 2)
            dst[i] = dst[i + 1] = src[i + pick];
        RefTime begin = 0, end = 0;
        if (sample->GetTime(&begin, &end) == S_OK)
            spare_->SetTime(&begin, &end);
        spare_->SetSyncPoint(true);
        // trackLock_ is still held during this call, so the other input's thread can't refill
        // spare_ while the next filter is receiving it.
        return next->Receive(spare_.get());
    }

private:
    In in1_, in2_;
    Out out_;
    // Atomic, as the selection may change while the streaming threads test it; a change takes
    // effect with the next sample.
    std::atomic<int32_t> selected_{0};
    std::atomic<uint16_t> mode_{0};
    std::mutex trackLock_;
    ComPtr<mg::MediaSample> spare_;
};

}  // namespace

// As in the other create functions, the reference added here passes to the caller, who has to
// release it.
HRESULT createColourConverter(mg::IBaseFilter** out) {
    *out = new ColourConverter;
    (*out)->AddRef();
    return S_OK;
}

HRESULT createAcmWrapper(mg::IBaseFilter** out) {
    *out = new AcmWrapper;
    (*out)->AddRef();
    return S_OK;
}

HRESULT createSampleGrabber(mg::IBaseFilter** out) {
    *out = static_cast<mg::BaseFilter*>(new SampleGrabber);
    (*out)->AddRef();
    return S_OK;
}

HRESULT createAudioSwitch(mg::IBaseFilter** out) {
    *out = static_cast<mg::BaseFilter*>(new AudioSwitch);
    (*out)->AddRef();
    return S_OK;
}

// ---- the table of known classes

const std::vector<FilterClass>& systemFilters() {
    // Built on first use from the .def list. createSystemFilter expands the same list into its
    // switch, so a new entry there also needs a create function named after its id.
    static const std::vector<FilterClass> table = {
#define SYSTEM_FILTER(id, clsid, name, merit) {SystemFilter::id, mg::guid(clsid), name, merit},
#include "engine/SystemFilters.def"
#undef SYSTEM_FILTER
    };
    return table;
}

// The filters' constructors get their class ids here, which keeps the .def list the one place that
// holds them. An id without an entry gives GUID_NULL.
Guid classIdOf(SystemFilter id) {
    for (const FilterClass& c : systemFilters())
        if (c.id == id)
            return c.clsid;
    return mg::GUID_NULL;
}

// The out pointer is cleared before the search, so an unknown class id leaves it null along with
// the error. On a match the create function's own result is returned.
HRESULT createSystemFilter(const Guid& clsid, mg::IBaseFilter** filter) {
    if (!filter)
        return E_POINTER;
    *filter = nullptr;
    for (const FilterClass& c : systemFilters()) {
        if (c.clsid != clsid)
            continue;
        switch (c.id) {
#define SYSTEM_FILTER(id, clsid, name, merit) \
    case SystemFilter::id: \
        return create##id(filter);
#include "engine/SystemFilters.def"
#undef SYSTEM_FILTER
        }
    }
    return mg::CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace player
