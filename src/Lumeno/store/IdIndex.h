// A map from a row id to a small value, in one flat table: open addressing
// with linear probing, half full at most, erasure by shifting the probe run
// back (no tombstones). Look-ups and insertions allocate nothing but the
// table's growth. Main thread only, like the lists that use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Value>
class IdIndex {
public:
    // The value of `id`, or null. Valid until the next insertion or erasure.
    Value* find(int32_t id) {
        if (slots_.empty())
            return nullptr;
        for (size_t i = home(id);; i = next(i)) {
            Slot& s = slots_[i];
            if (!s.used)
                return nullptr;
            if (s.id == id)
                return &s.value;
        }
    }
    const Value* find(int32_t id) const { return const_cast<IdIndex*>(this)->find(id); }

    // The value of `id`, made (default) when absent; `added` tells which.
    Value& insert(int32_t id, bool& added) {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        size_t i = home(id);
        added = false;
        for (; slots_[i].used; i = next(i))
            if (slots_[i].id == id)
                return slots_[i].value;
        slots_[i] = Slot{id, true, Value{}};
        ++count_;
        added = true;
        return slots_[i].value;
    }
    Value& operator[](int32_t id) {
        bool added;
        return insert(id, added);
    }

    // False when `id` was absent.
    bool erase(int32_t id) {
        if (slots_.empty())
            return false;
        size_t hole = home(id);
        for (; slots_[hole].id != id; hole = next(hole))
            if (!slots_[hole].used)
                return false;
        if (!slots_[hole].used)
            return false;
        // Every later entry of the run whose home lies cyclically outside
        // (hole, j] moves into the hole, which moves on to its place.
        for (size_t j = next(hole); slots_[j].used; j = next(j)) {
            const size_t h = home(slots_[j].id);
            const bool stays = hole < j ? (h > hole && h <= j) : (h > hole || h <= j);
            if (!stays) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = Slot{};
        --count_;
        return true;
    }

    void clear() {
        slots_.clear();
        count_ = 0;
        shift_ = 32;
    }

    size_t size() const { return count_; }

    // Calls f(id, value) for every entry, in no particular order.
    template <class F>
    void forEach(F f) const {
        for (const Slot& s : slots_)
            if (s.used)
                f(s.id, s.value);
    }

private:
    struct Slot {
        int32_t id = 0;
        bool used = false;
        Value value{};
    };

    // Fibonacci hashing: the top bits of id times 2^32 / golden ratio.
    size_t home(int32_t id) const {
        return shift_ >= 32 ? 0 : (static_cast<uint32_t>(id) * 0x9E3779B9u) >> shift_;
    }
    size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const size_t size = old.empty() ? 16 : old.size() * 2;
        slots_.assign(size, Slot{});
        shift_ = 32;
        for (size_t s = size; s > 1; s >>= 1)
            --shift_;
        count_ = 0;
        for (const Slot& s : old)
            if (s.used)
                (*this)[s.id] = s.value;
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    unsigned shift_ = 32;  // 32 - log2(table size)
};
