// The local copy of the lobbies' room groups, "ServerData.xml": per lobby the
// version of its group list, the groups and which rooms belong to which
// group. Every write saves the whole file at once.
#pragma once

#include "Uncopyable.h"
#include "Wirekit/Records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace ac {

class CMngGameDb : public CUncopyable {
public:
    // The table elements under the root.
    class CTable {
    public:
        virtual ~CTable() = default;
        virtual bool Load(TiXmlDocument* doc);

    protected:
        TiXmlDocument* doc_ = nullptr;
        TiXmlElement* root_ = nullptr;
    };
    class CTableRoomGroup : public CTable {
    public:
        bool Load(TiXmlDocument* doc) override;
        TiXmlElement* versions = nullptr;
        TiXmlElement* groups = nullptr;
        TiXmlElement* rooms = nullptr;
    };

    static CMngGameDb& GetInstance();
    ~CMngGameDb();

    // The file for an installation folder: the folder up to its last
    // separator, then "/UserData/config/ServerData.xml".
    static std::string PathOf(const std::string& folder);

    // Loads the file, or makes a new one holding the root and the three tables.
    void Load(const std::string& folder);
    // The lobby's group-list version, 0 when there is none.
    int Query(int32_t lobbyIdx);
    // The lobby's groups in document order, at most `capacity`; count -1 and a
    // zeroed first record when nothing is loaded.
    void QuerySafe(int& count, wk::GroupEntry* groups, int capacity, int32_t lobbyIdx);
    int GetGroupRooms(int32_t groupIdx, int32_t lobbyIdx, std::vector<int32_t>& out);
    void SetGroupVersion(int32_t lobbyIdx, int version);
    void SetRoomGroup(int32_t groupIdx, const char* name, int disable, int32_t lobbyIdx);
    void SetGroupRoom(int32_t roomIdx, int32_t groupIdx, int32_t lobbyIdx);
    // Empties the group and room tables (a new group list follows).
    void ClearGroups();

private:
    CMngGameDb();
    void Save();
    std::unique_ptr<TiXmlDocument> doc_;
    CTableRoomGroup table_;
    std::string path_;
};

}  // namespace ac
