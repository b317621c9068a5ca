// A catalogue file of arbitrary text, read as the catalogue its first byte
// names (gifts, luxuries, props, stamps); every picture it asks for is
// turned into its download address and local file name.
#include "store/ShopCatalogues.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Picks a catalogue reader by the first byte and gives it the remaining bytes as XML. Each reader
// fills a map of items and the shared list of wanted pictures; the checks after the switch then
// apply to whichever reader ran. An input of one byte is read as an empty document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<shopxml::PictureWant> wants;
    shopxml::Read read = shopxml::Read::Ok;
    size_t count = 0;
    switch (data[0] % 4) {
        case 0:
        case 1: {
            std::map<int, _tShopGift> gifts;
            // Remainder 0 reads "shopgift" and 1 reads "shop_gift_luxury", so a first byte of 5
            // selects the luxuries.
            read = shopxml::readGifts(xml, data[0] % 4 ? "shop_gift_luxury" : "shopgift", gifts, wants);
            // Each gift must be filed under its own id and have type 1 or 2.
            for (const auto& g : gifts)
                if (g.first != g.second.id || (g.second.type != 1 && g.second.type != 2))
                    __builtin_trap();
            // The map ends with its case, so its size is kept for the check below.
            count = gifts.size();
            break;
        }
        case 2: {
            std::map<int, _tShopProp> props;
            read = shopxml::readProps(xml, props, wants);
            count = props.size();
            break;
        }
        default: {
            std::map<int, _tShopStamp> stamps;
            read = shopxml::readStamps(xml, stamps, wants);
            count = stamps.size();
            break;
        }
    }
    // A failed read must leave nothing behind, neither items nor wanted pictures.
    if (read != shopxml::Read::Ok && (count != 0 || !wants.empty()))
        __builtin_trap();
    for (const auto& w : wants) {
        if (w.md5.empty())
            __builtin_trap();
        const std::string url = shopxml::decodeUrl(w.url);
        const std::string name = shopxml::pictureFileName(w.url, w.id);
        if (url.size() > w.url.size())
            __builtin_trap();
        // A name that passes the test has to be a single path component.
        if (shopxml::pictureNameIsSafe(name) && name.find('/') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
