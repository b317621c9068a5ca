// Picture buffers, marking, reference lists and output order.
#include "codec/hevdec/PictureStore.h"

#include "codec/hevdec/Hevdec.h"
#include "codec/hevdec/ParamSets.h"
#include "codec/hevdec/SliceHeader.h"

#include <algorithm>

namespace hevdec {

namespace {

// Rounds up by division, so the alignment need not be a power of two but must not be zero:
// align(1921, 32) is 61 * 32 = 1952, and a value that is already a multiple stays as it is.
size_t align(size_t v, size_t a) { return (v + a - 1) / a * a; }

}  // namespace

// Cuts one block into equal parts, one per buffer, each laid out as luma, two chroma planes, intra
// map, motion field and CTU slice indices. Replacing `buffers` invalidates pointers to the old
// records, so the three pointer lists must not carry any over from an earlier allocation.
bool PictureStore::allocate(const SequenceParams& sps) {
    const size_t lumaStride = align(sps.width, 32);
    const size_t lumaRows = align(sps.height, 16) + 8;
    const size_t chromaStride = align(sps.width / 2, 16);
    const size_t chromaRows = lumaRows / 2;
    // The per-block maps cover whole CTUs, also where these reach past the picture edge. 1920x1080
    // with 64x64 CTUs is 30 x 17 CTUs, so the maps cover 1920x1088, or 480 * 272 = 130560 blocks.
    const size_t alignedW = static_cast<size_t>(sps.picWidthInCtbs) << sps.log2Ctb;
    const size_t alignedH = static_cast<size_t>(sps.picHeightInCtbs) << sps.log2Ctb;
    const size_t blocks4 = (alignedW / 4) * (alignedH / 4);
    // Every section is padded to 64 bytes, so each one starts a multiple of 64 from the start of
    // the block; the uint32_t access through ctuSlice depends on such alignment.
    const size_t lumaBytes = align(lumaStride * lumaRows, 64);
    const size_t chromaBytes = align(chromaStride * chromaRows, 64);
    const size_t intraBytes = align(blocks4, 64);
    const size_t motionBytes = align(blocks4 * kMotionRecordBytes, 64);
    const size_t sliceBytes = align(static_cast<size_t>(sps.picSizeInCtbs) * sizeof(uint32_t), 64);
    const size_t perBuffer = lumaBytes + 2 * chromaBytes + intraBytes + motionBytes + sliceBytes;
    const int count = std::clamp(bufferCount, 1, static_cast<int>(HEVDEC_MAX_PICTURE_BUFFERS));
    memory = makePageBlock(perBuffer * static_cast<size_t>(count));
    if (!memory)
        return false;
    buffers.assign(static_cast<size_t>(count), PictureRecord{});
    uint8_t* p = memory.get();
    for (int i = 0; i < count; ++i) {
        PictureRecord& pic = buffers[static_cast<size_t>(i)];
        pic.index = i;
        pic.planes[0] = p;
        pic.planes[1] = p + lumaBytes;
        pic.planes[2] = p + lumaBytes + chromaBytes;
        pic.intraMap = p + lumaBytes + 2 * chromaBytes;
        pic.motionField = pic.intraMap + intraBytes;
        pic.ctuSlice = reinterpret_cast<uint32_t*>(pic.motionField + motionBytes);
        pic.lumaStride = static_cast<int32_t>(lumaStride);
        pic.chromaStride = static_cast<int32_t>(chromaStride);
        pic.width = static_cast<int32_t>(sps.width);
        pic.height = static_cast<int32_t>(sps.height);
        p += perBuffer;
    }
    // The unpadded map size, one byte per block, not the rounded intraBytes.
    intraMapBytes = static_cast<int64_t>(blocks4);
    this->lumaRows = static_cast<int64_t>(lumaRows);
    held.reserve(buffers.size());
    snapshot.reserve(buffers.size());
    outputQueue.reserve(kMaxOutputQueue);
    bufferCount = count;
    allocated = true;
    return true;
}

// Depends on `held` being in increasing POC order: the first waiting picture above lastOutputPoc
// is then the smallest. With POCs 0, 2 and 4 waiting and allowance 1, pictures 0 and 2 are queued,
// lastOutputPoc becomes 2 and 4 goes on waiting.
void PictureStore::bump(int allowance) {
    int waiting = 0;
    for (PictureRecord* pic : held) {
        if (!pic->waitingForOutput)
            continue;
        // A picture whose POC is not above the last output one is never output;
        // it stops waiting, so that its buffer can be taken again.
        if (pic->poc <= lastOutputPoc &&
            std::find(outputQueue.begin(), outputQueue.end(), pic) == outputQueue.end())
            pic->waitingForOutput = false;
        else if (pic->poc > lastOutputPoc)
            ++waiting;
    }
    while (waiting > allowance) {
        for (PictureRecord* pic : held) {
            if (!pic->waitingForOutput || pic->poc <= lastOutputPoc)
                continue;
            // With a full queue the picture is passed over, yet lastOutputPoc still moves to it,
            // so the next bump clears its waiting flag.
            if (static_cast<int>(outputQueue.size()) < kMaxOutputQueue)
                outputQueue.push_back(pic);
            lastOutputPoc = pic->poc;
            break;
        }
        // Counts down even when the inner loop found nothing, which happens when two waiting
        // pictures share a POC; without this the loop would not end.
        --waiting;
    }
}

// Queued pictures keep their waiting flag and stay in outputQueue although they leave `held`.
// Resetting lastOutputPoc lets the next sequence start again from a low POC.
void PictureStore::flushAndEmpty() {
    bump(0);
    for (PictureRecord* pic : held) {
        pic->usedForReference = false;
        if (std::find(outputQueue.begin(), outputQueue.end(), pic) == outputQueue.end())
            pic->waitingForOutput = false;
    }
    held.clear();
    lastOutputPoc = kNoOutputPoc;
}

// The returned record is not in `held`; it gets there through insert, once its POC is set. Its
// planes and maps still carry the old contents.
PictureRecord* PictureStore::takeBuffer() {
    // Pictures that are neither waiting for output nor used for reference leave the store.
    held.erase(std::remove_if(held.begin(), held.end(),
                              [](const PictureRecord* p) { return !p->waitingForOutput && !p->usedForReference; }),
               held.end());
    const int n = static_cast<int>(buffers.size());
    if (n == 0)
        return nullptr;
    auto isHeld = [&](const PictureRecord* p) { return std::find(held.begin(), held.end(), p) != held.end(); };
    auto isQueued = [&](const PictureRecord* p) {
        return std::find(outputQueue.begin(), outputQueue.end(), p) != outputQueue.end();
    };
    // The search starts behind the buffer handed out last and wraps: with four buffers and
    // nextBuffer 3 it tries 3, 0, 1, 2.
    for (int k = 0; k < n; ++k) {
        PictureRecord* pic = &buffers[static_cast<size_t>((nextBuffer + k) % n)];
        // Both lists matter, because flushAndEmpty clears `held` while its pictures may still be
        // queued for the caller.
        if (isHeld(pic) || isQueued(pic))
            continue;
        nextBuffer = (pic->index + 1) % n;
        return pic;
    }
    // From here each buffer is held or queued, so at least one of the two lists has a front
    // element to fall back on.
    PictureRecord* victim = nullptr;
    for (PictureRecord* p : outputQueue)
        if (!p->usedForReference) {
            victim = p;
            break;
        }
    // The store list is in increasing POC order.
    for (auto it = held.begin(); !victim && it != held.end(); ++it)
        if (!(*it)->usedForReference)
            victim = *it;
    if (!victim)
        victim = held.empty() ? outputQueue.front() : held.front();
    // The victim must leave both lists, or its old entries would name a buffer that is being
    // overwritten by a new picture.
    outputQueue.erase(std::remove(outputQueue.begin(), outputQueue.end(), victim), outputQueue.end());
    held.erase(std::remove(held.begin(), held.end(), victim), held.end());
    victim->waitingForOutput = false;
    victim->usedForReference = false;
    nextBuffer = (victim->index + 1) % n;
    return victim;
}

// The reference mark is left alone, so later pictures can still predict from it.
void PictureStore::withdrawOutput(PictureRecord* pic) {
    if (!pic)
        return;
    outputQueue.erase(std::remove(outputQueue.begin(), outputQueue.end(), pic), outputQueue.end());
    pic->waitingForOutput = false;
}

// The POC must be set before the call and stay unchanged while the picture is held, since bump and
// takeBuffer trust the order. A picture with an equal POC goes behind those already there.
void PictureStore::insert(PictureRecord* pic) {
    auto at = std::upper_bound(held.begin(), held.end(), pic->poc,
                               [](int32_t poc, const PictureRecord* p) { return poc < p->poc; });
    held.insert(at, pic);
}

// Once popped, a picture that is no reference has nothing left to protect it, and a later
// takeBuffer may reuse its buffer.
PictureRecord* PictureStore::popOutput() {
    if (outputQueue.empty())
        return nullptr;
    PictureRecord* pic = outputQueue.front();
    outputQueue.erase(outputQueue.begin());
    pic->waitingForOutput = false;
    return pic;
}

namespace {

// The POC a long-term entry names, and whether it is compared in full.
int64_t longTermPoc(const LongTermEntry& e, const SliceHeader& sh, int32_t currentPoc, uint32_t maxPocLsb) {
    if (!e.msbPresent)
        return e.pocLsb;
    // Goes back whole LSB cycles, then swaps the LSBs. Current POC 530 (LSB 18 of 256), cycle 1
    // and entry LSB 10 give 530 - 256 - 8 = 266. The 64-bit arithmetic keeps large cycles from
    // overflowing.
    return int64_t{currentPoc} - int64_t{e.msbCycle} * maxPocLsb - (int64_t{sh.pocLsb} - e.pocLsb);
}

bool matchesLongTerm(const PictureRecord* pic, const LongTermEntry& e, int64_t poc, uint32_t maxPocLsb) {
    if (e.msbPresent)
        return pic->poc == poc;
    // The mask needs maxPocLsb to be a power of two; it also works for negative POCs, as -6 gives
    // 250 with 256.
    return (static_cast<uint32_t>(pic->poc) & (maxPocLsb - 1)) == static_cast<uint32_t>(poc);
}

}  // namespace

// Pictures the set does not name lose their reference mark, which lets takeBuffer free them. An
// error return leaves the pictures visited earlier already marked.
int32_t markReferences(PictureStore& store, const SliceHeader& sh, int32_t currentPoc, uint32_t maxPocLsb,
                       const PictureRecord* current) {
    const uint32_t ltCount = sh.numLongTermSps + sh.numLongTermPics;
    for (PictureRecord* pic : store.held) {
        if (pic == current || !pic->usedForReference)
            continue;
        bool matched = false;
        for (int i = 0; i < sh.rps.numDelta; ++i) {
            if (pic->poc != int64_t{currentPoc} + sh.rps.deltaPoc[i])
                continue;
            // Nothing here turns a long-term picture back into a short-term one, so a short-term
            // entry that names one is an error.
            if (pic->longTerm)
                return streamError(DEC_ERR_REF_MARKING);
            matched = true;
        }
        // Entries the current picture does not use count too: they keep a picture alive for later
        // ones.
        for (uint32_t i = 0; i < ltCount; ++i) {
            const LongTermEntry& e = sh.lt[i];
            if (!matchesLongTerm(pic, e, longTermPoc(e, sh, currentPoc, maxPocLsb), maxPocLsb))
                continue;
            // A long-term entry naming a short-term picture turns it into a
            // long-term one (clause 8.3.2).
            pic->longTerm = true;
            matched = true;
        }
        if (!matched)
            pic->usedForReference = false;
    }
    return 0;
}

// Gathers the usable references into three groups, joins them in list order and picks the entries
// from that. Only a picture the current one uses is reported as missing.
int32_t buildRefLists(PictureStore& store, const SliceHeader& sh, int32_t currentPoc, uint32_t maxPocLsb,
                      RefPicList lists[2]) {
    lists[0] = RefPicList{};
    lists[1] = RefPicList{};
    if (sh.sliceType == SLICE_I)
        return 0;

    PictureRecord* before[kMaxRpsPictures];
    PictureRecord* after[kMaxRpsPictures];
    PictureRecord* lt[kMaxRpsPictures];
    int nBefore = 0, nAfter = 0, nLt = 0;
    auto findShort = [&](int64_t poc) -> PictureRecord* {
        for (PictureRecord* p : store.snapshot)
            if (p->usedForReference && !p->longTerm && p->poc == poc)
                return p;
        return nullptr;
    };
    for (int i = 0; i < sh.rps.numDelta; ++i) {
        if (!sh.rps.used[i])
            continue;
        PictureRecord* p = findShort(int64_t{currentPoc} + sh.rps.deltaPoc[i]);
        if (!p)
            return streamError(DEC_ERR_MISSING_REF);
        // The deltas are stored negatives first, so the index alone tells which side of the
        // current picture a reference lies on.
        if (i < sh.rps.numNegative)
            before[nBefore++] = p;
        else
            after[nAfter++] = p;
    }
    const uint32_t ltCount = sh.numLongTermSps + sh.numLongTermPics;
    for (uint32_t i = 0; i < ltCount && nLt < kMaxRpsPictures; ++i) {
        const LongTermEntry& e = sh.lt[i];
        if (!e.used)
            continue;
        const int64_t poc = longTermPoc(e, sh, currentPoc, maxPocLsb);
        PictureRecord* found = nullptr;
        for (PictureRecord* p : store.snapshot)
            if (p->usedForReference && p->longTerm && matchesLongTerm(p, e, poc, maxPocLsb))
                found = p;
        if (!found)
            return streamError(DEC_ERR_MISSING_REF);
        lt[nLt++] = found;
    }
    const int total = nBefore + nAfter + nLt;
    // Also protects the i % total below from a division by zero.
    if (total == 0)
        return streamError(DEC_ERR_BAD_RPS);

    const int lists_ = sh.sliceType == SLICE_B ? 2 : 1;
    // List 1 swaps the two short-term groups. With POC 8 before, 16 after and three active
    // entries, list 0 is 8, 16, 8 and list 1 is 16, 8, 16.
    for (int l = 0; l < lists_; ++l) {
        PictureRecord* temp[kMaxRpsPictures * 3];
        bool tempLt[kMaxRpsPictures * 3];
        int n = 0;
        PictureRecord** first = l == 0 ? before : after;
        PictureRecord** second = l == 0 ? after : before;
        const int nFirst = l == 0 ? nBefore : nAfter, nSecond = l == 0 ? nAfter : nBefore;
        for (int i = 0; i < nFirst; ++i)
            temp[n] = first[i], tempLt[n++] = false;
        for (int i = 0; i < nSecond; ++i)
            temp[n] = second[i], tempLt[n++] = false;
        for (int i = 0; i < nLt; ++i)
            temp[n] = lt[i], tempLt[n++] = true;
        RefPicList& list = lists[l];
        list.count = static_cast<int>(std::min<uint32_t>(sh.numRefIdxActive[l], kMaxRefList));
        for (int i = 0; i < list.count; ++i) {
            // Explicit entries come from the slice header and can exceed the candidates present,
            // hence the check; the default cycles through them and cannot.
            int idx = sh.refPicListModification[l] ? static_cast<int>(sh.listEntry[l][i]) : i % total;
            if (idx >= total)
                return streamError(DEC_ERR_BAD_RPS);
            list.pics[i] = temp[idx];
            list.pocs[i] = temp[idx]->poc;
            list.longTerm[i] = tempLt[idx];
        }
    }
    return 0;
}

}  // namespace hevdec
