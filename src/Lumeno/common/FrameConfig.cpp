#include "common/FrameConfig.h"
#include "common/SavedFiles.h"

#include "common/AddressResolver.h"
#include "common/GameLog.h"
#include "platform/Path.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>
#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

bool configSwitch(const char* text) { return text && configInt(text) == 1; }

int32_t configInt(const char* text) { return text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0; }

float configFloat(const char* text) { return text ? std::strtof(text, nullptr) : 0.0f; }

bool parseXmlText(TiXmlDocument& doc, const std::string& text, bool utf8) {
    doc.Parse(plat::parserText(text).c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING);
    return !doc.Error();
}

bool loadXmlFile(TiXmlDocument& doc, const std::string& path) {
    // As TinyXML's own file loading: the document is emptied and named
    // after the file, so that a later save without a name writes it back.
    doc.Clear();
    doc.SetValue(path);
    std::string text;
    return plat::readWholeFile(path, text) && parseXmlText(doc, text);
}

namespace {

TiXmlElement* loadRoot(const std::string& path, TiXmlDocument& doc) {
    if (!loadXmlFile(doc, path))
        return nullptr;
    TiXmlElement* root = doc.RootElement();
    return root && std::string(root->Value()) == "Config" ? root : nullptr;
}

const char* attr(TiXmlElement* parent, const char* element, const char* attribute) {
    TiXmlElement* e = parent ? parent->FirstChildElement(element) : nullptr;
    return e ? e->Attribute(attribute) : nullptr;
}

void readSwitch(TiXmlElement* parent, const char* element, const char* attribute, bool& field) {
    if (const char* v = attr(parent, element, attribute))
        field = configSwitch(v);
}

void readText(TiXmlElement* parent, const char* element, const char* attribute, std::string& field) {
    if (const char* v = attr(parent, element, attribute))
        field = v;
}

// A whole number above 0, else false.
bool positiveNumber(const char* text, long& value) {
    char* end = nullptr;
    const long v = text ? std::strtol(text, &end, 10) : 0;
    if (!text || end == text || *end != '\0' || v <= 0)
        return false;
    value = v;
    return true;
}

// Config/Http of a settings file in `folder` (which ends with '/').
void readHttp(TiXmlElement* root, const std::string& folder, HttpSettings& http) {
    TiXmlElement* section = root->FirstChildElement("Http");
    if (!section)
        return;
    if (const char* v = attr(section, "CaFile", "Path"))
        http.caFile = *v == '\0' || *v == '/' ? std::string(v) : folder + v;
    long value = 0;
    if (positiveNumber(attr(section, "ConnectTimeout", "Ms"), value))
        http.connectTimeoutMs = value;
    if (positiveNumber(attr(section, "StallTimeout", "Seconds"), value))
        http.stallTimeoutSeconds = value;
}

}  // namespace

bool applyConfigFile(const std::string& path, FrameConfig& c) {
    TiXmlDocument doc;
    TiXmlElement* root = loadRoot(path, doc);
    if (!root)
        return false;
    // A section present sets its numbers afresh: the frame limit and the
    // error regions start from 0 there, so a section without their element
    // gives 0 (the grade interval is never below 1: it keeps its value).
    if (TiXmlElement* app = root->FirstChildElement("App")) {
        c.frameLimit = 0;
        if (const char* v = attr(app, "FrameLimit", "Frame"))
            c.frameLimit = configInt(v);
        if (const char* v = attr(app, "ChatPlayerWait", "Value"))
            c.chatPlayerWaitMs = configInt(v);
        if (const char* v = attr(app, "GiftProgram", "Value"))
            c.giftProgram = v;
        readSwitch(app, "FullScreen", "Value", c.fullScreen);
        readSwitch(app, "AutoLobby", "Value", c.autoLobby);
        readSwitch(app, "CreateFulldumpFile", "Value", c.createFulldumpFile);
        readSwitch(app, "DisableStage", "Value", c.disableStage);
        readSwitch(app, "DisableShop", "Value", c.disableShop);
        readSwitch(app, "OpenGameCenter", "Value", c.openGameCenter);
        // The default lobby is kept when the section lacks it: the
        // user-change file never holds one, so a reset would send every
        // automatic login into lobby 1 once the user saved a change.
        if (TiXmlElement* lobby = app->FirstChildElement("DefaultLobbyID")) {
            const char* v = lobby->Attribute("Value");
            c.defaultLobbyId = v ? configInt(v) : 1;
        }
    }
    if (TiXmlElement* av = root->FirstChildElement("Av")) {
        readText(av, "Driver", "Name", c.avDriver);
        readSwitch(av, "Debug", "OpenDebug", c.openDebug);
        readText(av, "Debug", "DebugPath", c.debugPath);
        readSwitch(av, "OpenSoundEffect", "Value", c.openSoundEffect);
        readSwitch(av, "Interpolation", "Value", c.interpolation);
        c.ktvModelErrRegion = 0.0f;
        if (const char* v = attr(av, "KtvModelErrRegion", "Value"))
            c.ktvModelErrRegion = configFloat(v);
        c.gameModelErrRegion = 0.0f;
        if (const char* v = attr(av, "GameModelErrRegion", "Value"))
            c.gameModelErrRegion = configFloat(v);
        if (const char* v = attr(av, "GradeInterval", "Value")) {
            // Every n-th frame is graded: a value below 1 would grade none,
            // and the song would sing without grades or lyrics.
            const int32_t interval = configInt(v);
            if (interval >= 1)
                c.gradeInterval = interval;
            else
                GAME_LOG(ERROR_GAME_TAG, path, ": GradeInterval ", v, " is no grade interval; ", c.gradeInterval,
                         " is used");
        }
        readText(av, "Replay", "Name", c.replayName);
    }
    readHttp(root, path.substr(0, path.find_last_of('/') + 1), c.http);
    return true;
}

std::string resolveHost(const std::string& host) {
    if (host.empty())
        return std::string();
    const std::vector<uint32_t> addresses = resolveHostAddresses(host.c_str());
    return addresses.empty() ? std::string() : ipToString(addresses.front());
}

bool applyNetConfigFile(const std::string& path, FrameConfig& c, bool resolveNames) {
    TiXmlDocument doc;
    if (!loadXmlFile(doc, path))
        return false;
    TiXmlElement* root = doc.RootElement();
    if (root && std::string(root->Value()) != "Config")
        root = nullptr;
    if (TiXmlElement* net = root ? root->FirstChildElement("Net") : nullptr) {
        struct Server {
            const char* element;
            std::string* host;
            uint16_t* port;
        } servers[] = {{"Auth", &c.authHost, &c.authPort},
                       {"AuthBak", &c.authBakHost, &c.authBakPort},
                       {"Lobbylist", &c.lobbyListHost, &c.lobbyListPort}};
        for (const Server& s : servers) {
            TiXmlElement* e = net->FirstChildElement(s.element);
            if (!e)
                continue;
            std::string resolved;
            if (resolveNames)
                if (const char* name = e->Attribute("hostname"))
                    resolved = resolveHost(name);
            if (!resolved.empty())
                *s.host = resolved;
            else if (const char* ip = e->Attribute("Ip"))
                *s.host = ip;
            if (const char* port = e->Attribute("Port"))
                *s.port = static_cast<uint16_t>(configInt(port));
        }
    }
    if (TiXmlElement* web = root ? root->FirstChildElement("Web") : nullptr) {
        struct Addr {
            const char* element;
            std::string* field;
        } addrs[] = {{"LoginPay", &c.LoginPay},
                     {"LoginShop", &c.LoginShop},
                     {"GetUserInfo", &c.GetUserInfo},
                     {"ModifyPwd", &c.ModifyPwd},
                     {"PaySite", &c.PaySite},
                     {"PreventIndulge", &c.PreventIndulge},
                     {"NetStatistics", &c.NetStatistics},
                     {"CodeEncryption", &c.CodeEncryption},
                     {"Register", &c.Register},
                     {"PasswdReSet", &c.PasswdReSet},
                     {"Regis", &c.Regis},
                     {"AssetBundles", &c.AssetBundles},
                     {"StageIdle", &c.StageIdle},
                     {"StageDisable", &c.StageDisable},
                     {"regist", &c.regist},
                     {"Errorreg", &c.Errorreg},
                     {"Loading", &c.Loading},
                     {"GameCenter", &c.GameCenter},
                     {"RoomAdmin", &c.RoomAdmin},
                     {"Shop", &c.Shop},
                     {"Pack", &c.Pack},
                     {"Cart", &c.Cart},
                     {"Song", &c.Song},
                     {"SongInfo", &c.SongInfo},
                     {"RankingList", &c.RankingList}};
        for (const Addr& a : addrs)
            readText(web, a.element, "Addr", *a.field);
        readText(web, "RoomLogoSave", "Server", c.roomLogoServer);
        readText(web, "RoomLogoSave", "ObjectName", c.roomLogoObjectName);
        TiXmlElement* admin = web->FirstChildElement("RoomAdmin");
        if (admin && !admin->Attribute("Addr"))
            c.RoomAdmin = kDefaultRoomAdminAddr;
    }
    return true;
}

SaveResult saveNetConfigFile(const std::string& path, const FrameConfig& c) {
    TiXmlDocument doc;
    if (!loadXmlFile(doc, path))
        return SaveResult::Failed;
    TiXmlElement* root = doc.RootElement();
    TiXmlElement* net = root && std::string(root->Value()) == "Config" ? root->FirstChildElement("Net") : nullptr;
    if (!net)
        return SaveResult::NoNet;
    bool changed = false;
    auto update = [&](const char* element, const std::string& host) {
        TiXmlElement* e = net->FirstChildElement(element);
        if (host.empty() || !e)
            return;
        const char* ip = e->Attribute("Ip");
        if (!ip || host != ip) {
            e->SetAttribute("Ip", host.c_str());
            changed = true;
        }
    };
    update("Auth", c.authHost);
    update("Lobbylist", c.lobbyListHost);
    if (!changed)
        return SaveResult::Unchanged;
    return saveProgramXml(path, doc) ? SaveResult::Saved : SaveResult::Failed;
}

bool configChangeNeeded(const std::string& changePath, const std::string& mainPath, const FrameConfig& c) {
    bool differs = false;
    for (const std::string* path : {&changePath, &mainPath}) {
        TiXmlDocument doc;
        TiXmlElement* root = loadRoot(*path, doc);
        TiXmlElement* app = root ? root->FirstChildElement("App") : nullptr;
        TiXmlElement* frame = app ? app->FirstChildElement("FrameLimit") : nullptr;
        if (!frame)
            continue;
        if (configInt(frame->Attribute("Frame")) != c.frameLimit)
            differs = true;
        TiXmlElement* stage = app->FirstChildElement("DisableStage");
        if (!stage)
            continue;
        if (configSwitch(stage->Attribute("Value")) != c.disableStage)
            differs = true;
        TiXmlElement* av = root->FirstChildElement("Av");
        TiXmlElement* grade = av ? av->FirstChildElement("GradeInterval") : nullptr;
        if (!grade)
            continue;
        if (configInt(grade->Attribute("Value")) != c.gradeInterval)
            differs = true;
        return differs;
    }
    return true;
}

bool writeConfigChangeFile(const std::string& path, const FrameConfig& c) {
    using namespace rapidxml;
    xml_document<> doc;
    doc.append_node(doc.allocate_node(node_pi, "xml", "version='1.0'"));
    xml_node<>* config = doc.allocate_node(node_element, "Config");
    doc.append_node(config);
    xml_node<>* app = doc.allocate_node(node_element, "App");
    config->append_node(app);
    std::string frame = std::to_string(c.frameLimit);
    std::string grade = std::to_string(c.gradeInterval);
    xml_node<>* frameLimit = doc.allocate_node(node_element, "FrameLimit");
    frameLimit->append_attribute(doc.allocate_attribute("Frame", doc.allocate_string(frame.c_str())));
    app->append_node(frameLimit);
    xml_node<>* stage = doc.allocate_node(node_element, "DisableStage");
    stage->append_attribute(doc.allocate_attribute("Value", c.disableStage ? "1" : "0"));
    app->append_node(stage);
    xml_node<>* av = doc.allocate_node(node_element, "Av");
    config->append_node(av);
    xml_node<>* interval = doc.allocate_node(node_element, "GradeInterval");
    interval->append_attribute(doc.allocate_attribute("Value", doc.allocate_string(grade.c_str())));
    av->append_node(interval);

    std::string text;
    print(std::back_inserter(text), doc);
    return saveProgramFile(path, text);
}
