// The object model the player's media graph and its filter libraries share:
// class and interface ids, result codes, reference-counted interfaces found by
// id, and a holder of one reference.
//
// Interfaces cross library boundaries as tables of virtual functions; every
// library of the graph is built by this project with one compiler, so value
// types of the standard library may travel in their arguments.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace mg {

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);

inline bool succeeded(HRESULT hr) { return hr >= 0; }
inline bool failed(HRESULT hr) { return hr < 0; }

// A 128-bit id of a class or an interface.
struct Guid {
    uint32_t d1 = 0;
    uint16_t d2 = 0;
    uint16_t d3 = 0;
    uint8_t d4[8] = {};

    bool operator==(const Guid& o) const {
        return d1 == o.d1 && d2 == o.d2 && d3 == o.d3 && std::memcmp(d4, o.d4, 8) == 0;
    }
    bool operator!=(const Guid& o) const { return !(*this == o); }
};

namespace detail {
constexpr uint32_t hexDigit(char c) {
    return c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                  : throw "not a hexadecimal digit";
}
constexpr uint32_t hexField(const char* s, int digits) {
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i)
        v = v << 4 | hexDigit(s[i]);
    return v;
}
}  // namespace detail

// An id written as in its braced text, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
constexpr Guid guid(const char (&s)[39]) {
    Guid g;
    g.d1 = detail::hexField(s + 1, 8);
    g.d2 = static_cast<uint16_t>(detail::hexField(s + 10, 4));
    g.d3 = static_cast<uint16_t>(detail::hexField(s + 15, 4));
    const int at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
        g.d4[i] = static_cast<uint8_t>(detail::hexField(s + at[i], 2));
    return g;
}

constexpr Guid GUID_NULL{};

// Reads a braced id (surrounding blanks allowed); false for anything else.
bool parseGuid(const std::string& text, Guid* out);
// The braced text of an id, upper-case digits.
std::string formatGuid(const Guid& g);

struct IUnknown {
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};
constexpr Guid IID_IUnknown = guid("{00000000-0000-0000-C000-000000000046}");

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};
constexpr Guid IID_IClassFactory = guid("{00000001-0000-0000-C000-000000000046}");

// QueryInterface of an object that is `self` under the id `own` (and as
// IUnknown): a reference and S_OK; any other id goes to `other`.
template <class I, class Other>
HRESULT queryMain(I* self, const Guid& own, const Guid& iid, void** out, Other other) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == own) {
        *out = self;
        self->AddRef();
        return S_OK;
    }
    *out = nullptr;
    return other();
}

// An object of one interface with a reference count of its own (0 when
// made), deleted when its last reference goes.
template <class I>
class SimpleObject : public I {
public:
    explicit SimpleObject(const Guid& iid) : iid_(iid) {}
    HRESULT QueryInterface(const Guid& iid, void** out) override {
        return queryMain(static_cast<I*>(this), iid_, iid, out, [] { return E_NOINTERFACE; });
    }
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override {
        uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~SimpleObject() = default;

private:
    const Guid iid_;
    std::atomic<uint32_t> refs_{0};
};

// What a filter library exports under the name "DllGetClassObject".
using GetClassObjectFn = HRESULT (*)(const Guid& clsid, const Guid& iid, void** out);

// Holds one reference to an interface; empty when null.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* p) : p_(p) {  // takes a reference of its own
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~ComPtr() { reset(); }
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    // Takes over a reference the caller already holds.
    static ComPtr adopt(T* p) {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    void reset() {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }
    // The address an out parameter fills (the old reference is dropped).
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const ComPtr& o) const { return p_ == o.p_; }

    // Another interface of the same object, or empty.
    template <class U>
    ComPtr<U> as(const Guid& iid) const {
        ComPtr<U> u;
        if (p_)
            p_->QueryInterface(iid, u.putVoid());
        return u;
    }

private:
    T* p_ = nullptr;
};

}  // namespace mg
