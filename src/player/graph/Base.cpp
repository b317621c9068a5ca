/*
 * Implements the base classes of a filter graph: samples and their pool, pins, filters, a source
 * thread, transform filters and renderers. An output pin connects to an input pin, the two agree
 * on a media type, and the output makes an allocator. Once its filter leaves the stopped state,
 * the source's worker takes a buffer, fills it and calls Receive() down the chain, and a renderer
 * blocks that call until it runs and the sample is due. Flushes and the end of stream pass along
 * the same pins. Connections change only while a filter is stopped, and a filter's pins share its
 * reference count.
 */
#include "mediagraph/Base.h"

#include <chrono>
#include <new>
#include <cstdio>

namespace mg {

bool parseGuid(const std::string& text, Guid* out) {
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    // 38 characters are two braces, 32 hex digits and four dashes. The npos test comes first,
    // since e - b means nothing for blank text.
    if (b == std::string::npos || e - b + 1 != 38)
        return false;
    const char* s = text.c_str() + b;
    if (s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
        return false;
    for (int i = 1; i < 37; ++i) {
        if (i == 9 || i == 14 || i == 19 || i == 24)
            continue;
        char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    char braced[39];
    std::memcpy(braced, s, 38);
    braced[38] = 0;
    *out = guid(braced);
    return true;
}

std::string formatGuid(const Guid& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.d1, g.d2, g.d3, g.d4[0],
                  g.d4[1], g.d4[2], g.d4[3], g.d4[4], g.d4[5], g.d4[6], g.d4[7]);
    return buf;
}

WaveFormatEx pcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
    WaveFormatEx wf;
    wf.formatTag = kWaveFormatPcm;
    wf.channels = channels;
    wf.samplesPerSec = rate;
    wf.bitsPerSample = bits;
    // For 2 channels of 16 bits: 4 bytes a block, and 176400 bytes a second at 44100.
    wf.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    wf.avgBytesPerSec = rate * wf.blockAlign;
    wf.extraSize = 0;
    return wf;
}

MediaType pcmMediaType(const WaveFormatEx& wf) {
    MediaType mt;
    mt.majortype = MEDIATYPE_Audio;
    mt.subtype = MEDIASUBTYPE_PCM;
    mt.fixedSizeSamples = true;
    mt.sampleSize = wf.blockAlign;
    mt.setFormat(FORMAT_WaveFormatEx, wf);
    return mt;
}

// ---- MediaSample

ComPtr<MediaSample> MediaSample::create(int32_t bytes) { return ComPtr<MediaSample>(new MediaSample(bytes)); }

HRESULT MediaSample::QueryInterface(const Guid& iid, void** out) {
    return queryMain(static_cast<IMediaSample*>(this), IID_IMediaSample, iid, out, [] { return E_NOINTERFACE; });
}

// At zero a pooled sample goes back to its allocator, which sets the count to 1 again when it
// hands the sample out. A sample without an owner deletes itself.
uint32_t MediaSample::Release() {
    uint32_t left = --refs_;
    if (left == 0) {
        if (owner_)
            owner_->giveBack(this);
        else
            delete this;
    }
    return left;
}

HRESULT MediaSample::GetPointer(uint8_t** buffer) {
    if (!buffer)
        return E_POINTER;
    *buffer = buffer_.data();
    return S_OK;
}

HRESULT MediaSample::SetActualDataLength(int32_t length) {
    if (length < 0 || static_cast<size_t>(length) > buffer_.size())
        return E_INVALIDARG;
    actual_ = length;
    return S_OK;
}

HRESULT MediaSample::GetTime(RefTime* start, RefTime* end) {
    if (!timeSet_)
        return VFW_E_SAMPLE_TIME_NOT_SET;
    if (start)
        *start = start_;
    // A sample with a start but no end gets the shortest span, one unit.
    if (end)
        *end = endSet_ ? end_ : start_ + 1;
    return S_OK;
}

HRESULT MediaSample::SetTime(const RefTime* start, const RefTime* end) {
    timeSet_ = start != nullptr;
    // An end without a start does not count: GetTime() then reports no time at all.
    endSet_ = start && end;
    start_ = start ? *start : 0;
    end_ = end ? *end : 0;
    return S_OK;
}

HRESULT MediaSample::SetSyncPoint(bool sync) {
    sync_ = sync;
    return S_OK;
}

HRESULT MediaSample::SetDiscontinuity(bool discontinuity) {
    discontinuity_ = discontinuity;
    return S_OK;
}

// The buffer grows when it must and is not shrunk, so actual_ may be less than its size. Growing
// can move the data, and pointers taken before are then no longer valid.
void MediaSample::resize(int32_t bytes) {
    if (static_cast<size_t>(bytes) > buffer_.size())
        buffer_.resize(static_cast<size_t>(bytes));
    actual_ = bytes;
}

void MediaSample::clearProperties() {
    timeSet_ = endSet_ = sync_ = discontinuity_ = false;
    actual_ = static_cast<int32_t>(buffer_.size());
}

// ---- MemAllocator

ComPtr<MemAllocator> MemAllocator::create() { return ComPtr<MemAllocator>(new MemAllocator); }

MemAllocator::MemAllocator() : SimpleObject(IID_IMemAllocator) {}

MemAllocator::~MemAllocator() {
    for (MediaSample* s : free_)
        delete s;
}

HRESULT MemAllocator::SetProperties(const AllocatorProperties& request, AllocatorProperties* actual) {
    if (!actual)
        return E_POINTER;
    std::lock_guard<std::mutex> g(m_);
    if (request.buffers <= 0 || request.bufferBytes <= 0)
        return E_INVALIDARG;
    // Samples still out have the old size, so the properties stay as they are until all have come
    // back.
    if (outstanding_ > 0)
        return VFW_E_WRONG_STATE;
    props_ = request;
    props_.align = request.align > 0 ? request.align : 1;
    for (MediaSample* s : free_)
        delete s;
    free_.clear();
    *actual = props_;
    return S_OK;
}

HRESULT MemAllocator::GetProperties(AllocatorProperties* props) {
    if (!props)
        return E_POINTER;
    std::lock_guard<std::mutex> g(m_);
    *props = props_;
    return S_OK;
}

HRESULT MemAllocator::Commit() {
    std::lock_guard<std::mutex> g(m_);
    if (props_.buffers <= 0)
        return VFW_E_SIZENOTSET;
    // Samples out since before a Decommit() count too: with 4 buffers and 1 still out, 3 free ones
    // are enough.
    while (static_cast<int>(free_.size()) + outstanding_ < props_.buffers) {
        auto* s = new MediaSample(props_.bufferBytes);
        s->owner_ = this;
        free_.push_back(s);
    }
    committed_ = true;
    return S_OK;
}

HRESULT MemAllocator::Decommit() {
    {
        std::lock_guard<std::mutex> g(m_);
        committed_ = false;
    }
    // Wakes the threads waiting in GetBuffer(), which then return VFW_E_NOT_COMMITTED. Samples
    // that are out stay valid and come back through giveBack().
    cv_.notify_all();
    return S_OK;
}

// Blocks while the pool is empty, which holds a source back to the pace of whoever keeps the
// samples. The sample comes with one reference.
HRESULT MemAllocator::GetBuffer(IMediaSample** sample) {
    if (!sample)
        return E_POINTER;
    *sample = nullptr;
    std::unique_lock<std::mutex> lk(m_);
    cv_.wait(lk, [this] { return !committed_ || !free_.empty(); });
    if (!committed_)
        return VFW_E_NOT_COMMITTED;
    MediaSample* s = free_.back();
    free_.pop_back();
    ++outstanding_;
    s->clearProperties();
    s->refs_ = 1;
    AddRef();  // the sample holds its allocator while out
    *sample = s;
    return S_OK;
}

void MemAllocator::giveBack(MediaSample* sample) {
    {
        std::lock_guard<std::mutex> g(m_);
        --outstanding_;
        // A sample that resize() made larger no longer has the pool's size and is deleted.
        if (sample->buffer_.size() == static_cast<size_t>(props_.bufferBytes) &&
            static_cast<int>(free_.size()) < props_.buffers)
            free_.push_back(sample);
        else
            delete sample;
    }
    cv_.notify_one();
    // Undoes the AddRef() of GetBuffer() and can delete the allocator, so it comes last, after the
    // lock on m_ is gone.
    Release();
}

// ---- BasePin

BasePin::BasePin(BaseFilter* filter, std::string name, PinDirection direction)
    : filter_(filter), name_(std::move(name)), direction_(direction) {}

HRESULT BasePin::QueryInterface(const Guid& iid, void** out) {
    return queryMain(static_cast<IPin*>(this), IID_IPin, iid, out, [&] { return queryOther(iid, out); });
}

// A pin is part of its filter and has no count of its own: a reference to a pin keeps the whole
// filter alive.
uint32_t BasePin::AddRef() { return filter_->AddRef(); }
uint32_t BasePin::Release() { return filter_->Release(); }

HRESULT BasePin::setMediaType(const MediaType& type) {
    mt_ = type;
    return S_OK;
}

namespace {

// A type with some fields left null matches every type that agrees on the rest.
bool matchesPartial(const MediaType& candidate, const MediaType& wanted) {
    return (wanted.majortype == GUID_NULL || wanted.majortype == candidate.majortype) &&
           (wanted.subtype == GUID_NULL || wanted.subtype == candidate.subtype) &&
           (wanted.formattype == GUID_NULL || wanted.formattype == candidate.formattype);
}

bool fullySpecified(const MediaType& t) {
    return t.majortype != GUID_NULL && t.subtype != GUID_NULL && t.formattype != GUID_NULL;
}

}  // namespace

// Sets up both ends or neither. This side stores the peer and the type first, then the receiver
// does the same in ReceiveConnection(), and completeConnect() runs last, when the receiver has
// accepted. A failure there disconnects the receiver, as it already holds the connection; when
// ReceiveConnection() fails, the receiver has cleaned up by itself.
HRESULT BasePin::tryConnect(IPin* receiver, const MediaType& type) {
    if (checkMediaType(type) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    connected_ = receiver;
    HRESULT hr = setMediaType(type);
    if (succeeded(hr))
        hr = receiver->ReceiveConnection(this, type);
    if (succeeded(hr)) {
        hr = completeConnect(receiver);
        if (failed(hr))
            receiver->Disconnect();
    }
    if (failed(hr)) {
        connected_.reset();
        mt_ = MediaType();
        // breakConnect() can come without a completed connection, and here after connected_ has
        // been reset, so an override must cope with both.
        breakConnect();
        return hr;
    }
    return S_OK;
}

HRESULT BasePin::Connect(IPin* receiver, const MediaType* type) {
    if (!receiver)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    if (direction_ != PinDirection::Output)
        return E_UNEXPECTED;
    if (connected_)
        return VFW_E_ALREADY_CONNECTED;
    if (filter_->state() != FilterState::Stopped)
        return VFW_E_NOT_STOPPED;
    if (type && fullySpecified(*type))
        return tryConnect(receiver, *type);
    const MediaType* partial = type && (type->majortype != GUID_NULL) ? type : nullptr;
    MediaType mt;
    // This pin's types are tried first, then the receiver's; tryConnect() has both pins check
    // each. A side's list ends at the first answer that is not S_OK, and VFW_S_NO_MORE_ITEMS,
    // though a success code, counts as such.
    for (int side = 0; side < 2; ++side) {
        IPin* offering = side == 0 ? static_cast<IPin*>(this) : receiver;
        for (int pos = 0; offering->GetMediaType(pos, &mt) == S_OK; ++pos) {
            if (partial && !matchesPartial(mt, *partial))
                continue;
            if (tryConnect(receiver, mt) == S_OK)
                return S_OK;
        }
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT BasePin::ReceiveConnection(IPin* connector, const MediaType& type) {
    if (!connector)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    if (direction_ != PinDirection::Input)
        return E_UNEXPECTED;
    if (connected_)
        return VFW_E_ALREADY_CONNECTED;
    if (filter_->state() != FilterState::Stopped)
        return VFW_E_NOT_STOPPED;
    if (checkMediaType(type) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    connected_ = connector;
    HRESULT hr = setMediaType(type);
    if (succeeded(hr))
        hr = completeConnect(connector);
    if (failed(hr)) {
        connected_.reset();
        mt_ = MediaType();
        breakConnect();
    }
    return hr;
}

// Ends this side only, so the peer needs a Disconnect() of its own. breakConnect() runs while
// connected_ and mt_ still describe the connection.
HRESULT BasePin::Disconnect() {
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    if (filter_->state() != FilterState::Stopped)
        return VFW_E_NOT_STOPPED;
    if (!connected_)
        return S_FALSE;
    breakConnect();
    connected_.reset();
    mt_ = MediaType();
    return S_OK;
}

HRESULT BasePin::ConnectedTo(IPin** pin) {
    if (!pin)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    *pin = connected_.get();
    if (!*pin)
        return VFW_E_NOT_CONNECTED;
    (*pin)->AddRef();
    return S_OK;
}

HRESULT BasePin::ConnectionMediaType(MediaType* type) {
    if (!type)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(filter_->filterLock());
    if (!connected_) {
        *type = MediaType();
        return VFW_E_NOT_CONNECTED;
    }
    *type = mt_;
    return S_OK;
}

HRESULT BasePin::QueryDirection(PinDirection* direction) {
    if (!direction)
        return E_POINTER;
    *direction = direction_;
    return S_OK;
}

HRESULT BasePin::QueryFilter(IBaseFilter** filter) {
    if (!filter)
        return E_POINTER;
    *filter = filter_;
    filter_->AddRef();
    return S_OK;
}

HRESULT BasePin::QueryName(std::string* name) {
    if (!name)
        return E_POINTER;
    *name = name_;
    return S_OK;
}

HRESULT BasePin::GetMediaType(int position, MediaType* type) {
    if (!type)
        return E_POINTER;
    if (position < 0)
        return E_INVALIDARG;
    return getMediaType(position, type);
}

HRESULT BasePin::QueryAccept(const MediaType& type) { return checkMediaType(type) == S_OK ? S_OK : S_FALSE; }

HRESULT BasePin::NewSegment(RefTime start, RefTime stop, double rate) {
    segmentStart_ = start;
    segmentStop_ = stop;
    segmentRate_ = rate;
    return S_OK;
}

// ---- BaseInputPin

HRESULT BaseInputPin::BeginFlush() {
    flushing_ = true;
    return S_OK;
}

HRESULT BaseInputPin::EndFlush() {
    flushing_ = false;
    return S_OK;
}

// ---- BaseOutputPin

HRESULT BaseOutputPin::decideBufferSize(IMemAllocator* allocator, AllocatorProperties* props) {
    AllocatorProperties request;
    request.buffers = 4;
    request.bufferBytes = 65536;
    return allocator->SetProperties(request, props);
}

HRESULT BaseOutputPin::completeConnect(IPin*) {
    // Each connection gets an allocator of its own. Only its sizes are set here; the samples are
    // made by Commit() in active().
    allocator_ = MemAllocator::create();
    AllocatorProperties props;
    HRESULT hr = decideBufferSize(allocator_.get(), &props);
    if (failed(hr))
        allocator_.reset();
    return hr;
}

void BaseOutputPin::breakConnect() {
    if (allocator_)
        allocator_->Decommit();
    allocator_.reset();
}

HRESULT BaseOutputPin::active() { return allocator_ ? allocator_->Commit() : VFW_E_NO_ALLOCATOR; }

HRESULT BaseOutputPin::inactive() {
    if (allocator_)
        allocator_->Decommit();
    return S_OK;
}

HRESULT BaseOutputPin::getDeliveryBuffer(IMediaSample** sample) {
    if (!allocator_)
        return VFW_E_NO_ALLOCATOR;
    return allocator_->GetBuffer(sample);
}

HRESULT BaseOutputPin::deliver(IMediaSample* sample) {
    // Read without the filter's lock: connections change only while the filter is stopped.
    // Receive() may block, for a paused renderer as long as the pause lasts.
    IPin* p = connected_.get();
    return p ? p->Receive(sample) : VFW_E_NOT_CONNECTED;
}

HRESULT BaseOutputPin::deliverEndOfStream() {
    IPin* p = connected_.get();
    return p ? p->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT BaseOutputPin::deliverBeginFlush() {
    IPin* p = connected_.get();
    return p ? p->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT BaseOutputPin::deliverEndFlush() {
    IPin* p = connected_.get();
    return p ? p->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT BaseOutputPin::deliverNewSegment(RefTime start, RefTime stop, double rate) {
    NewSegment(start, stop, rate);
    IPin* p = connected_.get();
    return p ? p->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

// ---- BaseFilter

HRESULT BaseFilter::QueryInterface(const Guid& iid, void** out) {
    return queryMain(static_cast<IBaseFilter*>(this), IID_IBaseFilter, iid, out,
                     [&] { return queryOther(iid, out); });
}

uint32_t BaseFilter::Release() {
    uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT BaseFilter::GetClassID(Guid* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = clsid_;
    return S_OK;
}

HRESULT BaseFilter::Stop() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Every connected pin is stopped even after one fails; the first failure is returned and the
    // filter still ends up stopped.
    HRESULT result = S_OK;
    if (state_ != FilterState::Stopped) {
        for (int i = 0; i < pinCount(); ++i) {
            BasePin* p = pin(i);
            if (p->isConnected()) {
                HRESULT hr = p->inactive();
                if (failed(hr) && succeeded(result))
                    result = hr;
            }
        }
    }
    state_ = FilterState::Stopped;
    return result;
}

HRESULT BaseFilter::Pause() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // From Running nothing is done to the pins: a source's worker goes on and is held by the
    // paused renderer.
    if (state_ == FilterState::Stopped) {
        for (int i = 0; i < pinCount(); ++i) {
            BasePin* p = pin(i);
            if (p->isConnected()) {
                HRESULT hr = p->active();
                // state_ is not changed yet, so after a failed pin the filter still counts as
                // stopped.
                if (failed(hr))
                    return hr;
            }
        }
    }
    state_ = FilterState::Paused;
    return S_OK;
}

HRESULT BaseFilter::Run(RefTime streamStart) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (state_ == FilterState::Stopped) {
        HRESULT hr = Pause();
        if (failed(hr))
            return hr;
    }
    start_ = streamStart;
    for (int i = 0; i < pinCount(); ++i)
        if (pin(i)->isConnected())
            pin(i)->run(streamStart);
    state_ = FilterState::Running;
    return S_OK;
}

HRESULT BaseFilter::GetState(uint32_t, FilterState* state) {
    if (!state)
        return E_POINTER;
    *state = state_;
    return S_OK;
}

HRESULT BaseFilter::SetSyncSource(IReferenceClock* clock) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    clock_ = clock;
    return S_OK;
}

HRESULT BaseFilter::GetPin(int index, IPin** p) {
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (index < 0)
        return E_INVALIDARG;
    // Past the last pin the answer is S_FALSE with a null pin, so a caller can count up until it
    // ends.
    if (index >= pinCount())
        return S_FALSE;
    *p = pin(index);
    (*p)->AddRef();
    return S_OK;
}

HRESULT BaseFilter::JoinFilterGraph(IFilterGraph* graph, const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    graph_ = graph;
    name_ = graph ? name : std::string();
    return S_OK;
}

HRESULT BaseFilter::QueryName(std::string* name) {
    if (!name)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    *name = name_;
    return S_OK;
}

void BaseFilter::notifyEvent(int32_t code, intptr_t param) {
    // Read without lock_: a source's worker calls this, and Stop() holds lock_ while it waits for
    // that worker in SourceStream::inactive().
    IFilterGraph* g = graph_;
    if (g)
        g->NotifyEvent(code, param, this);
}

// ---- SourceStream

SourceStream::~SourceStream() {
    if (thread_.joinable()) {
        call(Command::Exit);
        thread_.join();
    }
}

HRESULT SourceStream::active() {
    // The allocator is committed first, as the worker asks for buffers as soon as it has the Pause
    // command.
    HRESULT hr = BaseOutputPin::active();
    if (failed(hr))
        return hr;
    if (thread_.joinable())
        return S_FALSE;
    thread_ = std::thread([this] { threadProc(); });
    // onThreadCreate() runs on the worker, and its failure is returned to this caller. The worker
    // then stays waiting for a command until inactive() or the destructor ends it.
    hr = call(Command::Init);
    if (failed(hr))
        return hr;
    return call(Command::Pause);
}

HRESULT SourceStream::inactive() {
    BaseOutputPin::inactive();  // ends a wait for a buffer
    if (thread_.joinable()) {
        // Stop brings the worker out of the delivery loop and Exit out of its thread loop. Each
        // call waits for the answer, so a worker blocked in deliver() holds this up until the
        // receiver returns.
        call(Command::Stop);
        call(Command::Exit);
        thread_.join();
    }
    return S_OK;
}

// One command at a time: cmdLock_ keeps other callers out until the answer is in, while m_ is
// given up during the wait so that the worker can answer. Must not be called on the worker, which
// would wait for itself.
HRESULT SourceStream::call(Command command) {
    std::lock_guard<std::mutex> one(cmdLock_);
    std::unique_lock<std::mutex> lk(m_);
    if (!thread_.joinable())
        return E_UNEXPECTED;
    command_ = command;
    replied_ = false;
    cv_.notify_all();
    cv_.wait(lk, [this] { return replied_; });
    return replyValue_;
}

// Looks without waiting and leaves the command in place, so that getRequest() can still find one
// the delivery loop does not answer.
bool SourceStream::checkRequest(Command* command) {
    std::lock_guard<std::mutex> g(m_);
    if (command_ == Command::None || replied_)
        return false;
    *command = command_;
    return true;
}

SourceStream::Command SourceStream::getRequest() {
    std::unique_lock<std::mutex> lk(m_);
    cv_.wait(lk, [this] { return command_ != Command::None && !replied_; });
    return command_;
}

void SourceStream::reply(HRESULT hr) {
    {
        std::lock_guard<std::mutex> g(m_);
        replyValue_ = hr;
        replied_ = true;
        command_ = Command::None;
    }
    cv_.notify_all();
}

void SourceStream::threadProc() {
    for (;;) {
        Command c = getRequest();
        switch (c) {
            case Command::Init: reply(onThreadCreate()); break;
            case Command::Pause:
            case Command::Run:
                // Answered before the loop, which may run until the stream ends; active() waits
                // for this answer.
                reply(S_OK);
                deliveryLoop();
                break;
            case Command::Stop: reply(S_OK); break;
            case Command::Exit: reply(S_OK); return;
            case Command::None: break;
        }
    }
}

// Fills and delivers samples until the stream ends or a command other than Run or Pause comes. The
// result of deliver() is not looked at, so a receiver that refuses samples during a flush does not
// end the loop.
void SourceStream::deliveryLoop() {
    onThreadStartPlay();
    for (;;) {
        Command c;
        while (!checkRequest(&c)) {
            ComPtr<IMediaSample> sample;
            HRESULT hr = getDeliveryBuffer(sample.put());
            if (failed(hr)) {
                // Decommitted: only a command comes next.
                std::unique_lock<std::mutex> lk(m_);
                // call() notifies cv_, so a command ends this wait early; otherwise the buffer is
                // asked for again after 10 ms.
                cv_.wait_for(lk, std::chrono::milliseconds(10));
                continue;
            }
            // S_OK means a sample to deliver. Any other answer ends the stream, and a failure code
            // is also reported to the graph.
            hr = fillBuffer(sample.get());
            if (hr == S_OK) {
                deliver(sample.get());
                continue;
            }
            // The buffer goes back to the pool first, because the end of stream can wait in a
            // paused renderer.
            sample.reset();
            deliverEndOfStream();
            if (failed(hr))
                filter_->notifyEvent(EC_ERRORABORT, hr);
            return;
        }
        if (c == Command::Run || c == Command::Pause) {
            reply(S_OK);
            continue;
        }
        return;  // Stop or Exit: answered by the thread's loop
    }
}

// ---- TransformFilter

TransformFilter::TransformFilter(const Guid& clsid, const char* inName, const char* outName)
    : BaseFilter(clsid), in_(this, inName), out_(this, outName) {}

BasePin* TransformFilter::pin(int index) {
    return index == 0 ? static_cast<BasePin*>(&in_) : static_cast<BasePin*>(&out_);
}

HRESULT TransformFilter::OutPin::checkMediaType(const MediaType& type) {
    if (!owner_->in_.isConnected())
        return VFW_E_NOT_CONNECTED;
    return owner_->checkOutputType(owner_->in_.mediaType(), type);
}

HRESULT TransformFilter::OutPin::getMediaType(int position, MediaType* type) {
    if (!owner_->in_.isConnected())
        return VFW_S_NO_MORE_ITEMS;
    return owner_->getOutputType(position, type);
}

HRESULT TransformFilter::InPin::Receive(IMediaSample* sample) {
    if (!sample)
        return E_POINTER;
    // Tested before the lock is taken, so samples that come during a flush are turned away without
    // waiting for the one in transform().
    if (flushing_ || owner_->state() == FilterState::Stopped)
        return S_FALSE;
    std::lock_guard<std::mutex> g(owner_->streamLock_);
    return owner_->transform(sample);
}

HRESULT TransformFilter::InPin::EndOfStream() {
    std::lock_guard<std::mutex> g(owner_->streamLock_);
    // Tested under the lock, after any sample in transform() is done, so a flush that began
    // meanwhile cancels the drain.
    if (flushing_)
        return S_OK;
    owner_->drain();
    return owner_->out_.isConnected() ? owner_->out_.peer()->EndOfStream() : S_OK;
}

HRESULT TransformFilter::InPin::BeginFlush() {
    // streamLock_ is not taken: a transform() blocked in the next filter holds it, and the flush
    // passed on below is what frees that thread. The flag goes up first, so no new sample enters.
    BaseInputPin::BeginFlush();
    IPin* p = owner_->out_.peer();
    return p ? p->BeginFlush() : S_OK;
}

HRESULT TransformFilter::InPin::EndFlush() {
    {
        // Waits until the last transform() is out, then calls flush(). New samples are let in only
        // after that, so old and new data do not mix.
        std::lock_guard<std::mutex> g(owner_->streamLock_);
        owner_->flush();
    }
    BaseInputPin::EndFlush();
    IPin* p = owner_->out_.peer();
    return p ? p->EndFlush() : S_OK;
}

HRESULT TransformFilter::InPin::NewSegment(RefTime start, RefTime stop, double rate) {
    BasePin::NewSegment(start, stop, rate);
    IPin* p = owner_->out_.peer();
    return p ? p->NewSegment(start, stop, rate) : S_OK;
}

HRESULT TransformFilter::deliverOutput(const uint8_t* data, int32_t bytes, RefTime start, RefTime end, bool sync) {
    IPin* p = out_.peer();
    if (!p)
        return VFW_E_NOT_CONNECTED;
    // Reused when the last one has come back; the first one is made here.
    // Reused when only this filter still holds it (AddRef answers 2).
    if (spare_ && spare_->AddRef() == 2) {
        spare_->Release();
    } else {
        // If the next filter kept a reference, AddRef() answered at least 3: the extra one is
        // given back, and a new sample takes the place of the old, which lives on with its holder.
        if (spare_)
            spare_->Release();
        spare_ = MediaSample::create(bytes);
    }
    MediaSample* s = spare_.get();
    s->clearProperties();
    s->resize(bytes);
    if (bytes)
        std::memcpy(s->data(), data, static_cast<size_t>(bytes));
    s->SetTime(&start, &end);
    s->SetSyncPoint(sync);
    return p->Receive(s);
}

// ---- BaseRenderer

BaseRenderer::BaseRenderer(const Guid& clsid, bool scheduled)
    : BaseFilter(clsid), in_(this), scheduled_(scheduled) {}

HRESULT BaseRenderer::Stop() {
    HRESULT hr;
    {
        // m_ is held for the change, so a thread between its test in awaitRunning() and its wait
        // cannot miss it.
        std::lock_guard<std::mutex> g(m_);
        hr = BaseFilter::Stop();
        eosDelivered_ = false;
    }
    cv_.notify_all();
    // Called after m_ is released. A streaming thread may be inside render(), which runs without
    // m_; AudioRenderer stops the device here.
    interrupt();
    stopped();
    return hr;
}

HRESULT BaseRenderer::Pause() {
    bool wasRunning = state_ == FilterState::Running;
    {
        std::lock_guard<std::mutex> g(m_);
        HRESULT hr = BaseFilter::Pause();
        if (failed(hr))
            return hr;
    }
    cv_.notify_all();
    if (wasRunning) {
        interrupt();
        stopped();
    }
    return S_OK;
}

HRESULT BaseRenderer::Run(RefTime streamStart) {
    {
        std::lock_guard<std::mutex> g(m_);
        HRESULT hr = BaseFilter::Run(streamStart);
        if (failed(hr))
            return hr;
        // The device starts before a streaming thread can see the state
        // (it reads it under this lock): a sample that comes at once is not
        // written to a device that is not started yet.
        started();
    }
    cv_.notify_all();
    return S_OK;
}

bool BaseRenderer::interrupted() const { return state_ == FilterState::Stopped || in_.flushing(); }

// Holds the caller for as long as the filter is paused. False means the sample is to be dropped,
// because of a stop or a flush.
bool BaseRenderer::awaitRunning(std::unique_lock<std::mutex>& lk) {
    cv_.wait(lk, [this] { return interrupted() || state_ == FilterState::Running; });
    return !interrupted();
}

HRESULT BaseRenderer::receive(IMediaSample* sample) {
    if (!sample)
        return E_POINTER;
    // Each turn takes the lock and tests the state anew, as it may have changed during the wait. A
    // sample without a time, or a filter without a clock, is rendered at once.
    for (;;) {
        std::unique_lock<std::mutex> lk(m_);
        if (!awaitRunning(lk))
            return S_FALSE;
        if (scheduled_ && clock_) {
            RefTime begin = 0;
            RefTime now = 0;
            if (sample->GetTime(&begin, nullptr) == S_OK && clock_->GetTime(&now) == S_OK &&
                now < start_ + begin) {
                // Wait in short steps, so that a pause or stop ends the wait.
                RefTime waitUnits = start_ + begin - now;
                // Ten units are a microsecond, and a step is at most 20 ms: a sample 50 ms ahead
                // waits about 20, 20 and 10 ms.
                auto wait = std::chrono::microseconds(std::min<RefTime>(waitUnits / 10, 20000));
                cv_.wait_for(lk, wait);
                continue;
            }
        }
        // render() can take long, and Stop() and Pause() need m_ meanwhile.
        lk.unlock();
        return render(sample);
    }
}

// Held while paused, so EC_COMPLETE is not sent before the filter runs. A second end of stream
// sends nothing until Stop() or EndFlush() clears the flag.
HRESULT BaseRenderer::endOfStream() {
    std::unique_lock<std::mutex> lk(m_);
    if (!awaitRunning(lk) || eosDelivered_)
        return S_OK;
    eosDelivered_ = true;
    lk.unlock();
    notifyEvent(EC_COMPLETE, S_OK);
    return S_OK;
}

HRESULT BaseRenderer::InPin::BeginFlush() {
    BaseInputPin::BeginFlush();
    owner_->cv_.notify_all();
    owner_->interrupt();
    return S_OK;
}

HRESULT BaseRenderer::InPin::EndFlush() {
    {
        std::lock_guard<std::mutex> g(owner_->m_);
        owner_->eosDelivered_ = false;
    }
    return BaseInputPin::EndFlush();
}

HRESULT BaseRenderer::InPin::NewSegment(RefTime start, RefTime stop, double rate) {
    return BasePin::NewSegment(start, stop, rate);
}

// ---- ChainEnds

ChainEnds::ChainEnds(MediaType type, Received received)
    : BaseFilter(GUID_NULL), type_(std::move(type)), received_(std::move(received)), out_(this), in_(this) {}

// The filter stands at both ends of a chain: Out feeds the first filter and In gets what the last
// one delivers.
BasePin* ChainEnds::pin(int index) {
    return index == 0 ? static_cast<BasePin*>(&out_) : static_cast<BasePin*>(&in_);
}

// Only the major type and the subtype are compared; the format may differ.
HRESULT ChainEnds::fits(const MediaType& type) const {
    return type.majortype == type_.majortype && type.subtype == type_.subtype ? S_OK : S_FALSE;
}

HRESULT ChainEnds::Out::getMediaType(int position, MediaType* type) {
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = ends_->type_;
    return S_OK;
}

HRESULT ChainEnds::In::Receive(IMediaSample* sample) {
    uint8_t* data = nullptr;
    if (!sample || sample->GetPointer(&data) != S_OK)
        return E_POINTER;
    // The callback gets a pointer into the sample, not a copy, on the thread that delivers it. The
    // sample may be reused afterwards, so the data must be used or copied within the call.
    if (ends_->received_)
        ends_->received_(data, sample->GetActualDataLength());
    return S_OK;
}

HRESULT ChainEnds::push(IMediaSample* sample) {
    IPin* next = out_.peer();
    return next ? next->Receive(sample) : VFW_E_NOT_CONNECTED;
}

// ---- FilterFactory

HRESULT FilterFactory::CreateInstance(IUnknown* outer, const Guid& iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return static_cast<HRESULT>(0x80040110);  // no aggregation
    HRESULT hr = S_OK;
    IBaseFilter* filter = make_(&hr);
    if (!filter)
        return E_OUTOFMEMORY;
    // Holds the filter over QueryInterface(). The Release() below leaves the caller's reference as
    // the only one, or deletes the filter when make_ or QueryInterface() failed.
    filter->AddRef();
    if (succeeded(hr))
        hr = filter->QueryInterface(iid, out);
    filter->Release();
    return hr;
}

HRESULT getFilterClassObject(const Guid& own, FilterFactory::Make make, const Guid& clsid, const Guid& iid,
                             void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Both tests come before the factory is made, so a refused request allocates nothing.
    if (clsid != own)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (iid != IID_IUnknown && iid != IID_IClassFactory)
        return E_NOINTERFACE;
    auto* f = new (std::nothrow) FilterFactory(make);
    if (!f)
        return E_OUTOFMEMORY;
    return f->QueryInterface(iid, out);
}

}  // namespace mg
