// The lobby's room and family data: rows, picture names, ranking periods and
// the host overlay of room chat messages.
#include "lobby/RoomData.h"

#include "common/AppContext.h"
#include "common/FrameMedia.h"
#include "base/Utility.h"
#include "store/GuiRows.h"
#include "net/DownloadUtil.h"
#include "net/Shop.h"
#include "store/GameInfo.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace roomdata {

void makeRoomRow(const Net::_tNetRoomInfo& room, CRoomData& row) {
    row = CRoomData{};
    row.id = room.roomIdx;
    copyGuiText(row.name, room.roomName.c_str());
    const rooms::RoomKind* kind = rooms::roomKind(room.roomType);
    row.roomClass = kind ? kind->listCode : rooms::kOtherRoomCode;
    row.userCount = room.userCount;
    row.counter2 = room.counter2;
    row.counter3 = room.counter3;
    row.rankValue = room.counter4;
    row.modeFlagA = room.stateFlagA;
    row.modeFlagB = room.stateFlagB;
    row.hasPassword = room.hasPassword;
    row.membersOnly = room.userOnlySwitch;
    row.closed = room.closeSwitch;
    row.maxUsers = room.maxUserNum;
    row.isKtv = room.isKtv;
    row.showGame = room.showGame;
}

std::string pictureFileName(const std::string& address) {
    const size_t slash = address.find_last_of("/\\");
    std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxPictureName)
        return std::string();
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return std::string();
    return name;
}

bool pictureExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string roomIconFolder() {
    std::string folder;
    if (CAppContext* app = CAppContext::existing())
        CUtility::wc2mbc(app->media.DirRoomIcon.c_str(), folder);
    return folder;
}

std::string roomIconPath(const std::string& fileName) { return roomIconFolder() + "/" + fileName; }

void startPictureDownload(CGameInfo* store, const std::string& address, const std::string& target, uint8_t kind,
                          int32_t id) {
    if (store)
        store->pictureDownloads[{kind, target}].insert(id);
    // A picture is held to the size the shop's pictures are held to: an
    // answer without an end cannot fill the user's folder.
    if (CDownloadUtil* downloads = CDownloadUtil::instance())
        downloads->addDownload(address, target, std::string(), kind, CShop::kMaxCheckedPicture - 1);
}

CatalogueEntry findGiftOrProp(IShop* shop, int32_t giftId) {
    CatalogueEntry entry;
    if (!shop)
        return entry;
    if (const _tShopGift* gift = shop->findGift(giftId)) {
        entry = CatalogueEntry{true, gift->name, gift->unitName, gift->picName, gift->coin};
    } else if (const _tShopProp* prop = shop->findProp(giftId)) {
        entry = CatalogueEntry{true, prop->title, prop->unitName, prop->picName, prop->coin};
    }
    return entry;
}

std::string rankingPeriod(const std::string& date) {
    if (date.size() < 7)
        return std::string();
    return date.substr(0, 4) + "年" + date.substr(5, 2) + "月";
}

namespace {

// Appends `text` XML-escaped (the five entities of escapeXmlText).
void appendEscaped(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += *p; break;
        }
    }
}

// Appends the colour in lower-case hexadecimal, without leading zeros.
void appendHex(std::string& out, unsigned long value) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value);
    while (n)
        out += digits[--n];
}

}  // namespace

std::string roomChatOverlay(const std::string& markup) {
    TiXmlDocument doc;
    doc.Parse(markup.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
    std::string out;
    if (!root)
        return out;
    out.reserve(kOverlayTextBytes + 1);
    unsigned long colour = 0xffffffffUL;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* tag = e->Value();
        const size_t before = out.size();
        if (std::strcmp(tag, "font") == 0) {
            if (const char* c = e->Attribute("colour"))
                colour = std::strtoul(c, nullptr, 16) & 0xffffffffUL;
            continue;
        }
        if (std::strcmp(tag, "txt") == 0) {
            const char* t = e->GetText();
            if (!t || !*t)
                continue;
            out += "<txt space=\"0.8\" size=\"18\" color=\"#";
            appendHex(out, colour);
            out += "\" txt=\"";
            appendEscaped(out, t);
            out += "\"/>";
        } else if (std::strcmp(tag, "img") == 0) {
            const char* image = e->Attribute("image");
            if (!image)
                continue;
            out += "<img src=\"";
            appendEscaped(out, image);
            out += "\"/>";
        } else {
            continue;
        }
        // Whole entries only: the one that does not fit goes, and so does
        // every one after it.
        if (out.size() > kOverlayTextBytes) {
            out.resize(before);
            break;
        }
    }
    return out;
}

}  // namespace roomdata
