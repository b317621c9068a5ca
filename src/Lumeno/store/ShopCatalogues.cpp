/*
 * Turns the XML texts of the shop's catalogues into maps keyed by item id, and picture addresses
 * into download addresses and file names. Each reader empties its map, parses the text and walks
 * the items under the top-level node, filling a fresh record per item so that absent elements keep
 * the record's defaults. Items with a picMD5 element are appended to the caller's want list, which
 * is not emptied, so one list can gather several catalogues. Elements are looked up by name, so
 * their order within an item does not matter.
 */
#include "store/ShopCatalogues.h"

#include "common/FrameConfig.h"
#include "common/HexDigit.h"
#include "base/Utility.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>

namespace shopxml {

namespace {

// The text of `item`'s child `name`; null when the child is missing or has
// no text.
const char* childText(const TiXmlElement* item, const char* name) {
    const TiXmlElement* child = item->FirstChildElement(name);
    if (!child)
        return nullptr;
    const char* text = child->GetText();
    // An empty text counts as missing, so callers have one case to test.
    return text && *text ? text : nullptr;
}

// Readers of one child element into a field; an absent child leaves the
// field as it was.
void readText(const TiXmlElement* item, const char* name, std::string& field) {
    if (const char* text = childText(item, name))
        CUtility::utf2mbc(text, field);
}
void readNumber(const TiXmlElement* item, const char* name, int32_t& field) {
    // Text without digits still counts as present and stores 0 over the default; a missing or
    // empty element keeps it.
    if (const char* text = childText(item, name))
        field = number(text);
}
template <size_t N>
void readNumbers(const TiXmlElement* item, const char* stem, int32_t (&fields)[N]) {
    for (size_t i = 0; i < N; ++i) {
        char name[32];
        // The element names count from 1: endpoint1 to endpoint5 fill fields[0] to fields[4], and
        // a gap keeps that slot's default.
        std::snprintf(name, sizeof name, "%s%zu", stem, i + 1);
        readNumber(item, name, fields[i]);
    }
}

// The fields a gift and a prop read alike.
template <class Goods>
void readGoods(const TiXmlElement* item, Goods& goods) {
    readNumber(item, "index", goods.id);
    readText(item, "picname", goods.picName);
    readText(item, "bigpicname", goods.bigPicName);
    readText(item, "picUrl", goods.picUrl);
    readText(item, "unitname", goods.unitName);
    readNumber(item, "type3D", goods.type3D);
    readNumbers(item, "id3DLv", goods.id3DLv);
    readNumbers(item, "endpoint", goods.endpoint);
}

// The item's picture, wanted when it carries an MD5.
void wantPicture(const TiXmlElement* item, int32_t id, const std::string& url, int32_t route,
                 std::vector<PictureWant>& wants) {
    if (const char* md5 = childText(item, "picMD5"))
        wants.push_back({id, url, md5, route});
}

// The catalogue emptied, `xml` parsed into `doc` and its top-level node
// `name` found; null, with `read` telling why, when there is none.
template <class Catalogue>
const TiXmlNode* open(const std::string& xml, const char* name, Catalogue& catalogue, TiXmlDocument& doc,
                      Read& read) {
    // Emptied before parsing, so a failed read leaves an empty catalogue rather than the old one.
    // The node returned belongs to doc, which the caller must keep alive while it walks the items.
    catalogue.clear();
    const TiXmlNode* top = nullptr;
    if (!parseText(doc, xml))
        read = Read::NotXml;
    else if (!(top = doc.FirstChild(name)))
        read = Read::NoTopNode;
    else
        read = Read::Ok;
    return top;
}

template <class Each>
void forEachItem(const TiXmlNode* parent, Each each) {
    for (const TiXmlElement* item = parent->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        each(item);
}

}  // namespace

bool parseText(TiXmlDocument& doc, const std::string& text) { return parseXmlText(doc, text, true); }

int32_t number(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Held one above INT_MAX, the magnitude of INT_MIN, so both ends stay reachable and the
        // accumulator cannot overflow: 99999999999 ends as 2147483647, -99999999999 as
        // -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int32_t>(value);
}

Read readGifts(const std::string& xml, const char* topNode, std::map<int, _tShopGift>& gifts,
               std::vector<PictureWant>& wants) {
    TiXmlDocument doc;
    Read read;
    const TiXmlNode* top = open(xml, topNode, gifts, doc, read);
    if (!top)
        return read;
    forEachItem(top, [&](const TiXmlElement* item) {
        _tShopGift g;
        readGoods(item, g);
        readText(item, "itemname", g.name);
        const char* flagText = childText(item, "flag");
        // The flag is compared as text and a missing one means cash: an itemvalue of 50 with flag
        // 1 sets coin to 50, while a flag other than 0 or 1 leaves both prices 0.
        const std::string flag = flagText ? flagText : "0";
        if (const char* value = childText(item, "itemvalue")) {
            if (flag == "0") {
                g.cash = number(value);
                g.coin = 0;
            } else if (flag == "1") {
                g.coin = number(value);
                g.cash = 0;
            }
        }
        readNumber(item, "luxurious", g.luxurious);
        readNumber(item, "sort", g.sort);
        const char* typeText = childText(item, "type");
        const std::string type = typeText ? typeText : "0";
        g.type = number(type.c_str());
        // The text itself is tested, not the number: "01" would read as 1 yet is not kept. A
        // repeated id replaces the earlier gift.
        if (type == "1" || type == "2")
            gifts[g.id] = g;
        wantPicture(item, g.id, g.picUrl, ShopRouteGifts, wants);
    });
    return Read::Ok;
}

Read readProps(const std::string& xml, std::map<int, _tShopProp>& props, std::vector<PictureWant>& wants) {
    TiXmlDocument doc;
    Read read;
    const TiXmlNode* top = open(xml, "shopgiftprop", props, doc, read);
    if (!top)
        return read;
    forEachItem(top, [&](const TiXmlElement* item) {
        _tShopProp p;
        readGoods(item, p);
        readText(item, "title", p.title);
        readNumber(item, "cash", p.cash);
        readNumber(item, "coin", p.coin);
        // Props have no type filter; those without an index share id 0, where the last one stays.
        props[p.id] = p;
        wantPicture(item, p.id, p.picUrl, ShopRouteProps, wants);
    });
    return Read::Ok;
}

Read readStamps(const std::string& xml, std::map<int, _tShopStamp>& stamps, std::vector<PictureWant>& wants) {
    TiXmlDocument doc;
    Read read;
    const TiXmlNode* top = open(xml, "stamp_items", stamps, doc, read);
    if (!top)
        return read;
    static const char* const kGroups[] = {"character", "tricky", "praise", "title", "aristocrat"};
    for (const char* group : kGroups) {
        const TiXmlNode* node = top->FirstChild(group);
        if (!node)
            continue;
        forEachItem(node, [&](const TiXmlElement* item) {
            _tShopStamp s;
            readNumber(item, "index", s.id);
            readText(item, "name", s.name);
            readText(item, "pic", s.picName);
            readText(item, "picUrl", s.picUrl);
            readNumber(item, "gold", s.gold);
            readNumber(item, "silver", s.silver);
            readNumber(item, "time", s.time);
            readNumber(item, "type", s.type);
            // The groups share one map, so an id repeated in a later group replaces the earlier
            // stamp; the group's name is not kept.
            stamps[s.id] = s;
            wantPicture(item, s.id, s.picUrl, ShopRouteStamps, wants);
        });
    }
    return Read::Ok;
}

std::string decodeUrl(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 2 >= text.size()) {
            out += text[i];
            continue;
        }
        // The two characters read as a hexadecimal number, as far as they
        // are hexadecimal digits.
        int value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const int digit = hexDigit(text[i + k]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        // Zero is dropped, whether from %00 or from no digits at all: %zz vanishes, while %4G
        // gives the byte 4.
        if (value != 0)
            out += static_cast<char>(value);
        // With the loop's own step this passes all three characters, digits or not.
        i += 2;
    }
    return out;
}

std::string pictureFileName(const std::string& pictureUrl, int id) {
    const size_t slash = pictureUrl.rfind('/');
    // An address ending in '/' gives an empty name, which pictureNameIsSafe refuses.
    if (slash != std::string::npos)
        return pictureUrl.substr(slash + 1);
    char name[32];
    std::snprintf(name, sizeof name, "%d.png", id);
    return name;
}

bool pictureNameIsSafe(const std::string& name) {
    // The backslash is tested too because pictureFileName splits at '/' alone, so one can remain
    // in the name.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace shopxml
