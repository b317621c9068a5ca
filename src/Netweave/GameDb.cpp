/*
 * Keeps room groups, their rooms and a version number per lobby in one XML document, held in
 * memory and saved to disk after each change. Load must come first: it reads or rebuilds the
 * document and points three table elements into it, which the lookups and setters then walk item
 * by item. Until then readers find nothing and setters have no effect. The static object at the
 * end hands the shared steps three functions that compare versions, empty the tables and look up a
 * user's location.
 */
#include "GameDb.h"

#include "DataManage.h"
#include "SharedSteps.h"
#include "base/Log.h"
#include "platform/Path.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace ac {

namespace {

// Load compares the root name exactly, so a change to this spelling would make it discard files
// already on disk.
const char* const kRoot = "SeverData";
const char* const kVersions = "GroupVersion";
const char* const kGroups = "RoomGroup";
const char* const kRooms = "RoomData";

// Compares text, not numbers: a stored "7" matches 7 but "07" does not, and a missing attribute
// matches nothing.
bool attrIs(const TiXmlElement* item, const char* name, int32_t value) {
    const char* text = item->Attribute(name);
    return text && std::to_string(value) == text;
}

int attrInt(const TiXmlElement* item, const char* name) {
    const char* text = item->Attribute(name);
    return text ? std::atoi(text) : 0;
}

// The first "item" whose attributes equal every key given.
TiXmlElement* findItem(TiXmlElement* table, std::initializer_list<std::pair<const char*, int32_t>> keys) {
    if (!table)
        return nullptr;
    for (TiXmlElement* item = table->FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
        bool all = true;
        for (const auto& k : keys)
            all = all && attrIs(item, k.first, k.second);
        if (all)
            return item;
    }
    return nullptr;
}

// A new item comes back without attributes, so the caller has to set every key itself, or the next
// search would miss it and add another. InsertEndChild stores a copy, hence the returned node is
// the one to use. The table must not be null.
TiXmlElement* findOrAdd(TiXmlElement* table, std::initializer_list<std::pair<const char*, int32_t>> keys) {
    TiXmlElement* item = findItem(table, keys);
    if (item)
        return item;
    return table->InsertEndChild(TiXmlElement("item"))->ToElement();
}

}  // namespace

bool CMngGameDb::CTable::Load(TiXmlDocument* doc) {
    doc_ = doc;
    root_ = doc ? doc->RootElement() : nullptr;
    return root_ != nullptr;
}

// A table the file lacks is added and saved at once, so after success all three pointers are set.
// They belong to the document and die with it.
bool CMngGameDb::CTableRoomGroup::Load(TiXmlDocument* doc) {
    if (!CTable::Load(doc))
        return false;
    TiXmlElement** slots[] = {&versions, &groups, &rooms};
    const char* names[] = {kVersions, kGroups, kRooms};
    for (int i = 0; i < 3; ++i) {
        TiXmlElement* e = root_->FirstChildElement(names[i]);
        if (!e) {
            e = root_->InsertEndChild(TiXmlElement(names[i]))->ToElement();
            doc_->SaveFile();
        }
        *slots[i] = e;
    }
    return true;
}

CMngGameDb& CMngGameDb::GetInstance() {
    static CMngGameDb db;
    return db;
}

CMngGameDb::CMngGameDb() = default;
CMngGameDb::~CMngGameDb() = default;

std::string CMngGameDb::PathOf(const std::string& folder) {
    // "/opt/app/client" gives the base "/opt/app"; a name without a separator is itself the base,
    // and an empty one becomes ".".
    const size_t sep = folder.find_last_of("/\\");
    const std::string base =
        sep == std::string::npos ? (folder.empty() ? std::string(".") : folder) : folder.substr(0, sep);
    return base + "/UserData/config/ServerData.xml";
}

namespace {

// Reads the file a document is named after, as TinyXML's own loader would
// but from a zero-padded text (see plat::parserText).
bool loadNamedFile(TiXmlDocument& doc) {
    std::string text;
    if (!plat::readParserText(doc.Value(), text))
        return false;
    doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !doc.Error();
}

}  // namespace

void CMngGameDb::Load(const std::string& folder) {
    path_ = PathOf(folder);
    const std::string config = path_.substr(0, path_.rfind('/'));
    // The outer folder comes first, since the config folder lies inside it.
    plat::makeFolder(config.substr(0, config.rfind('/')));
    plat::makeFolder(config);
    doc_.reset(new TiXmlDocument(path_.c_str()));
    // A file that parses but has another root name is replaced just like a missing or broken one.
    if (!loadNamedFile(*doc_) || !doc_->RootElement() || std::strcmp(doc_->RootElement()->Value(), kRoot) != 0) {
        doc_.reset(new TiXmlDocument(path_.c_str()));
        doc_->InsertEndChild(TiXmlElement(kRoot));
        doc_->SaveFile();
        doc_.reset(new TiXmlDocument(path_.c_str()));
        if (!loadNamedFile(*doc_)) {
            // Not writable: keep working on the document in memory.
            doc_.reset(new TiXmlDocument(path_.c_str()));
            doc_->InsertEndChild(TiXmlElement(kRoot));
        }
    }
    // Element pointers from an earlier Load belong to a freed document, so the table starts empty
    // and is filled from the current one.
    table_ = CTableRoomGroup();
    table_.Load(doc_.get());
}

void CMngGameDb::Save() {
    if (doc_ && !doc_->SaveFile())
        LOG_AT(LOG_ERROR, "cannot save %s", path_.c_str());
}

int CMngGameDb::Query(int32_t lobbyIdx) {
    TiXmlElement* item = findItem(table_.versions, {{"lobby_id", lobbyIdx}});
    return item ? attrInt(item, "group_version") : 0;
}

// A count of 0 means the table was searched and holds no group of this lobby, which callers can
// tell from the -1 of a missing table or unusable buffer.
void CMngGameDb::QuerySafe(int& count, wk::GroupEntry* groups, int capacity, int32_t lobbyIdx) {
    if (!table_.groups || !groups || capacity <= 0) {
        count = -1;
        if (groups && capacity > 0)
            std::memset(&groups[0], 0, sizeof(groups[0]));
        return;
    }
    count = 0;
    for (TiXmlElement* item = table_.groups->FirstChildElement("item"); item && count < capacity;
         item = item->NextSiblingElement("item")) {
        if (!attrIs(item, "lobby_id", lobbyIdx))
            continue;
        wk::GroupEntry& g = groups[count++];
        // Zeroed first, so the name stays terminated: strncpy copies at most one byte less than
        // the field holds.
        std::memset(&g, 0, sizeof(g));
        g.group_id = static_cast<uint16_t>(attrInt(item, "group_id"));
        if (const char* name = item->Attribute("group_name"))
            std::strncpy(g.group_name, name, sizeof(g.group_name) - 1);
        g.disable = static_cast<uint16_t>(attrInt(item, "disable"));
    }
}

// Appends to out without clearing it; the return value counts only the rooms added here.
int CMngGameDb::GetGroupRooms(int32_t groupIdx, int32_t lobbyIdx, std::vector<int32_t>& out) {
    int n = 0;
    if (!table_.rooms)
        return 0;
    for (TiXmlElement* item = table_.rooms->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        if (!attrIs(item, "group_id", groupIdx) || !attrIs(item, "lobby_id", lobbyIdx))
            continue;
        out.push_back(attrInt(item, "room_id"));
        ++n;
    }
    return n;
}

void CMngGameDb::SetGroupVersion(int32_t lobbyIdx, int version) {
    // 0 is what Query returns for an unknown lobby, so it is never stored.
    if (version == 0 || !table_.versions)
        return;
    TiXmlElement* item = findOrAdd(table_.versions, {{"lobby_id", lobbyIdx}});
    item->SetAttribute("lobby_id", lobbyIdx);
    item->SetAttribute("group_version", version);
    Save();
}

void CMngGameDb::SetRoomGroup(int32_t groupIdx, const char* name, int disable, int32_t lobbyIdx) {
    if (!table_.groups)
        return;
    // One item per group and lobby: a second write replaces the first.
    TiXmlElement* item = findOrAdd(table_.groups, {{"group_id", groupIdx}, {"lobby_id", lobbyIdx}});
    item->SetAttribute("group_id", groupIdx);
    item->SetAttribute("group_name", name ? name : "");
    item->SetAttribute("disable", disable);
    item->SetAttribute("lobby_id", lobbyIdx);
    Save();
}

void CMngGameDb::SetGroupRoom(int32_t roomIdx, int32_t groupIdx, int32_t lobbyIdx) {
    if (!table_.rooms)
        return;
    // One item per room of a group.
    TiXmlElement* item =
        findOrAdd(table_.rooms, {{"room_id", roomIdx}, {"group_id", groupIdx}, {"lobby_id", lobbyIdx}});
    item->SetAttribute("room_id", roomIdx);
    item->SetAttribute("group_id", groupIdx);
    item->SetAttribute("lobby_id", lobbyIdx);
    Save();
}

// Clear deletes the items but leaves the table elements in place, so the pointers in table_ stay
// valid. The versions are kept.
void CMngGameDb::ClearGroups() {
    if (table_.groups)
        table_.groups->Clear();
    if (table_.rooms)
        table_.rooms->Clear();
    Save();
}

namespace {

// What the shared steps ask of the store and the server list.
bool groupVersionChanged() {
    // With no stored version Query gives 0, so any other number from the store counts as changed:
    // 7 against 0 is true, 7 against 7 is false.
    CMngData& data = CMngData::GetInstance();
    return data.GetLobbyGroupVersion(data.lobbyId) != CMngGameDb::GetInstance().Query(data.lobbyId);
}

void clearRoomGroups() { CMngGameDb::GetInstance().ClearGroups(); }

bool userLocationKnown(int32_t userId) {
    UserRecord user;
    return CMngData::GetInstance().GetUser(user, userId) && user.locationState == 2;
}

struct SourcesRegistrar {
    SourcesRegistrar() {
        SharedStepSources s;
        s.groupVersionChanged = groupVersionChanged;
        s.clearRoomGroups = clearRoomGroups;
        s.userLocationKnown = userLocationKnown;
        SetSharedStepSources(s);
    }
} g_sources;

}  // namespace

}  // namespace ac
