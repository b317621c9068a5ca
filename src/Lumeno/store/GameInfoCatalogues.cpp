// The level tables, trusted links and free-gift steps of the configuration
// folder.
#include "store/GameInfo.h"

#include "common/FrameConfig.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Keeps `value` when the attribute is absent; a text without digits is 0.
void readInt(const TiXmlElement* e, const char* name, int& value) {
    if (const char* a = e->Attribute(name))
        value = static_cast<int>(std::clamp<long long>(std::strtoll(a, nullptr, 10), INT32_MIN, INT32_MAX));
}

void readText(const TiXmlElement* e, const char* name, char* field, size_t width, size_t limit) {
    if (const char* a = e->Attribute(name)) {
        std::memset(field, 0, width);
        size_t n = std::strlen(a);
        if (n > limit)
            n = limit;
        std::memcpy(field, a, n);
    }
}

bool openDocument(TiXmlDocument& doc, const std::string& folder, const char* name) {
    if (folder.empty())
        return false;
    return loadXmlFile(doc, folder + "/" + name);
}

// Reads one level section: from the first child named `first` on, every
// following sibling element. False when the section or that child is missing.
bool readLevels(const TiXmlElement* section, const char* first, GuiLevelInfo& work, int& level,
                std::map<int, GuiLevelInfo>& table) {
    if (!section)
        return false;
    const TiXmlElement* e = section->FirstChildElement(first);
    if (!e)
        return false;
    for (; e; e = e->NextSiblingElement()) {
        readInt(e, "level", level);
        readInt(e, "exp", work.exp);
        readText(e, "current_title", work.currentTitle, sizeof work.currentTitle, 259);
        readText(e, "next_title", work.nextTitle, sizeof work.nextTitle, 259);
        readText(e, "image", work.image, sizeof work.image, 259);
        readText(e, "tooltip", work.tooltip, sizeof work.tooltip, 260);
        table[level] = work;
    }
    return true;
}

}  // namespace

void CGameInfo::loadLevelTables() {
    wealthLevels.clear();
    singerLevels.clear();
    vipImages.clear();
    TiXmlDocument doc;
    if (!openDocument(doc, configFolder_, "Wealth_Singer_level.xml"))
        return;
    const TiXmlElement* images = doc.FirstChildElement("Images");
    if (!images)
        return;
    GuiLevelInfo work;
    std::memset(&work, 0, sizeof work);
    int level = 0;
    if (!readLevels(images->FirstChildElement("Wealths"), "Wealth", work, level, wealthLevels))
        return;
    if (!readLevels(images->FirstChildElement("Singers"), "Singer", work, level, singerLevels))
        return;
    const TiXmlElement* vips = images->FirstChildElement("Vips");
    if (!vips)
        return;
    for (const TiXmlElement* e = vips->FirstChildElement("Vip"); e; e = e->NextSiblingElement()) {
        readInt(e, "level", level);
        readText(e, "image", work.image, sizeof work.image, 259);
        if (e->Attribute("image"))
            vipImages[level] = work.image;
    }
}

void CGameInfo::loadTrustedLinks() {
    trustedLinks.clear();
    TiXmlDocument doc;
    if (!openDocument(doc, configFolder_, "Trusted_hyperlink.xml"))
        return;
    const TiXmlElement* root = doc.FirstChildElement("hyperlinks");
    if (!root)
        return;
    for (const TiXmlElement* e = root->FirstChildElement("hyperlink"); e; e = e->NextSiblingElement())
        if (const char* web = e->Attribute("web"))
            trustedLinks.push_back(web);
}

void CGameInfo::loadFreeGiftSteps() {
    freeGiftSteps.clear();
    TiXmlDocument doc;
    if (!openDocument(doc, configFolder_, "gift_gen.xml"))
        return;
    const TiXmlElement* config = doc.FirstChildElement("config");
    if (!config)
        return;
    readInt(config, "itemid", freeGiftItemId);
    FreeGiftStep step;
    for (const TiXmlElement* e = config->FirstChildElement("item"); e; e = e->NextSiblingElement("item")) {
        readInt(e, "level", step.level);
        readInt(e, "inc", step.inc);
        readInt(e, "max", step.max);
        freeGiftSteps.emplace(step.level, step);
    }
}

namespace {

void lookUpLevel(const std::map<int, GuiLevelInfo>& table, GuiLevelInfo& block, int level) {
    auto it = table.find(level);
    if (it == table.end())
        return;
    if (it == table.begin())
        block.isLowest = 1;
    else if (std::next(it) == table.end())
        block.isHighest = 1;
    const GuiLevelInfo& src = it->second;
    block.value = 0;
    block.exp = src.exp;
    copyGuiText(block.currentTitle, src.currentTitle);
    copyGuiText(block.nextTitle, src.nextTitle);
    copyGuiText(block.image, src.image);
    copyGuiText(block.tooltip, src.tooltip);
}

}  // namespace

void CGameInfo::getWealthLevel(GuiLevelInfo& block, int level) const { lookUpLevel(wealthLevels, block, level); }

void CGameInfo::getSingerLevel(GuiLevelInfo& block, int level) const { lookUpLevel(singerLevels, block, level); }

int CGameInfo::vipIndex(int code) {
    switch (code) {
        case 1:
        case 2: return 1;
        case 4: return 2;
        case 100: return 3;
        case 200: return 4;
        case 300: return 5;
        case 400: return 6;
        case 500: return 7;
        case 600: return 8;
        default: return 0;
    }
}

void CGameInfo::getVipImage(int vipGradeCode, std::string& image) const {
    auto it = vipImages.find(vipIndex(vipGradeCode));
    if (it != vipImages.end())
        image = it->second;
}

bool CGameInfo::isTrustedHyperlink(const std::string& link) const {
    for (const std::string& t : trustedLinks)
        if (t == link)
            return true;
    return false;
}

void CGameInfo::addTickIncrement() {
    if (freeGiftSteps.empty() || !netGameInfo)
        return;
    const Net::_tNetPlayerInfo* me = netGameInfo->getMyPlayerInfo();
    if (!me)
        return;
    auto it = freeGiftSteps.find(me->vipLevel);
    if (it == freeGiftSteps.end())
        it = freeGiftSteps.begin();
    int64_t count = int64_t(freeGiftCount) + it->second.inc;
    if (count > it->second.max)
        count = it->second.max;
    freeGiftCount = static_cast<int>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
}
