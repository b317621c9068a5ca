// The renderers give way to the player's own filters: the sample grabbers
// (with the ACM wrapper for audio), the null renderer for video, and the
// audio output device chosen by name.
#include "FilterMgr.h"

#include "PlayerLog.h"

#include <cstring>

namespace player {

using mg::ComPtr;
using mg::PinDirection;
using mg::S_OK;

namespace {

bool carries(const mg::MediaType& mt, PinMedia media) {
    switch (media) {
        case PinMedia::Any: return true;
        case PinMedia::Video: return isVideoMajor(mt.majortype);
        case PinMedia::Audio: return isAudioMajor(mt.majortype);
    }
    return false;
}

// Looks at 16 types at most, so a pin whose list does not end cannot hold the loop.
bool offers(mg::IPin* pin, PinMedia media) {
    constexpr int kMaxTypes = 16;
    mg::MediaType mt;
    for (int i = 0; i < kMaxTypes && pin->GetMediaType(i, &mt) == S_OK; ++i)
        if (carries(mt, media))
            return true;
    return false;
}

// Each end keeps its own record of the connection, so both must be told. The peer is fetched
// first, because the pin cannot name it once it is disconnected.
void disconnectBoth(mg::IPin* pin) {
    ComPtr<mg::IPin> peer;
    if (pin->ConnectedTo(peer.put()) == S_OK)
        peer->Disconnect();
    pin->Disconnect();
}

}  // namespace

// Finds the first pin with the given direction, state and media. A connected pin is judged by the
// type agreed on for the connection, a free one by the types it offers; a free pin that offers
// none therefore matches Any but neither Video nor Audio.
bool CFilterMgr::GetPin(mg::IPin** out, PinDirection direction, bool connected, PinMedia media,
                        mg::IBaseFilter* filter) {
    if (!out || !filter)
        return false;
    ComPtr<mg::IPin> p;
    for (int i = 0;; ++i) {
        HRESULT hr = filter->GetPin(i, p.put());
        if (hr != S_OK) {
            // A success code other than S_OK is the normal end of the pins and is not logged.
            if (mg::failed(hr))
                PLAYER_LOG(LOG_WARNING,
                           "Play.dll CFilterMgr::GetPin m_pBaseFilter->EnumPins failed.ErrorCode:[%x]",
                           static_cast<unsigned>(hr));
            return false;
        }
        PinDirection d;
        p->QueryDirection(&d);
        if (d != direction)
            continue;
        ComPtr<mg::IPin> peer;
        const bool isConnected = p->ConnectedTo(peer.put()) == S_OK;
        if (isConnected != connected)
            continue;
        bool fits = media == PinMedia::Any;
        if (!fits && isConnected) {
            mg::MediaType mt;
            fits = p->ConnectionMediaType(&mt) == S_OK && carries(mt, media);
        } else if (!fits) {
            fits = offers(p.get(), media);
        }
        if (fits) {
            *out = p.detach();
            return true;
        }
    }
}

// A null entry gives false, so the result of FindFilterByType can be passed in directly.
bool CFilterMgr::GetFilterPin(mg::IPin** out, PinDirection direction, bool connected, PinMedia media, CFilter* f) {
    return f && GetPin(out, direction, connected, media, f->filter.get());
}

// Knows a renderer by its shape and not its name: an audio input in the asked state and no audio
// output, connected or free. The state matters to the callers: BreakAudioRender looks for the
// connected one, and ConnectBreakAudio looks for it again as free after the break.
bool CFilterMgr::GetAudioRender(mg::IBaseFilter** out, bool connected) {
    ComPtr<mg::IBaseFilter> f;
    for (int i = 0; graph_ && graph_->EnumFilter(i, f.put()) == S_OK; ++i) {
        ComPtr<mg::IPin> in, outConnected, outFree;
        if (!GetPin(in.put(), PinDirection::Input, connected, PinMedia::Audio, f.get()))
            continue;
        if (GetPin(outConnected.put(), PinDirection::Output, true, PinMedia::Audio, f.get()) ||
            GetPin(outFree.put(), PinDirection::Output, false, PinMedia::Audio, f.get()))
            continue;
        *out = f.detach();
        return true;
    }
    return false;
}

// Goes by name alone: both words must occur, in either order and in this case. The player's own
// null renderer matches as well, which BreakVideoRender has to allow for.
bool CFilterMgr::GetVideoRender(mg::IBaseFilter** out) {
    ComPtr<mg::IBaseFilter> f;
    for (int i = 0; graph_ && graph_->EnumFilter(i, f.put()) == S_OK; ++i) {
        const std::string name = graph_->nameOf(f.get());
        if (name.find("Video") != std::string::npos && name.find("Render") != std::string::npos) {
            *out = f.detach();
            return true;
        }
    }
    return false;
}

// The filter wanted is the one that was just cut off from its renderer: still fed with audio, but
// with nowhere to send it. The wrapper and the grabber added shortly before are passed over
// because their inputs are not connected yet.
bool CFilterMgr::GetBreakAudioDecoderOutputPin(mg::IPin** out) {
    ComPtr<mg::IBaseFilter> f;
    for (int i = 0; graph_ && graph_->EnumFilter(i, f.put()) == S_OK; ++i) {
        ComPtr<mg::IPin> in;
        if (GetPin(in.put(), PinDirection::Input, true, PinMedia::Audio, f.get()) &&
            GetPin(out, PinDirection::Output, false, PinMedia::Audio, f.get()))
            return true;
    }
    return false;
}

// The input side is not examined here, so when several filters have a free video output the
// graph's order decides.
bool CFilterMgr::GetBreakVideoDecoderOutputPin(mg::IPin** out) {
    ComPtr<mg::IBaseFilter> f;
    for (int i = 0; graph_ && graph_->EnumFilter(i, f.put()) == S_OK; ++i)
        if (GetPin(out, PinDirection::Output, false, PinMedia::Video, f.get()))
            return true;
    return false;
}

bool CFilterMgr::ConnectBreakFilter() {
    if (media_.kind == MediaKind::Audio)
        return ConnectBreakAudio();
    // Both are run before the results are combined; joining the calls with || would skip the audio
    // whenever the video succeeded. One of the two is enough, as a file may lack the other stream.
    bool video = ConnectBreakVideo();
    bool audio = ConnectBreakAudio();
    return video || audio;
}

bool CFilterMgr::BreakAudioRender() {
    ComPtr<mg::IBaseFilter> renderer;
    if (!GetAudioRender(renderer.put(), true)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::BreakAudioRender  GetAudioRender failed.");
        return false;
    }
    ComPtr<mg::IPin> in;
    if (!GetPin(in.put(), PinDirection::Input, true, PinMedia::Audio, renderer.get())) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::BreakAudioRender  pFilter.GetPin failed.");
        return false;
    }
    ComPtr<mg::IPin> out;
    // Fetched before the input lets go, since the peer is unknown afterwards. The renderer itself
    // stays in the graph, to be joined again behind the grabber.
    in->ConnectedTo(out.put());
    bool ok = in->Disconnect() == S_OK;
    // `ok` stands last so that the output is disconnected even when the input reported an error.
    ok = (out && out->Disconnect() == S_OK) && ok;
    return ok;
}

bool CFilterMgr::BreakVideoRender() {
    ComPtr<mg::IBaseFilter> renderer;
    if (!GetVideoRender(renderer.put()))
        return false;
    CFilter* nullEntry = FindFilterByType(FT_VIDEO_NULL_RENDERER);
    // The player's own null renderer is just unplugged and stays for ConnectBreakVideo to use
    // again. Another video renderer is taken out of the graph altogether, and with it goes its
    // window output.
    if (nullEntry && nullEntry->filter.get() == renderer.get()) {
        ComPtr<mg::IPin> in;
        if (GetPin(in.put(), PinDirection::Input, true, PinMedia::Video, renderer.get()))
            disconnectBoth(in.get());
        return true;
    }
    return graph_->RemoveFilter(renderer.get()) == S_OK;
}

// Builds decoder, grabber, null renderer in place of the video renderer. The break must come
// first, because the decoder's output is found by being free.
bool CFilterMgr::ConnectBreakVideo() {
    if (!BreakVideoRender() ||
        !addOwn(kVideoGrabberName, classIdOf(SystemFilter::SampleGrabber), FT_VIDEO_SAMPLE_GRABBER)) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::ConnectBreakVideo  BreakVideoRender failed.");
        return false;
    }
    ComPtr<mg::IPin> decoderOut;
    if (!GetBreakVideoDecoderOutputPin(decoderOut.put())) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::ConnectBreakVideo  GetBreakVideoDecoderOutputPin failed.");
        return false;
    }
    CFilter* grabber = FindFilterByType(FT_VIDEO_SAMPLE_GRABBER);
    ComPtr<mg::IPin> grabIn, grabOut, nullIn;
    // The pin results are not checked here; a pin that was not found stays null, and connect then
    // refuses it.
    grabber->GetUnConnectedPin(PinDirection::Input, grabIn.put());
    grabber->GetUnConnectedPin(PinDirection::Output, grabOut.put());
    CFilter* nullRenderer = FindFilterByType(FT_VIDEO_NULL_RENDERER);
    if (!nullRenderer &&
        addOwn(kVideoNullRendererName, classIdOf(SystemFilter::NullRenderer), FT_VIDEO_NULL_RENDERER))
        nullRenderer = FindFilterByType(FT_VIDEO_NULL_RENDERER);
    if (nullRenderer)
        nullRenderer->GetUnConnectedPin(PinDirection::Input, nullIn.put());
    // Must precede the connections: it sets the type the grabber accepts, and that is settled when
    // its input is connected.
    if (!SetVideoSample(grabber)) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::ConnectBreakVideo  SetVideoSample failed.");
        return false;
    }
    bool chain = connect(decoderOut.get(), grabIn.get());
    if (!chain) {
        // When the decoder will not connect to the grabber directly, the FT_VIDEO_DECODER entry is
        // tried between them. It qualifies only with a free input and a free output, so one that
        // is already part of the running chain is left alone.
        CFilter* converter = FindFilterByType(FT_VIDEO_DECODER);
        ComPtr<mg::IPin> convIn, convOut;
        if (converter && converter->GetUnConnectedPin(PinDirection::Input, convIn.put()) &&
            converter->GetUnConnectedPin(PinDirection::Output, convOut.put()))
            chain = connect(decoderOut.get(), convIn.get()) && connect(convOut.get(), grabIn.get());
    }
    // Tried even if the chain failed. Without a null renderer nullIn is null and the result is
    // false.
    bool tail = connect(grabOut.get(), nullIn.get());
    return chain && tail;
}

// Puts the player's filters between the audio decoder and its renderer. The fullest chain, for an
// audio file, is decoder, ACM wrapper, vocal filter, grabber, renderer; when a link is refused,
// the wrapper or the vocal filter is left out. For other kinds the vocal filter is not used.
bool CFilterMgr::ConnectBreakAudio() {
    PLAYER_LOG(LOG_INFO, "Play.dll CFilterMgr::ConnectBreakAudio Begin.");
    if (!BreakAudioRender()) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::ConnectBreakAudio BreakAudioRender failed.");
        return false;
    }
    if (!addOwn(kAcmWrapperName, classIdOf(SystemFilter::AcmWrapper), FT_AUDIO_ACM_WRAPPER)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::ConnectBreakAudio Load CLSID_ACMWrapper failed.");
        return false;
    }
    if (!addOwn(kAudioGrabberName, classIdOf(SystemFilter::SampleGrabber), FT_AUDIO_SAMPLE_GRABBER)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::ConnectBreakAudio Load CLSID_SampleGrabber failed.");
        return false;
    }
    const bool audioFile = media_.kind == MediaKind::Audio;
    // Losing the vocal filter costs just a warning: `vocal` is then null below and the chain is
    // built without it.
    if (audioFile &&
        !addOwn(kVocalTransName, CLSID_VocalTrans, FT_VOCAL_TRANS, codecFolder() + "/" + kVocalTransFile))
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::ConnectBreakAudio Load FT_VOCAL_TRANS failed.");
    ComPtr<mg::IPin> decoderOut;
    if (!GetBreakAudioDecoderOutputPin(decoderOut.put())) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::ConnectBreakAudio GetBreakAudioDecoderOutputPin failed.");
        return false;
    }
    ComPtr<mg::IBaseFilter> renderer;
    // Asked for as not connected, because BreakAudioRender has just unplugged it.
    if (!GetAudioRender(renderer.put(), false)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::ConnectBreakAudio GetAudioRender failed.");
        return false;
    }
    ComPtr<mg::IPin> renderIn;
    if (!GetPin(renderIn.put(), PinDirection::Input, false, PinMedia::Audio, renderer.get())) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::ConnectBreakAudio Get AudioRender Pin failed.");
        return false;
    }
    CFilter* vocal = audioFile ? FindFilterByType(FT_VOCAL_TRANS) : nullptr;
    ComPtr<mg::IPin> vocalIn, vocalOut;
    if (vocal && (!vocal->GetUnConnectedPin(PinDirection::Input, vocalIn.put()) ||
                  !vocal->GetUnConnectedPin(PinDirection::Output, vocalOut.put())))
        return false;
    CFilter* acm = FindFilterByType(FT_AUDIO_ACM_WRAPPER);
    CFilter* grabber = FindFilterByType(FT_AUDIO_SAMPLE_GRABBER);
    ComPtr<mg::IPin> acmIn, acmOut, grabIn, grabOut;
    // Both entries exist, as the two addOwn calls above succeeded. All four pins are collected
    // before anything is linked, so a missing one ends the call with no new connection made.
    if (!acm->GetUnConnectedPin(PinDirection::Input, acmIn.put()) ||
        !acm->GetUnConnectedPin(PinDirection::Output, acmOut.put()) ||
        !grabber->GetUnConnectedPin(PinDirection::Input, grabIn.put()) ||
        !grabber->GetUnConnectedPin(PinDirection::Output, grabOut.put()))
        return false;
    // The callback is in place before data can flow. Its result does not stop the chain from being
    // built.
    SetAudioSample(grabber);

    bool chain = false;
    if (audioFile) {
        if (connect(decoderOut.get(), acmIn.get())) {
            // Has to stand between the two links: it reads the type agreed on at the wrapper's
            // input, and it sets the output format before the output is connected.
            SetACMWrapperFilter(acm);
            if (vocal && connect(acmOut.get(), vocalIn.get()) && connect(vocalOut.get(), grabIn.get())) {
                GetVocalTransform(vocal);
                chain = true;
            } else {
                // The wrapper may have been joined to the vocal filter before the next link
                // failed. Its output must be freed again, or the direct link to the grabber would
                // find it taken.
                if (vocal)
                    disconnectBoth(vocalIn.get());
                chain = connect(acmOut.get(), grabIn.get());
            }
        } else if (vocal && connect(decoderOut.get(), vocalIn.get()) && connect(vocalOut.get(), grabIn.get())) {
            GetVocalTransform(vocal);
            chain = true;
        } else {
            // As above, but here it is the decoder's output that may still be held by the vocal
            // filter.
            if (vocal)
                disconnectBoth(vocalIn.get());
            chain = connect(decoderOut.get(), grabIn.get());
        }
    } else {
        // The wanted format is not applied on this path; the wrapper and the grabber agree on a
        // type by themselves.
        chain = connect(decoderOut.get(), acmIn.get()) ? connect(acmOut.get(), grabIn.get())
                                                       : connect(decoderOut.get(), grabIn.get());
    }
    bool tail = connect(grabOut.get(), renderIn.get());
    PLAYER_LOG(LOG_INFO, "Play.dll CFilterMgr::ConnectBreakAudio End.");
    return chain && tail;
}

bool CFilterMgr::SetVideoSample(CFilter* grabber) {
    auto sg = grabber ? grabber->filter.as<ISampleGrabber>(IID_ISampleGrabber) : ComPtr<ISampleGrabber>();
    if (!sg)
        return false;
    mg::MediaType mt;
    // Asks for RGB24 frames, so the callback does not have to deal with the decoder's own pixel
    // format.
    mt.majortype = mg::MEDIATYPE_Video;
    mt.subtype = mg::MEDIASUBTYPE_RGB24;
    mt.formattype = mg::FORMAT_VideoInfo;
    bool ok = sg->SetMediaType(mt) == S_OK;
    // The pair is bound before the callback is registered, so that the grabber's first call
    // already finds its receiver.
    videoSample_.bind(videoPair_);
    // In these lines the call stands before `ok`, so every setting is applied even after one has
    // failed.
    ok = sg->SetOneShot(false) == S_OK && ok;
    ok = sg->SetBufferSamples(true) == S_OK && ok;
    // The 1 selects BufferCB; with 0 the grabber would call SampleCB, which does nothing here.
    ok = sg->SetCallback(&videoSample_, 1) == S_OK && ok;
    // Both flags are cleared, whichever grabber is being set up, so this ends a silence that
    // SilenceSamples began for the two together.
    videoSample_.setStopped(false);
    audioSample_.setStopped(false);
    return ok;
}

bool CFilterMgr::SetAudioSample(CFilter* grabber) {
    auto sg = grabber ? grabber->filter.as<ISampleGrabber>(IID_ISampleGrabber) : ComPtr<ISampleGrabber>();
    if (!sg)
        return false;
    // Unlike the video case no media type is set: the audio grabber takes what the filter before
    // it delivers.
    audioSample_.bind(audioPair_);
    bool ok = sg->SetOneShot(false) == S_OK;
    ok = sg->SetBufferSamples(true) == S_OK && ok;
    ok = sg->SetCallback(&audioSample_, 1) == S_OK && ok;
    videoSample_.setStopped(false);
    audioSample_.setStopped(false);
    return ok;
}

// Sets the flags and nothing more. The grabbers stay connected and keep calling; SetVideoSample or
// SetAudioSample lets the buffers through again.
void CFilterMgr::SilenceSamples() {
    videoSample_.setStopped(true);
    audioSample_.setStopped(true);
}

// Gives the wrapper's output the format asked for through SetWantedFormat. The input must be
// connected already and the output still free.
bool CFilterMgr::SetACMWrapperFilter(CFilter* wrapper) {
    ComPtr<mg::IPin> in;
    if (!GetFilterPin(in.put(), PinDirection::Input, true, PinMedia::Audio, wrapper)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::SetACMWrapperFilter  pFilter->GetPin failed.");
        return false;
    }
    mg::MediaType mt;
    HRESULT hr = in->ConnectionMediaType(&mt);
    if (hr != S_OK) {
        PLAYER_LOG(LOG_ERROR,
                   "Play.dll CFilterMgr::SetACMWrapperFilter  pPinIn->ConnectionMediaType failed.ErrorCode:[%x]",
                   static_cast<unsigned>(hr));
        return false;
    }
    // The input's type serves as the template, and the start of its format block is overwritten
    // with wanted_. A shorter block is enlarged first so the copy fits; in a longer one the bytes
    // behind wanted_ stay as they were.
    if (mt.format.size() < sizeof wanted_)
        mt.format.resize(sizeof wanted_);
    std::memcpy(mt.format.data(), &wanted_, sizeof wanted_);
    ComPtr<mg::IPin> out;
    if (!wrapper->GetUnConnectedPin(PinDirection::Output, out.put())) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::SetACMWrapperFilter  pFilter->GetUnConnectedPin failed.");
        return false;
    }
    ComPtr<IAMStreamConfig> config;
    hr = out->QueryInterface(IID_IAMStreamConfig, config.putVoid());
    if (hr != S_OK) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::SetACMWrapperFilter  IAMStreamConfig failed.ErrorCode:[%x]",
                   static_cast<unsigned>(hr));
        return false;
    }
    return config->SetFormat(mt) == S_OK;
}

// False means that there are no devices at all. If no name fits or the renderer cannot be created,
// the result is still true and nothing is stored by a search without a match, so the caller has to
// test the filter too.
bool CFilterMgr::GetFilterByName(const std::string& wanted, mg::IBaseFilter** out) {
    const std::vector<AudioDevice> devices = audioDevices();
    if (devices.empty()) {
        PLAYER_LOG(LOG_WARNING,
                   "Play.dll CFilterMgr::GetFilterByName pSysDevEnum->CreateClassEnumerator failed.ErrorCode:[%x]",
                   static_cast<unsigned>(mg::S_FALSE));
        return false;
    }
    // An exact name first; else the first device the name begins with.
    const AudioDevice* pick = nullptr;
    for (const AudioDevice& d : devices)
        if (d.friendlyName == wanted) {
            pick = &d;
            break;
        }
    // With devices "Speakers" and "Speakers (USB)", the wanted name "Speakers (USB) 2" picks
    // "Speakers" if that comes first: the order decides, not the longer match. A wanted name
    // shorter than the device's does not match.
    for (const AudioDevice& d : devices)
        if (!pick && wanted.compare(0, d.friendlyName.size(), d.friendlyName) == 0)
            pick = &d;
    if (pick) {
        HRESULT hr = createAudioRenderer(*pick, out);
        if (hr != S_OK)
            PLAYER_LOG(LOG_WARNING,
                       "Play.dll CFilterMgr::GetFilterByName pMoniker->BindToObject failed.ErrorCode:[%x]",
                       static_cast<unsigned>(hr));
    }
    return true;
}

// Moves the sound to another device by replacing the renderer entry behind the grabber. Gives 0
// when done, and also when the list has no renderer entry to replace; 3 when the device or a pin
// is not available or the graph reports one of the rendering errors below; 4 for other connection
// failures.
int CFilterMgr::SpecifyAudioRender(const std::string& deviceName) {
    size_t index = 0;
    while (index < filters_.size() && filters_[index]->type != FT_AUDIO_RENDERER)
        ++index;
    if (index == filters_.size())
        return 0;
    ComPtr<mg::IPin> in;
    if (GetFilterPin(in.put(), PinDirection::Input, true, PinMedia::Audio, filters_[index].get()))
        disconnectBoth(in.get());
    // The old renderer goes before the new one is made. `index` means nothing from here on, and a
    // return before the new entry is added leaves the list without a renderer.
    RemoveFilterAt(index, true);
    ComPtr<mg::IBaseFilter> device;
    if (!GetFilterByName(deviceName, device.put())) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::SpecifyAudioRender GetFilterByName failed.");
        return 3;
    }
    if (!device) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::SpecifyAudioRender pBaseFilter == NULL failed.");
        return 3;
    }
    // Filled by hand and not through CreateFilter, because the object already exists. setGraph
    // supplies the graph reference that the entry's destructor will give back.
    auto entry = std::make_unique<CFilter>();
    entry->type = FT_AUDIO_RENDERER;
    entry->name = kAudioRenderName;
    entry->filter = device;
    entry->setGraph(graph_);
    AddFilter(std::move(entry));
    // The grabber may still be joined to a renderer that is not in the list. Its output must be
    // free before it can be found and linked below.
    for (auto& f : filters_) {
        ComPtr<mg::IPin> out;
        if (f->type == FT_AUDIO_SAMPLE_GRABBER &&
            GetFilterPin(out.put(), PinDirection::Output, true, PinMedia::Audio, f.get())) {
            disconnectBoth(out.get());
            break;
        }
    }
    ComPtr<mg::IPin> deviceIn, grabOut;
    if (!GetPin(deviceIn.put(), PinDirection::Input, false, PinMedia::Audio, device.get())) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::SpecifyAudioRender GetPin pPinIn failed.");
        return 3;
    }
    if (!GetFilterPin(grabOut.put(), PinDirection::Output, false, PinMedia::Audio,
                      FindFilterByType(FT_AUDIO_SAMPLE_GRABBER))) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::SpecifyAudioRender GetPin pPinOut failed.");
        return 3;
    }
    HRESULT hr = graph_->ConnectDirect(grabOut.get(), deviceIn.get(), nullptr);
    // Two of these are success codes by their names, so testing for failure alone would not catch
    // them.
    if (hr == mg::VFW_E_NO_AUDIO_HARDWARE || hr == mg::VFW_S_VIDEO_NOT_RENDERED ||
        hr == mg::VFW_S_AUDIO_NOT_RENDERED || hr == mg::VFW_E_CANNOT_RENDER) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::SpecifyAudioRender ConnectDirect failed.ErrorCode:[%x]",
                   static_cast<unsigned>(hr));
        return 3;
    }
    return hr == S_OK ? 0 : 4;
}

// Keeps the interface the vocal calls work through and sets its limits once; while it is held,
// further calls change nothing. ConnectBreakAudio calls this after the filter is linked in, so a
// vocal filter that was left out is never controlled.
bool CFilterMgr::GetVocalTransform(CFilter* vocal) {
    if (vocal_)
        return true;
    if (!vocal || vocal->filter->QueryInterface(IID_IVocalTransform, vocal_.putVoid()) != S_OK) {
        // Leaves vocal_ empty after a failed query, since the other methods take a non-null
        // pointer as proof of a working filter.
        vocal_.reset();
        return false;
    }
    // A 40 ms cross-fade, a 15 ms reserve, shifts of at most 8 semitones.
    constexpr int32_t kFadeMs = 40, kReserveMs = 15, kLimitSemitones = 8;
    vocal_->SetFadeMs(kFadeMs);
    vocal_->SetReserveMs(kReserveMs);
    vocal_->SetLimit(kLimitSemitones);
    return true;
}

// Without a vocal filter the flag stays as it is, so IsVocalTransEnable does not report an effect
// that was not switched on.
void CFilterMgr::EnableVocalTrans(bool enable) {
    if (!vocal_)
        return;
    vocal_->Enable(enable ? 1 : 0);
    vocalOn_ = enable;
}

bool CFilterMgr::SetVocalTransValue(float value) {
    // The value is stored after the filter has accepted it, so GetVocalTransValue returns the last
    // one in force or the initial 1.0.
    if (!vocal_ || mg::failed(vocal_->SetValue(value)))
        return false;
    vocalValue_ = value;
    return true;
}

// Reads the size from the format block of the grabber's connection, so it needs the video grabber
// to be present and connected. On false the two outputs are untouched.
bool CFilterMgr::GetVideoSize(int* width, int* height) {
    CFilter* grabber = FindFilterByType(FT_VIDEO_SAMPLE_GRABBER);
    auto sg = grabber ? grabber->filter.as<ISampleGrabber>(IID_ISampleGrabber) : ComPtr<ISampleGrabber>();
    mg::MediaType mt;
    if (!sg || sg->GetConnectedMediaType(&mt) != S_OK)
        return false;
    // Copies four bytes, as the block promises no alignment, and gives 0 for a field that does not
    // fit. In a block of 80 bytes offset 76 can be read, but offset 80 would need 84 and gives 0.
    auto at = [&](size_t offset) {
        int32_t v = 0;
        if (mt.format.size() >= offset + 4)
            std::memcpy(&v, mt.format.data() + offset, 4);
        return v;
    };
    constexpr size_t kWidth2 = 76, kHeight2 = 80, kWidth = 52, kHeight = 56;
    // The second pair is used only when both of its values are above zero. Otherwise the first
    // pair is handed on unchecked, so the result can be zero or negative although the function
    // returns true.
    if (at(kWidth2) > 0 && at(kHeight2) > 0) {
        *width = at(kWidth2);
        *height = at(kHeight2);
    } else {
        *width = at(kWidth);
        *height = at(kHeight);
    }
    return true;
}

}  // namespace player
