// Base classes for the graph's filters: reference counting, pins that connect
// directly, an allocator of samples, a source pin with its own streaming
// thread, a one-in one-out transform and a renderer that waits while paused;
// the two ends of a chain for a caller that is no filter; a filter library's
// class factory.
//
// Thread contract: connections and state changes come from the graph's
// thread under the filter lock; samples, end of stream and flushes come on a
// streaming thread; a filter's own streaming state is guarded by locks of its
// own, never by the filter lock, so that Stop can wait for the threads.
#pragma once

#include "mediagraph/Filters.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mg {

// A sample over a buffer of its own. An allocator's samples go back to it
// when their last reference is released; a free-standing one is deleted.
class MediaSample final : public IMediaSample {
public:
    static ComPtr<MediaSample> create(int32_t bytes);

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override;
    HRESULT GetPointer(uint8_t** buffer) override;
    int32_t GetSize() override { return static_cast<int32_t>(buffer_.size()); }
    int32_t GetActualDataLength() override { return actual_; }
    HRESULT SetActualDataLength(int32_t length) override;
    HRESULT GetTime(RefTime* start, RefTime* end) override;
    HRESULT SetTime(const RefTime* start, const RefTime* end) override;
    HRESULT IsSyncPoint() override { return sync_ ? S_OK : S_FALSE; }
    HRESULT SetSyncPoint(bool sync) override;
    HRESULT IsDiscontinuity() override { return discontinuity_ ? S_OK : S_FALSE; }
    HRESULT SetDiscontinuity(bool discontinuity) override;

    // Data length and buffer size together (the buffer grows when needed).
    void resize(int32_t bytes);
    uint8_t* data() { return buffer_.data(); }
    void clearProperties();

private:
    friend class MemAllocator;
    explicit MediaSample(int32_t bytes) : buffer_(static_cast<size_t>(bytes)), actual_(bytes) {}
    ~MediaSample() = default;

    std::atomic<uint32_t> refs_{0};
    std::vector<uint8_t> buffer_;
    int32_t actual_;
    RefTime start_ = 0, end_ = 0;
    bool timeSet_ = false, endSet_ = false;
    bool sync_ = false, discontinuity_ = false;
    class MemAllocator* owner_ = nullptr;  // holds a reference while the sample is out
};

// A fixed set of equal buffers.
class MemAllocator final : public SimpleObject<IMemAllocator> {
public:
    static ComPtr<MemAllocator> create();

    HRESULT SetProperties(const AllocatorProperties& request, AllocatorProperties* actual) override;
    HRESULT GetProperties(AllocatorProperties* props) override;
    HRESULT Commit() override;
    HRESULT Decommit() override;
    HRESULT GetBuffer(IMediaSample** sample) override;

private:
    friend class MediaSample;
    MemAllocator();
    ~MemAllocator() override;
    void giveBack(MediaSample* sample);

    std::mutex m_;
    std::condition_variable cv_;
    AllocatorProperties props_;
    bool committed_ = false;
    int outstanding_ = 0;
    std::vector<MediaSample*> free_;  // owned while here
};

class BaseFilter;

class BasePin : public IPin {
public:
    BasePin(BaseFilter* filter, std::string name, PinDirection direction);
    virtual ~BasePin() = default;

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT Connect(IPin* receiver, const MediaType* type) override;
    HRESULT ReceiveConnection(IPin* connector, const MediaType& type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(MediaType* type) override;
    HRESULT QueryDirection(PinDirection* direction) override;
    HRESULT QueryFilter(IBaseFilter** filter) override;
    HRESULT QueryName(std::string* name) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT QueryAccept(const MediaType& type) override;
    HRESULT Receive(IMediaSample*) override { return E_UNEXPECTED; }
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return E_UNEXPECTED; }
    HRESULT EndFlush() override { return E_UNEXPECTED; }
    HRESULT NewSegment(RefTime start, RefTime stop, double rate) override;

    bool isConnected() const { return static_cast<bool>(connected_); }
    IPin* peer() const { return connected_.get(); }
    const MediaType& mediaType() const { return mt_; }
    PinDirection direction() const { return direction_; }
    BaseFilter* filter() const { return filter_; }

    // State hooks the filter calls: stopped → paused, → stopped, → running.
    virtual HRESULT active() { return S_OK; }
    virtual HRESULT inactive() { return S_OK; }
    virtual void run(RefTime) {}

protected:
    virtual HRESULT checkMediaType(const MediaType& type) = 0;
    virtual HRESULT getMediaType(int, MediaType*) { return VFW_S_NO_MORE_ITEMS; }
    virtual HRESULT setMediaType(const MediaType& type);
    virtual HRESULT completeConnect(IPin*) { return S_OK; }
    virtual void breakConnect() {}
    virtual HRESULT queryOther(const Guid&, void**) { return E_NOINTERFACE; }

    BaseFilter* const filter_;  // owns the pin
    const std::string name_;
    const PinDirection direction_;
    ComPtr<IPin> connected_;
    MediaType mt_;
    RefTime segmentStart_ = 0, segmentStop_ = 0;
    double segmentRate_ = 1.0;

private:
    HRESULT tryConnect(IPin* receiver, const MediaType& type);
};

class BaseInputPin : public BasePin {
public:
    BaseInputPin(BaseFilter* filter, std::string name) : BasePin(filter, std::move(name), PinDirection::Input) {}
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    bool flushing() const { return flushing_.load(); }

protected:
    std::atomic<bool> flushing_{false};
};

class BaseOutputPin : public BasePin {
public:
    BaseOutputPin(BaseFilter* filter, std::string name) : BasePin(filter, std::move(name), PinDirection::Output) {}
    HRESULT active() override;
    HRESULT inactive() override;

    HRESULT deliver(IMediaSample* sample);
    HRESULT deliverEndOfStream();
    HRESULT deliverBeginFlush();
    HRESULT deliverEndFlush();
    HRESULT deliverNewSegment(RefTime start, RefTime stop, double rate);

protected:
    HRESULT completeConnect(IPin* receiver) override;
    void breakConnect() override;
    // Sizes the allocator's buffers (SetProperties); called when connecting.
    virtual HRESULT decideBufferSize(IMemAllocator* allocator, AllocatorProperties* props);
    HRESULT getDeliveryBuffer(IMediaSample** sample);

    ComPtr<MemAllocator> allocator_;
};

class BaseFilter : public IBaseFilter {
public:
    explicit BaseFilter(const Guid& clsid) : clsid_(clsid) {}
    virtual ~BaseFilter() = default;

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override;
    HRESULT GetClassID(Guid* clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(RefTime streamStart) override;
    HRESULT GetState(uint32_t waitMs, FilterState* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetPin(int index, IPin** pin) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, const std::string& name) override;
    HRESULT QueryName(std::string* name) override;

    std::recursive_mutex& filterLock() { return lock_; }
    FilterState state() const { return state_.load(); }
    void notifyEvent(int32_t code, intptr_t param);

protected:
    virtual int pinCount() = 0;
    virtual BasePin* pin(int index) = 0;
    virtual HRESULT queryOther(const Guid&, void**) { return E_NOINTERFACE; }

    std::recursive_mutex lock_;
    std::atomic<FilterState> state_{FilterState::Stopped};
    ComPtr<IReferenceClock> clock_;
    IFilterGraph* graph_ = nullptr;  // the graph holds the filter, not the reverse
    std::string name_;
    RefTime start_ = 0;

private:
    const Guid clsid_;
    std::atomic<uint32_t> refs_{0};
};

// An output pin that fills samples on a thread of its own, from the filter's
// pause until its stop: fillBuffer answers S_OK (deliver), S_FALSE (end of
// stream) or an error (end of stream and EC_ERRORABORT).
class SourceStream : public BaseOutputPin {
public:
    SourceStream(BaseFilter* filter, std::string name) : BaseOutputPin(filter, std::move(name)) {}
    ~SourceStream() override;
    HRESULT active() override;
    HRESULT inactive() override;

protected:
    enum class Command { None, Init, Pause, Run, Stop, Exit };
    virtual HRESULT fillBuffer(IMediaSample* sample) = 0;
    virtual HRESULT onThreadCreate() { return S_OK; }
    virtual HRESULT onThreadStartPlay() { return S_OK; }

    bool threadExists() const { return thread_.joinable(); }
    // Asks the thread to leave its delivery loop and waits until it has.
    HRESULT stopThread() { return call(Command::Stop); }
    // Sends the thread back into its delivery loop.
    HRESULT runThread() { return call(Command::Run); }

private:
    HRESULT call(Command command);
    bool checkRequest(Command* command);
    Command getRequest();
    void reply(HRESULT hr);
    void threadProc();
    void deliveryLoop();

    std::thread thread_;
    std::mutex cmdLock_;  // one caller at a time
    std::mutex m_;
    std::condition_variable cv_;
    Command command_ = Command::None;
    bool replied_ = false;
    HRESULT replyValue_ = S_OK;
};

// One input, one output, samples transformed on the caller's thread.
class TransformFilter : public BaseFilter {
public:
    explicit TransformFilter(const Guid& clsid, const char* inName = "In", const char* outName = "Out");

protected:
    class InPin : public BaseInputPin {
    public:
        InPin(TransformFilter* f, const char* name) : BaseInputPin(f, name), owner_(f) {}
        HRESULT Receive(IMediaSample* sample) override;
        HRESULT EndOfStream() override;
        HRESULT BeginFlush() override;
        HRESULT EndFlush() override;
        HRESULT NewSegment(RefTime start, RefTime stop, double rate) override;

    protected:
        HRESULT checkMediaType(const MediaType& type) override { return owner_->checkInputType(type); }
        HRESULT completeConnect(IPin*) override { return owner_->inputConnected(); }
        void breakConnect() override { owner_->inputDisconnected(); }

    private:
        TransformFilter* owner_;
    };
    class OutPin : public BasePin {
    public:
        OutPin(TransformFilter* f, const char* name) : BasePin(f, name, PinDirection::Output), owner_(f) {}
        HRESULT queryOther(const Guid& iid, void** out) override { return owner_->queryOutputPin(iid, out); }

    protected:
        HRESULT checkMediaType(const MediaType& type) override;
        HRESULT getMediaType(int position, MediaType* type) override;

    private:
        TransformFilter* owner_;
    };

    int pinCount() override { return 2; }
    BasePin* pin(int index) override;

    virtual HRESULT checkInputType(const MediaType& type) = 0;
    // The output types for the connected input (S_OK or VFW_S_NO_MORE_ITEMS).
    virtual HRESULT getOutputType(int position, MediaType* type) = 0;
    virtual HRESULT checkOutputType(const MediaType& in, const MediaType& out) = 0;
    virtual HRESULT inputConnected() { return S_OK; }
    virtual void inputDisconnected() {}
    virtual HRESULT queryOutputPin(const Guid&, void**) { return E_NOINTERFACE; }
    // Transforms one input sample, delivering what it gives with deliverOutput.
    virtual HRESULT transform(IMediaSample* in) = 0;
    // End of the input: what is still held, then the end downstream.
    virtual void drain() {}
    virtual void flush() {}

    // Sends `bytes` bytes downstream as one sample with the times given.
    HRESULT deliverOutput(const uint8_t* data, int32_t bytes, RefTime start, RefTime end, bool sync);
    bool outputConnected() const { return out_.isConnected(); }
    const MediaType& inputType() const { return in_.mediaType(); }
    const MediaType& outputType() const { return out_.mediaType(); }

    // Serialises the streaming calls (sample, end, flush) with one another.
    std::mutex streamLock_;
    InPin in_;
    OutPin out_;

private:
    ComPtr<MediaSample> spare_;  // reused while nobody downstream holds it
};

// A sink of one input that holds samples while paused and renders them once
// running; `scheduled` renderers wait until the clock reaches a sample's time.
class BaseRenderer : public BaseFilter {
public:
    BaseRenderer(const Guid& clsid, bool scheduled);
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(RefTime streamStart) override;

protected:
    class InPin : public BaseInputPin {
    public:
        InPin(BaseRenderer* r) : BaseInputPin(r, "In"), owner_(r) {}
        HRESULT Receive(IMediaSample* sample) override { return owner_->receive(sample); }
        HRESULT EndOfStream() override { return owner_->endOfStream(); }
        HRESULT BeginFlush() override;
        HRESULT EndFlush() override;
        HRESULT NewSegment(RefTime start, RefTime stop, double rate) override;

    protected:
        HRESULT checkMediaType(const MediaType& type) override { return owner_->checkType(type); }
        HRESULT getMediaType(int position, MediaType* type) override {
            return owner_->offeredType(position, type);
        }
        HRESULT completeConnect(IPin*) override { return owner_->connected(); }
        void breakConnect() override { owner_->disconnected(); }

    private:
        BaseRenderer* owner_;
    };

    int pinCount() override { return 1; }
    BasePin* pin(int) override { return &in_; }

    virtual HRESULT checkType(const MediaType& type) = 0;
    // What the input offers while unconnected (it tells what the renderer is for).
    virtual HRESULT offeredType(int, MediaType*) { return VFW_S_NO_MORE_ITEMS; }
    virtual HRESULT connected() { return S_OK; }
    virtual void disconnected() {}
    virtual HRESULT render(IMediaSample* sample) = 0;
    // Called on the graph's thread when the renderer starts (under its lock, before a
    // streaming thread sees it running) or stops running.
    virtual void started() {}
    virtual void stopped() {}
    // Ends a render that waits (the filter stops or flushes).
    virtual void interrupt() {}

    HRESULT receive(IMediaSample* sample);
    HRESULT endOfStream();
    // Waits until running; false when stopped or flushing first.
    bool awaitRunning(std::unique_lock<std::mutex>& lk);
    bool interrupted() const;

    std::mutex m_;
    std::condition_variable cv_;
    InPin in_;
    const bool scheduled_;
    bool eosDelivered_ = false;
};

// The two ends of a chain of filters for a caller that is no filter: an
// output pin that offers one type and pushes the caller's samples into the
// chain, and an input pin of the same type that hands every sample coming
// out to `received`, on the thread that pushed it.
class ChainEnds final : public BaseFilter {
public:
    using Received = std::function<void(const uint8_t* data, int32_t bytes)>;
    ChainEnds(MediaType type, Received received);

    IPin* source() { return &out_; }
    IPin* sink() { return &in_; }
    // The sample through the chain, which hands what comes out to `received`
    // before this returns when its filters transform on the caller's thread.
    HRESULT push(IMediaSample* sample);

protected:
    int pinCount() override { return 2; }
    BasePin* pin(int index) override;

private:
    class Out final : public BasePin {
    public:
        explicit Out(ChainEnds* e) : BasePin(e, "Source", PinDirection::Output), ends_(e) {}

    protected:
        HRESULT checkMediaType(const MediaType& type) override { return ends_->fits(type); }
        HRESULT getMediaType(int position, MediaType* type) override;

    private:
        ChainEnds* ends_;
    };
    class In final : public BaseInputPin {
    public:
        explicit In(ChainEnds* e) : BaseInputPin(e, "Sink"), ends_(e) {}
        HRESULT Receive(IMediaSample* sample) override;

    protected:
        HRESULT checkMediaType(const MediaType& type) override { return ends_->fits(type); }

    private:
        ChainEnds* ends_;
    };

    HRESULT fits(const MediaType& type) const;

    const MediaType type_;
    const Received received_;
    Out out_;
    In in_;
};

// A filter library's class factory of one class: CreateInstance makes the
// filter with `make` (a new object without references, null when out of
// memory; a failed construction reported through its argument) and answers
// the interface asked for.
class FilterFactory final : public SimpleObject<IClassFactory> {
public:
    using Make = IBaseFilter* (*)(HRESULT* result);
    explicit FilterFactory(Make make) : SimpleObject(IID_IClassFactory), make_(make) {}
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) override;
    HRESULT LockServer(bool) override { return S_OK; }

private:
    const Make make_;
};

// What "DllGetClassObject" of a library of the one class `own` answers when
// asked for `clsid`: its factory as IClassFactory (or IUnknown).
HRESULT getFilterClassObject(const Guid& own, FilterFactory::Make make, const Guid& clsid, const Guid& iid,
                             void** out);

}  // namespace mg
