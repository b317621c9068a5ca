// Whether a user may go into a room, as the lobby decides it before a room
// login: by the user's role in the room, the room's closed, members-only and
// password flags, and three rights of the role (or of the user's VIP level).
#pragma once

#include <cstdint>

enum class RoomEntryDecision {
    Login,              // the room login goes out
    AskPassword,        // the password form comes first
    RefuseClosed,       // the room is closed to the user
    RefuseMembersOnly,  // only members may go in
};

// The rights asked of the permission manager (their option ids).
struct RoomEntryRights {
    static constexpr int kWithoutPasswordOption = 1;
    static constexpr int kClosedRoomOption = 2;
    static constexpr int kMembersOnlyOption = 3;
    bool withoutPassword = false;  // into a password room without the password
    bool closedRoom = false;       // into a closed room
    bool membersOnly = false;      // into a members-only room as a non-member
};

struct RoomEntryFlags {
    bool closed = false;
    bool membersOnly = false;
    bool password = false;
};

// `role` is the user's room role; 1005 is no role (a non-member).
RoomEntryDecision decideRoomEntry(int32_t role, const RoomEntryFlags& room, const RoomEntryRights& rights);
