// What the response intake hands to the three room objects on the network
// thread. Each object copies the arguments into a block of its own and posts
// game message 1000 + n for itself. The room objects register themselves
// before the wire client starts; until then these calls are dropped.
#pragma once

#include "Wirekit/ResponseBase.h"

namespace ac {

class IClubIntake {
public:
    virtual void PostRecvApplyList(int ret, int code, const wk::RoomMemberListHeader* list) = 0;
    virtual void PostRecvApplyResult(int ret, int code, int value) = 0;
    virtual void PostRecvAuditResult(int ret, int code, int applicant, int requested) = 0;
    virtual void PostRecvMemberList(int ret, int code, const wk::RoomMemberListHeader* list) = 0;
    virtual void PostRecvBlackList(int ret, int code, const wk::RoomMemberListHeader* list) = 0;
    virtual void PostRecvMemberChange(int idx, int role) = 0;

protected:
    ~IClubIntake() = default;
};

class IRoomInfoIntake {
public:
    virtual void PostRecvRoomInfo(int ownerId) = 0;
    virtual void PostRecvRoomSetting(int ret, const wk::IdxFlag* setting) = 0;

protected:
    ~IRoomInfoIntake() = default;
};

class IOnMicIntake {
public:
    virtual void PostRecvVjMicInvite(int userId, int flag) = 0;
    virtual void PostRecvVjMicInviteAnswer(int userId) = 0;
    // pk 0: the plain queue, 1: the PK queue.
    virtual void PostRecvWaitMicList(int ret, const wk::WaitMicInfo* entry, int pk) = 0;
    virtual void PostRecvMicChange(int ret, int operatorId, int removedId, int pk) = 0;
    // up 1: moved up, 0: moved down.
    virtual void PostRecvMicState(int ret, const wk::MicMove* move, int up) = 0;
    virtual void PostRecvOnVjMic(int ret, int userId) = 0;
    virtual void PostRecvOffVjMic(int ret, int userId) = 0;
    virtual void PostRecvMicResult(int ret, int userId) = 0;

protected:
    ~IOnMicIntake() = default;
};

struct RoomIntakes {
    IClubIntake* club = nullptr;
    IRoomInfoIntake* roomInfo = nullptr;
    IOnMicIntake* onMic = nullptr;
};

// Main thread, before the wire client starts (or in tests).
void SetRoomIntakes(const RoomIntakes& intakes);
RoomIntakes GetRoomIntakes();

}  // namespace ac
