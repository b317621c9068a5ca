// The room-rights table: which role indexes may use which room operation.
// Read from "rightEx.xml" in the program folder. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CPermissionManagerEx {
public:
    static constexpr int kOptionCount = 50;
    static constexpr int kRoleCount = 20;

    CPermissionManagerEx();
    virtual ~CPermissionManagerEx() = default;

    // Reads rightEx.xml beside the program. False when the file cannot be
    // opened or is not well-formed (what was read before the fault is kept).
    // A later load keeps the rules of options the new file does not name.
    bool load();
    bool loadFile(const std::string& path);

    // The role index (0..19) of a room role code or VIP grade code; -1 for a
    // code outside the table.
    static int roleIndex(int code);

    // Whether the actor holds option `optionId`. VIP-active flags count only
    // when 1; target arguments are ignored by role-rule options (pass -1).
    // grantKind, when given, receives 0 (refused), 1 (granted by an index
    // below 9) or 2 (granted by a higher index).
    bool hasRight(int actorRole, int optionId, int actorVipLevel, int actorVipActive, int targetRole,
                  int targetVipLevel, int targetVipActive, int* grantKind = nullptr) const;

    int type[kOptionCount];
    uint32_t roleBits[kOptionCount];
    std::map<int, uint32_t> actorTargets[kOptionCount];
    int fileVersion = 0;
    int serverVersion = 0;
    // Whether each version was ever read: from a rights file with a version
    // element, from a lobby login's answer. One never read is unknown.
    bool fileVersionKnown = false;
    bool serverVersionKnown = false;
    // The server's rights version, as a lobby login's answer gives it.
    void setServerVersion(int version) {
        serverVersion = version;
        serverVersionKnown = true;
    }
    // Both versions known and different: the rights file needs replacing.
    bool versionsDiffer() const { return fileVersionKnown && serverVersionKnown && fileVersion != serverVersion; }

private:
    bool covers(int option, int actor, int target) const;
};
