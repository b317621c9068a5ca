/*
 * Turns the chat's style files and face definitions into plain structs and maps, and a player's
 * rank into an image name and a colour. The XML lookups accept a null parent and return null, so a
 * path of elements can be followed without a test at each step.
 */
#include "chat/ChatStyles.h"

#include "common/FrameConfig.h"
#include "base/Utility.h"

#include <tinyxml.h>

#include <cstdint>
#include <fstream>

bool loadChatStyleFile(const std::string& path, TiXmlDocument& doc) { return loadXmlFile(doc, path); }

const TiXmlElement* chatChild(const TiXmlElement* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

void copyChatAttribute(const TiXmlElement* element, const char* name, std::string& to) {
    if (!element)
        return;
    if (const char* value = element->Attribute(name))
        to = value;
}

namespace {

// Builds a fresh string, so an absent attribute gives empty text and the caller's assignment drops
// the earlier value, unlike copyChatAttribute.
std::string fontAttribute(const TiXmlElement* element, const char* name) {
    std::string out;
    if (const char* value = element->Attribute(name))
        CUtility::utf2mbc(value, out);
    return out;
}

// A missing element leaves the font as it was; one that is present overwrites all four fields.
void readLinkFont(const TiXmlElement* sysFont, const char* name, ChatLinkFont& font) {
    const TiXmlElement* e = chatChild(sysFont, name);
    if (!e)
        return;
    font.name = fontAttribute(e, "ceguiname");
    font.normal = fontAttribute(e, "ceguinormalcolor");
    font.hover = fontAttribute(e, "ceguihovercolor");
    font.click = fontAttribute(e, "ceguiclickcolor");
}

// The rank table, tested top to bottom: a beauty (flag 1 or rank 700), then
// the crown bands from the highest, then the two VIP codes.
struct RankRow {
    int32_t least;  // the band's lowest rank code (exact codes below 100)
    bool exact;
    const char* image;
    const char* colour;
};
constexpr int32_t kBeautyRank = 700;
// The bands have no upper limit, so they must stay in falling order. Rank 350 fails at 600, 500
// and 400 and stops at 300, ImageSuper; with 100 first it would get ImageRed. Ranks 3 to 99 match
// no row.
constexpr RankRow kRankRows[] = {
    {600, false, "ImageEmperor", "ffff00ff"},  {500, false, "ImageKing", "ffff00ff"},
    {400, false, "ImageImperial", "ffff00ff"}, {300, false, "ImageSuper", "ffcd7f32"},
    {200, false, "ImagePurple", "ff800080"},   {100, false, "ImageRed", "ffff0000"},
    {2, true, "ImageLIFEVIP", "ffffffff"},     {1, true, "ImageVIP", "ffffffff"},
};
constexpr char kBeautyImage[] = "ImageBeauty";
constexpr char kBeautyColour[] = "ffff6ec7";

}  // namespace

void readChatFonts(const TiXmlElement* chat, ChatFonts& fonts) {
    const TiXmlElement* sysFont = chatChild(chat, "SysFont");
    if (!sysFont)
        return;
    if (const TiXmlElement* e = chatChild(sysFont, "TxtFont")) {
        fonts.text.name = fontAttribute(e, "ceguiname");
        fonts.text.colour = fontAttribute(e, "ceguicolour");
    }
    readLinkFont(sysFont, "UserLinkFont", fonts.userLink);
    readLinkFont(sysFont, "ContentLinkFont", fonts.contentLink);
    readLinkFont(sysFont, "RoomLinkFont", fonts.roomLink);
}

bool addAnimatedFaceLine(const std::string& line, AnimatedFaces& faces) {
    std::string stored = line;
    stored += '\n';
    TiXmlDocument doc;
    // Each line is parsed as a document of its own. A line with no root element, such as a blank
    // one, is refused below.
    doc.Parse(stored.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (doc.Error())
        return false;
    const TiXmlElement* root = doc.RootElement();
    const char* name = root ? root->Attribute("Name") : nullptr;
    if (!name)
        return false;
    faces[name] = stored;
    return true;
}

void readAnimatedFaces(const std::string& path, AnimatedFaces& faces) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Read as text: a line ends at its line feed, with or without a
        // carriage return before it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The result is ignored, so a line that does not parse is skipped and reading goes on.
        addAnimatedFaceLine(line, faces);
    }
}

void chatRankImage(const Net::_tNetPlayerInfo& player, std::string& image, std::string& colour) {
    // Has to come before the table: 700 is also at least 600 and would get ImageEmperor there, as
    // 701 without the flag does.
    if (player.vipSpecial == 1 || player.vipLevel == kBeautyRank) {
        image = kBeautyImage;
        colour = kBeautyColour;
        return;
    }
    for (const RankRow& row : kRankRows)
        if (row.exact ? player.vipLevel == row.least : player.vipLevel >= row.least) {
            image = row.image;
            colour = row.colour;
            return;
        }
}
