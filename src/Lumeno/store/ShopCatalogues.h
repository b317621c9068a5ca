// The shop's catalogues as they are read from their XML files (gifts,
// luxuries, props, stamps), the fixed list records the gift panels and the
// stamp box take byte for byte, and the picture helpers that turn an item's
// picture address into a download and a local file.
//
// To add a field to a catalogue: give the record a member and its reader a
// row in the item reader of its catalogue (ShopCatalogues.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The catalogues' item ids: the shop's gifts, the two fireworks props (their
// lines name a place instead of a receiver), the stamp entry of the gift
// list, the stamps.
namespace shopid {
constexpr int32_t kFirstGift = 100001;
constexpr int32_t kLastGift = 200000;
constexpr int32_t kFireworks1 = 200001;
constexpr int32_t kFireworks2 = 200002;
constexpr int32_t kStampEntry = 200011;
constexpr int32_t kFirstStamp = 300001;
constexpr int32_t kLastStamp = 399999;
}  // namespace shopid

// One gift or luxury. Numbers an item leaves out stay as they start here.
struct _tShopGift {
    int32_t id = 0;
    std::string name;
    std::string picName;  // the picture's file name in the picture folder
    std::string bigPicName;
    std::string picUrl;
    int32_t cash = 0;  // the two prices ("flag" chooses which one "itemvalue" fills)
    int32_t coin = 0;
    int32_t type = 0;
    int32_t luxurious = 0;
    std::string unitName;
    int32_t sort = 0;
    int32_t type3D = 0;
    int32_t id3DLv[5] = {};
    int32_t endpoint[5] = {1, 2, 3, 4, 5};
};

// One prop.
struct _tShopProp {
    int32_t id = 0;
    std::string title;
    std::string picName;
    std::string bigPicName;
    std::string picUrl;
    int32_t cash = 0;
    int32_t coin = 0;
    std::string unitName;
    int32_t type3D = 0;
    int32_t id3DLv[5] = {};
    int32_t endpoint[5] = {1, 2, 3, 4, 5};
};

// One stamp.
struct _tShopStamp {
    int32_t id = 0;
    std::string name;
    std::string picName;
    std::string picUrl;
    int32_t gold = 0;
    int32_t silver = 0;
    int32_t time = 0;
    int32_t type = 0;
};

// Which forms a picture goes to once it has arrived.
enum ShopPictureRoute : int32_t {
    ShopRouteGifts = 0,   // gifts and luxuries: the gift form, the gift panel, the ranking list
    ShopRouteProps = 1,   // delivered as gifts are
    ShopRouteStamps = 2,  // the stamp box
};

// One picture download that has not been delivered.
struct _tShopPicture {
    enum State : int32_t { Downloading = 0, Arrived = 1, Failed = -1 };
    int32_t state = Downloading;
    int32_t route = ShopRouteGifts;
    std::string url;   // decoded
    std::string path;  // the local file the download writes
};

// Text fields of the list records: 260 bytes with the terminator.
constexpr size_t kShopTextField = 260;

// One entry of a gift, luxury or prop list (580 bytes).
struct _tShopGiftItem {
    int32_t id;
    char name[kShopTextField];     // gift and luxury: name; prop: title
    char picName[kShopTextField];  // when the picture file is present, else empty
    int32_t cash;
    int32_t coin;
    int32_t luxurious;  // 0 in prop lists
    int32_t type3D;
    int32_t id3DLv[5];
    int32_t endpoint[5];
};
static_assert(sizeof(_tShopGiftItem) == 580, "gift list record");
static_assert(offsetof(_tShopGiftItem, name) == 4 && offsetof(_tShopGiftItem, picName) == 264 &&
                  offsetof(_tShopGiftItem, cash) == 524 && offsetof(_tShopGiftItem, coin) == 528 &&
                  offsetof(_tShopGiftItem, luxurious) == 532 && offsetof(_tShopGiftItem, type3D) == 536 &&
                  offsetof(_tShopGiftItem, id3DLv) == 540 && offsetof(_tShopGiftItem, endpoint) == 560,
              "gift list record fields");

// One entry of the stamp list (540 bytes).
struct _tShopStampItem {
    int32_t id;
    char name[kShopTextField];
    char picName[kShopTextField];
    int32_t gold;
    int32_t silver;
    int32_t time;
    int32_t type;
};
static_assert(sizeof(_tShopStampItem) == 540, "stamp list record");
static_assert(offsetof(_tShopStampItem, name) == 4 && offsetof(_tShopStampItem, picName) == 264 &&
                  offsetof(_tShopStampItem, gold) == 524 && offsetof(_tShopStampItem, silver) == 528 &&
                  offsetof(_tShopStampItem, time) == 532 && offsetof(_tShopStampItem, type) == 536,
              "stamp list record fields");

class TiXmlDocument;

namespace shopxml {

// An XML text (UTF-8) into `doc`; false when it is no XML.
bool parseText(TiXmlDocument& doc, const std::string& text);

// How reading a catalogue text ended.
enum class Read { Ok, NotXml, NoTopNode };

// A picture an item asks to have checked (and fetched when missing) at load
// time: items that carry "picMD5".
struct PictureWant {
    int32_t id = 0;
    std::string url;
    std::string md5;
    int32_t route = ShopRouteGifts;
};

// The catalogue texts (UTF-8 XML) into the catalogue, which is emptied
// first; `topNode` is "shopgift" for gifts, "shop_gift_luxury" for
// luxuries. Only gifts of type "1" or "2" are kept; every item with an MD5
// wants its picture, kept or not.
Read readGifts(const std::string& xml, const char* topNode, std::map<int, _tShopGift>& gifts,
               std::vector<PictureWant>& wants);
Read readProps(const std::string& xml, std::map<int, _tShopProp>& props, std::vector<PictureWant>& wants);
Read readStamps(const std::string& xml, std::map<int, _tShopStamp>& stamps, std::vector<PictureWant>& wants);

// A catalogue number: optional white space and sign, then decimal digits up
// to the first other character; 0 without digits; held at the ends of int.
int32_t number(const char* text);

// An address with its "%hh" escapes decoded: a value of 0 adds nothing, a
// '%' without two characters after it stays as it is, '+' stays '+'.
std::string decodeUrl(const std::string& text);
// The file a downloaded picture is written to: the undecoded address's text
// after its last '/', or "<id>.png" when it has none.
std::string pictureFileName(const std::string& pictureUrl, int id);
// Whether a picture file name stays inside the picture folder: not empty,
// not "." or "..", no '/' or '\'.
bool pictureNameIsSafe(const std::string& name);

}  // namespace shopxml
