/*
 * Reads and rewrites an ASF header held in memory. The header is a run of objects, each with a
 * 16-byte id, a 64-bit little-endian size that counts its own 24-byte head, and a body; one walker
 * steps through them at the top level and again inside the header extension. Reading languages
 * collects the list first and then looks up each stream's index in it. Writing them builds a new
 * list, patches the indices, swaps the list in and then corrects the sizes that enclose it.
 * Nothing is kept between calls.
 */
#include "AsfHeader.h"

#include <cstring>

namespace feedsrc {

namespace {

using Id = uint8_t[16];

constexpr Id kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Id kFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Id kHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                 0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Id kLanguageList = {0xA9, 0x46, 0x43, 0x7C, 0xE0, 0xEF, 0xFC, 0x4B,
                              0xB2, 0x29, 0x39, 0x3E, 0xDE, 0x41, 0x5C, 0x85};
constexpr Id kExtStreamProperties = {0xCB, 0xA5, 0xE6, 0x14, 0x72, 0xC6, 0x32, 0x43,
                                     0x83, 0x99, 0xA9, 0x69, 0x52, 0x06, 0x5B, 0x5A};

constexpr size_t kObjectHead = 24;        // id and 64-bit size
constexpr size_t kHeaderObjectHead = 30;  // + object count and two reserved bytes
constexpr size_t kExtensionHead = 46;     // + reserved id, reserved 16 bits, data size
constexpr size_t kFileSizeAt = 40;        // in the file properties object
constexpr size_t kPlayDurationAt = 64;
constexpr size_t kPrerollAt = 80;
constexpr size_t kFlagsAt = 88;
constexpr size_t kFilePropertiesBytes = 104;
constexpr size_t kExtStreamNumberAt = 72;  // in the extended stream properties
constexpr size_t kExtLanguageIndexAt = 74;

// Works from the last byte to the first, so the bytes 2C 01 give 0x012C, which is 300. It checks
// no bounds: the caller must have made sure that the bytes are there.
uint64_t le(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Writes the low bytes of the value and drops the rest, so a sum that wrapped around in 64 bits
// still comes out right in a 4-byte field.
void putLe(uint8_t* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

bool isId(const uint8_t* p, const Id& id) { return std::memcmp(p, id, 16) == 0; }

// Calls `fn(offset, size)` for each object in [from, end), stopping at a
// size that does not fit.
template <class Fn>
void forEachObject(const uint8_t* data, size_t from, size_t end, Fn fn) {
    size_t at = from;
    while (at + kObjectHead <= end) {
        uint64_t size = le(data + at + 16, 8);
        // A size under 24 cannot cover the object's own head, and a zero would keep the walk in
        // place for good. Comparing with end - at avoids the overflow that at + size could have
        // with a huge size. The walk ends here because the next object's start is unknown.
        if (size < kObjectHead || size > end - at)
            return;
        fn(at, static_cast<size_t>(size));
        at += static_cast<size_t>(size);
    }
}

// Where the header extension's sub-objects are: [begin, end); false without one.
bool extensionRange(const uint8_t* h, size_t bytes, size_t* ext, size_t* begin, size_t* end) {
    bool found = false;
    forEachObject(h, kHeaderObjectHead, bytes, [&](size_t at, size_t size) {
        if (!found && isId(h + at, kHeaderExtension) && size >= kExtensionHead) {
            // The data size follows the 24-byte head, the 16-byte id and the 2 reserved bytes,
            // hence offset 42. It must fit inside the object, or the extension is passed over.
            uint64_t dataSize = le(h + at + 42, 4);
            if (dataSize <= size - kExtensionHead) {
                *ext = at;
                *begin = at + kExtensionHead;
                *end = at + kExtensionHead + static_cast<size_t>(dataSize);
                found = true;
            }
        }
    });
    return found;
}

}  // namespace

uint64_t asfHeaderSize(const uint8_t* data, size_t bytes) {
    if (bytes < kObjectHead || !isId(data, kHeaderObject))
        return 0;
    return le(data + 16, 8);
}

bool asfFileProperties(const uint8_t* h, size_t bytes, AsfFileProperties* out) {
    if (asfHeaderSize(h, bytes) == 0)
        return false;
    bool found = false;
    forEachObject(h, kHeaderObjectHead, bytes, [&](size_t at, size_t size) {
        if (found || !isId(h + at, kFileProperties) || size < kFilePropertiesBytes)
            return;
        const uint64_t play = le(h + at + kPlayDurationAt, 8);
        const uint64_t prerollMs = le(h + at + kPrerollAt, 8);
        const uint64_t flags = le(h + at + kFlagsAt, 4);
        // The preroll is in milliseconds and the duration in 100-ns units, 10000 to the
        // millisecond.
        const uint64_t preroll = prerollMs * 10000;
        // A duration of 50,000,000 with a preroll of 3000 ms gives 20,000,000, or 2 seconds. A
        // preroll as long as the duration or longer gives 0 instead of wrapping around.
        out->playDuration = play > preroll ? static_cast<int64_t>(play - preroll) : 0;
        out->broadcast = (flags & 1) != 0;
        out->seekable = (flags & 2) != 0;
        found = true;
    });
    return found;
}

std::map<uint16_t, std::u16string> asfStreamLanguages(const uint8_t* h, size_t bytes) {
    std::map<uint16_t, std::u16string> out;
    size_t ext = 0, begin = 0, end = 0;
    if (asfHeaderSize(h, bytes) == 0 || !extensionRange(h, bytes, &ext, &begin, &end))
        return out;
    std::vector<std::u16string> list;
    // The list is gathered in a walk of its own because a stream's properties may stand before it
    // in the extension.
    forEachObject(h, begin, end, [&](size_t at, size_t size) {
        if (!isId(h + at, kLanguageList) || size < kObjectHead + 2)
            return;
        size_t p = at + kObjectHead;
        const size_t stop = at + size;
        uint64_t count = le(h + p, 2);
        p += 2;
        // The count is only what the object claims; reading also ends at the object's last byte.
        for (uint64_t i = 0; i < count && p < stop; ++i) {
            // The length is in bytes, not characters: "zh-cn" with its closing zero takes 12. Tags
            // cut off by the object's end are dropped.
            size_t len = h[p++];
            if (len > stop - p)
                break;
            std::u16string tag;
            for (size_t k = 0; k + 1 < len; k += 2) {
                char16_t u = static_cast<char16_t>(le(h + p + k, 2));
                if (u == 0)
                    break;
                tag.push_back(u);
            }
            list.push_back(tag);
            p += len;
        }
    });
    forEachObject(h, begin, end, [&](size_t at, size_t size) {
        if (!isId(h + at, kExtStreamProperties) || size < kExtLanguageIndexAt + 2)
            return;
        uint16_t stream = static_cast<uint16_t>(le(h + at + kExtStreamNumberAt, 2));
        uint64_t index = le(h + at + kExtLanguageIndexAt, 2);
        // A stream whose index lies past the list is left out of the map.
        if (index < list.size())
            out[stream] = list[index];
    });
    return out;
}

bool asfSetStreamLanguages(std::vector<uint8_t>& header, const std::vector<std::u16string>& languages) {
    uint8_t* h = header.data();
    const size_t bytes = header.size();
    size_t ext = 0, begin = 0, end = 0;
    // The buffer must hold exactly the header object, with no data after it, because its whole
    // size is written back as the header's size below.
    if (asfHeaderSize(h, bytes) != bytes || !extensionRange(h, bytes, &ext, &begin, &end))
        return false;
    // The new list: each distinct tag once, in stream order.
    std::vector<std::u16string> list;
    // Maps each stream to its place in the shortened list: "zh-cn", "en", "zh-cn" makes a list of
    // two and the indices 0, 1, 0.
    std::vector<uint16_t> indexOf(languages.size(), 0);
    for (size_t i = 0; i < languages.size(); ++i) {
        size_t k = 0;
        while (k < list.size() && list[k] != languages[i])
            ++k;
        if (k == list.size())
            list.push_back(languages[i]);
        indexOf[i] = static_cast<uint16_t>(k);
    }
    // The object starts with its head and a 2-byte count, 26 bytes. "zh-cn" then adds 1 + 12 and
    // "en" 1 + 6, 46 in all; the size is filled in once the tags are there.
    std::vector<uint8_t> object(kObjectHead + 2);
    std::memcpy(object.data(), kLanguageList, 16);
    putLe(object.data() + kObjectHead, list.size(), 2);
    for (const std::u16string& tag : list) {
        object.push_back(static_cast<uint8_t>((tag.size() + 1) * 2));
        for (char16_t u : tag) {
            object.push_back(static_cast<uint8_t>(u));
            object.push_back(static_cast<uint8_t>(u >> 8));
        }
        object.push_back(0);
        object.push_back(0);
    }
    putLe(object.data() + 16, object.size(), 8);

    // Indices first (the offsets below still hold), then the list swapped in.
    bool anyStream = false;
    size_t oldAt = 0, oldSize = 0;
    forEachObject(h, begin, end, [&](size_t at, size_t size) {
        if (isId(h + at, kExtStreamProperties) && size >= kExtLanguageIndexAt + 2) {
            uint16_t stream = static_cast<uint16_t>(le(h + at + kExtStreamNumberAt, 2));
            // Stream numbers start at 1 while the vector starts at 0, and 0 would wrap in the
            // subtraction.
            if (stream >= 1 && stream <= languages.size()) {
                putLe(h + at + kExtLanguageIndexAt, indexOf[stream - 1], 2);
                anyStream = true;
            }
        } else if (isId(h + at, kLanguageList) && oldSize == 0) {
            oldAt = at;
            oldSize = size;
        }
    });
    // Up to here the header is unchanged when no stream was found, so a false return leaves it as
    // it came.
    if (!anyStream)
        return false;
    if (oldSize == 0)
        oldAt = end;  // no list yet: the new one goes at the end of the extension
    // Replacing a 40-byte list by one of 46 gives 6; the reverse gives -6, which as an unsigned
    // number still subtracts when added to the sizes.
    const int64_t delta = static_cast<int64_t>(object.size()) - static_cast<int64_t>(oldSize);
    header.erase(header.begin() + static_cast<std::ptrdiff_t>(oldAt),
                 header.begin() + static_cast<std::ptrdiff_t>(oldAt + oldSize));
    header.insert(header.begin() + static_cast<std::ptrdiff_t>(oldAt), object.begin(), object.end());
    // The insertion may have moved the vector's storage, so the old pointer is no longer valid.
    // The offset ext still holds, since the extension starts before the list.
    h = header.data();
    putLe(h + 16, header.size(), 8);
    putLe(h + ext + 16, le(h + ext + 16, 8) + static_cast<uint64_t>(delta), 8);
    putLe(h + ext + 42, le(h + ext + 42, 4) + static_cast<uint64_t>(delta), 4);
    // This walk needs the extension's new size, already written above: with the old one it would
    // step to the wrong place for the objects after it.
    forEachObject(h, kHeaderObjectHead, header.size(), [&](size_t at, size_t size) {
        if (isId(h + at, kFileProperties) && size >= kFileSizeAt + 8)
            putLe(h + at + kFileSizeAt, le(h + at + kFileSizeAt, 8) + static_cast<uint64_t>(delta), 8);
    });
    return true;
}

}  // namespace feedsrc
