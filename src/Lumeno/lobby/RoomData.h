// The lobby's room and family data, shared by the lobby and the room states:
// the room-list row built from a room record, local picture names of room
// and family pictures, the gift-ranking period, and the overlay text of a
// room chat message for the host channel. Pure functions; main thread or
// any thread (no state).
#pragma once

#include "store/ListRecords.h"
#include "store/RoomKinds.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <string>

class CGameInfo;
class IShop;

namespace roomdata {

// The kinds of picture downloads (handed back with the finished event).
enum PictureKind : uint8_t { kRoomPicture = 1, kFamilyLogo = 2, kFamilyPoster = 3 };
// The longest file name a picture may have locally.
constexpr size_t kMaxPictureName = 255;

// Default pictures in the room-icon folder.
constexpr char kRoomDefaultOnFilter[] = "default.jpg";
constexpr char kFamilyLogoDefault[] = "family_logo_default.jpg";
constexpr char kFamilyPosterDefault[] = "family_poster_default.jpg";
// Where the family forms look for a downloaded family picture.
constexpr char kFamilyPictureFolder[] = "../Karavo/Roomicon/";

// The room-list row of a record: index, name (whole characters, always
// terminated), kind code, the four counters, the five flags and three
// further values; no picture.
void makeRoomRow(const Net::_tNetRoomInfo& room, CRoomData& row);

// The local file name of a picture address: the text after its last '/'
// once every '\' is a '/'. Empty when that name is empty, "." or "..", longer
// than kMaxPictureName bytes or holds a control character: such an address
// names no file of the room-icon folder.
std::string pictureFileName(const std::string& address);
// Whether a regular file is at `path` now.
bool pictureExists(const std::string& path);
// The room-icon folder of the media configuration (code-page text), and a
// file in it.
std::string roomIconFolder();
std::string roomIconPath(const std::string& fileName);
// Fetches a picture into `target`, remembered in the store for the room or
// family `id` until it ends.
void startPictureDownload(CGameInfo* store, const std::string& address, const std::string& target, uint8_t kind,
                          int32_t id);

// A gift of the shop's gift (and luxury) catalogue, else its prop catalogue:
// name, unit text, picture file name and coin price; nothing found when
// neither knows the id.
struct CatalogueEntry {
    bool found = false;
    std::string name;
    std::string unit;
    std::string picture;
    int32_t price = 0;
};
CatalogueEntry findGiftOrProp(IShop* shop, int32_t giftId);

// The ranking period of a date text "YYYY-MM-DD": "YYYY年MM月"; empty when the
// text is shorter than 7 characters.
std::string rankingPeriod(const std::string& date);

// The overlay text of a room chat message: one entry for every txt element
// with text and every img element with an image among the root's children,
// in order, coloured by the font element before them (ffffffff before any).
// Values are XML-escaped; only whole entries are kept, at most
// kOverlayTextBytes bytes in all. Empty when the markup does not parse.
constexpr size_t kOverlayTextBytes = 1023;
std::string roomChatOverlay(const std::string& markup);

}  // namespace roomdata
