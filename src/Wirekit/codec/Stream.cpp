#include "Stream.h"

#include <cstdlib>

namespace ac {

DataBlock::DataBlock(size_t capacity, size_t maximum)
    : data_(static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1))), cap_(capacity), max_(maximum) {}

DataBlock::~DataBlock() { std::free(data_); }

bool DataBlock::Append(size_t pos, const void* data, size_t n) {
    if (pos > len_)
        return false;
    size_t need = pos + n;
    if (need > max_)
        return false;
    if (need > cap_) {
        auto* grown = static_cast<uint8_t*>(std::malloc(need));
        if (!grown)
            return false;
        if (pos)
            std::memcpy(grown, data_, pos);
        std::free(data_);
        data_ = grown;
        cap_ = need;
    }
    if (n)
        std::memcpy(data_ + pos, data, n);
    len_ = need;
    return true;
}

void DataBlock::Consume(size_t n) {
    if (n >= len_) {
        len_ = 0;
        return;
    }
    std::memmove(data_, data_ + n, len_ - n);
    len_ -= n;
}

}  // namespace ac
