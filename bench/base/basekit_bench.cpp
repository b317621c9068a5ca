// The base library's digests, encodings and packs beside their references:
// OpenSSL's MD5 and Base64 and a plain std::vector.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "base/Base64.h"
#include "base/DataPack.h"
#include "base/MD5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The same n gives the same bytes, so both sides of a pair work on equal data. The generator wraps
// modulo 2^32 and its low bits repeat after short periods, hence the top byte is taken; the first
// one is 0xD3.
std::string input(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// 64 bytes mostly shows the cost of a call, 1 MiB the throughput, and 4096 lies between.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(4096)->Arg(1 << 20); }

void BM_MD5_CMD5(benchmark::State& state) {
    const std::string data = input(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // The object is made anew for each digest, as the reference below initialises its context
        // inside the loop, so both pay for set-up.
        CMD5 m;
        m.feed(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        std::string digest = m.binary();
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MD5_CMD5)->Apply(sizes);

void BM_MD5_OpenSSL(benchmark::State& state) {
    const std::string data = input(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        MD5_CTX ctx;
        unsigned char digest[MD5_DIGEST_LENGTH];
        MD5_Init(&ctx);
        MD5_Update(&ctx, data.data(), data.size());
        MD5_Final(digest, &ctx);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MD5_OpenSSL)->Apply(sizes);

void BM_Base64Encode_CBase64(benchmark::State& state) {
    const std::string data = input(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::string text = CBase64::encode(data);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Encode_CBase64)->Apply(sizes);

// The reference producing a std::string as CBase64::encode does.
void BM_Base64Encode_OpenSSL(benchmark::State& state) {
    const std::string data = input(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Four characters for each three bytes begun, and one more for the NUL that
        // EVP_EncodeBlock writes. For 64 bytes that is 66 / 3 * 4 + 1 = 89; the returned count of
        // 88 leaves the NUL out, and the resize cuts it off.
        std::string text((data.size() + 2) / 3 * 4 + 1, '\0');
        const int n =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        text.resize(static_cast<size_t>(n));
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Encode_OpenSSL)->Apply(sizes);

// The bare reference into a buffer made once.
void BM_Base64Encode_OpenSSLBuffer(benchmark::State& state) {
    const std::string data = input(static_cast<size_t>(state.range(0)));
    // Allocated outside the loop, so the gap to the benchmark above is the price of producing a
    // string each time.
    std::vector<unsigned char> text((data.size() + 2) / 3 * 4 + 1);
    for (auto _ : state) {
        const int n = EVP_EncodeBlock(text.data(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
        benchmark::DoNotOptimize(n);
        // Only n is handed to DoNotOptimize; this makes the compiler treat the written text as
        // used as well.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Encode_OpenSSLBuffer)->Apply(sizes);

void BM_Base64Decode_CBase64(benchmark::State& state) {
    // Encoding happens before the timed loop. The rate reported counts the decoded bytes, not the
    // longer text, which makes it comparable with the encoding figures.
    const std::string text = CBase64::encode(input(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        std::string bytes = CBase64::decode(text);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Decode_CBase64)->Apply(sizes);

void BM_Base64Decode_OpenSSL(benchmark::State& state) {
    const std::string text = CBase64::encode(input(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        // EVP_DecodeBlock yields three bytes for each four characters and does not take off those
        // that stand for padding: a text of 88 characters gives 66 bytes, also where only 64 were
        // encoded.
        std::string bytes(text.size() / 4 * 3, '\0');
        const int n =
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        bytes.resize(static_cast<size_t>(n));
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Decode_OpenSSL)->Apply(sizes);

// A message centre payload: a user record's address and flag, a few numbers
// and a name in both text kinds.
const std::string kName = "\xD6\xD0\xCE\xC4 singer name";
// 14 units, so 28 bytes in a pack, against 16 bytes for kName.
const std::u16string kWideName = u"\u4E2D\u6587 singer name";

void BM_Pack_CDataPack(benchmark::State& state) {
    int record = 0;
    for (auto _ : state) {
        // A new pack per iteration, so the growth of its storage is measured too. The reads follow
        // the order of the writes, and reset() has to come between the two.
        CDataPack p;
        p.writePointer(&record);
        p.writeBool(true);
        p.writeInt(1001);
        p.writeDWord(123456789u);
        p.writeDouble(2.5);
        p.writeString(kName);
        p.writeWString(kWideName);
        p.reset();
        benchmark::DoNotOptimize(p.readPointer());
        benchmark::DoNotOptimize(p.readBool());
        benchmark::DoNotOptimize(p.readInt());
        benchmark::DoNotOptimize(p.readDWord());
        benchmark::DoNotOptimize(p.readDouble());
        std::string name = p.readString();
        std::u16string wide = p.readWString();
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(wide);
    }
}
BENCHMARK(BM_Pack_CDataPack);

// The same bytes appended to and read back from a std::vector, with the same
// tag checks.
class VectorPack {
public:
    // An entry is the 4-byte tag and then the raw bytes, without a length: the reader must know
    // the size from the type.
    void put(int32_t tag, const void* v, size_t n) {
        const char* t = reinterpret_cast<const char*>(&tag);
        bytes_.insert(bytes_.end(), t, t + 4);
        const char* p = static_cast<const char*>(v);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void get(int32_t tag, void* v, size_t n) {
        // Tag and value are checked against the end together, before either is read. The position
        // moves only after the tag has matched, so a get that throws leaves it where it was.
        if (at_ + 4 + n > bytes_.size())
            throw std::runtime_error("past the end");
        int32_t t;
        std::memcpy(&t, bytes_.data() + at_, 4);
        if (t != tag)
            throw std::runtime_error("tag");
        // Copied rather than read through a cast pointer, since entries follow each other without
        // padding and a value may be misaligned.
        std::memcpy(v, bytes_.data() + at_ + 4, n);
        at_ += 4 + n;
    }
    template <class T>
    void putValue(int32_t tag, T v) {
        put(tag, &v, sizeof v);
    }
    template <class T>
    T getValue(int32_t tag) {
        T v;
        get(tag, &v, sizeof v);
        return v;
    }
    template <class S>
    void putString(int32_t tag, const S& s) {
        // A string takes two entries: its length in units as an int16_t under tag 1, then the
        // units. kWideName thus takes 4 + 2 + 4 + 28 = 38 bytes. The length field holds at most
        // 32767.
        putValue<int16_t>(1, static_cast<int16_t>(s.size()));
        put(tag, s.data(), s.size() * sizeof(s[0]));
    }
    template <class S>
    S getString(int32_t tag) {
        // The string is sized from the stored length first, so that get can write straight into
        // it. That length counts units, hence the factor of the unit size in the copy.
        S s(static_cast<size_t>(getValue<int16_t>(1)), 0);
        get(tag, &s[0], s.size() * sizeof(s[0]));
        return s;
    }

private:
    std::vector<char> bytes_;
    // The read position in bytes. Writing doesn't touch it, so reading starts at the first entry
    // without a reset.
    size_t at_ = 0;
};

void BM_Pack_Vector(benchmark::State& state) {
    int record = 0;
    for (auto _ : state) {
        VectorPack p;
        // The tags and types here must be repeated in the same order by the reads below, or get
        // throws. The pointer is stored as its bare value; nothing behind it is copied.
        p.putValue<void*>(9, &record);
        p.putValue<bool>(0, true);
        p.putValue<int32_t>(2, 1001);
        p.putValue<uint32_t>(4, 123456789u);
        p.putValue<double>(6, 2.5);
        p.putString(7, kName);
        p.putString(8, kWideName);
        benchmark::DoNotOptimize(p.getValue<void*>(9));
        benchmark::DoNotOptimize(p.getValue<bool>(0));
        benchmark::DoNotOptimize(p.getValue<int32_t>(2));
        benchmark::DoNotOptimize(p.getValue<uint32_t>(4));
        benchmark::DoNotOptimize(p.getValue<double>(6));
        std::string name = p.getString<std::string>(7);
        std::u16string wide = p.getString<std::u16string>(8);
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(wide);
    }
}
BENCHMARK(BM_Pack_Vector);

}  // namespace

BENCHMARK_MAIN();
