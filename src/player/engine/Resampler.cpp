/*
 * Lends out libswresample converters and keeps up to four closed ones in a process-wide list for
 * reuse. open() takes a matching converter off the list or builds one; close() puts it back, and
 * the oldest is freed when the list is full. A converter and its two channel layouts belong either
 * to one Resampler or to the list, so only the list needs the lock.
 */
#include "engine/Resampler.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <mutex>
#include <vector>

namespace player {

namespace {

// Converters no chain uses, the latest last; a few settings cover the
// songs of a session (a decoder's own format and the wanted output).
constexpr size_t kKeptConverters = 4;

struct Kept {
    SwrContext* swr;
    AVChannelLayout outLayout, inLayout;
    AVSampleFormat outFormat, inFormat;
    int outRate, inRate;
};

std::mutex g_keptLock;
std::vector<Kept>& kept() {
    static auto* list = new std::vector<Kept>;
    return *list;
}

void release(Kept& k) {
    swr_free(&k.swr);
    av_channel_layout_uninit(&k.outLayout);
    av_channel_layout_uninit(&k.inLayout);
}

}  // namespace

bool Resampler::open(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
                     const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate) {
    close();
    {
        std::lock_guard<std::mutex> g(g_keptLock);
        auto& list = kept();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->outFormat == outFormat && it->inFormat == inFormat && it->outRate == outRate &&
                it->inRate == inRate && av_channel_layout_compare(&it->outLayout, &outLayout) == 0 &&
                av_channel_layout_compare(&it->inLayout, &inLayout) == 0) {
                // Plain copies move the ownership: the entry is erased without release(), which
                // would free what this object now holds.
                swr_ = it->swr;
                outLayout_ = it->outLayout;
                inLayout_ = it->inLayout;
                // A reverse iterator's base() is one past its element, so the base of the next one
                // is the element itself.
                list.erase(std::next(it).base());
                break;
            }
    }
    // One set up again starts its stream afresh on the filter bank it has.
    if (swr_ && swr_init(swr_) < 0)
        dropContext();
    if (!swr_) {
        if (av_channel_layout_copy(&outLayout_, &outLayout) < 0 ||
            av_channel_layout_copy(&inLayout_, &inLayout) < 0 ||
            swr_alloc_set_opts2(&swr_, &outLayout_, outFormat, outRate, &inLayout_, inFormat, inRate, 0, nullptr) <
                0 ||
            swr_init(swr_) < 0) {
            // Frees whatever part was set up, so swr_ is null and a later close() keeps nothing.
            dropContext();
            return false;
        }
    }
    outFormat_ = outFormat;
    inFormat_ = inFormat;
    outRate_ = outRate;
    inRate_ = inRate;
    return true;
}

void Resampler::dropContext() {
    swr_free(&swr_);
    av_channel_layout_uninit(&outLayout_);
    av_channel_layout_uninit(&inLayout_);
}

void Resampler::close() {
    if (!swr_)
        return;
    Kept k{swr_, outLayout_, inLayout_, outFormat_, inFormat_, outRate_, inRate_};
    // Cleared without freeing, since k owns them now.
    swr_ = nullptr;
    outLayout_ = AVChannelLayout{};
    inLayout_ = AVChannelLayout{};
    std::lock_guard<std::mutex> g(g_keptLock);
    auto& list = kept();
    if (list.size() >= kKeptConverters) {
        release(list.front());
        list.erase(list.begin());
    }
    list.push_back(k);
}

}  // namespace player
