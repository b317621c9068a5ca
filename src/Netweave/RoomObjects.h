// The three room objects: the microphone queue, the room settings and the
// room members. Commands and replies reach them as game messages 1000 + n
// (posted on either thread, handled on the main thread inside
// Net::INet::update); each object keeps the state it needs between a request
// and the server's later notices, and reports through the listener.
#pragma once

#include "DataManage.h"
#include "GameMsg.h"
#include "INet.h"
#include "RoomIntake.h"
#include "Uncopyable.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ac {

// The data block of a room message: {u32 payload size, payload}. The
// receiver frees it once its handler has run.
class RoomMsgBlock {
public:
    RoomMsgBlock& Int(int32_t v);
    RoomMsgBlock& Byte(uint8_t v);
    RoomMsgBlock& Raw(const void* p, size_t n);
    // Posts message 1000 + n to `target` with this block.
    void Post(int target, int n) const;

private:
    std::vector<uint8_t> bytes_;
};

// Reads a room message's block in order; a read past its end (or of a
// missing block) writes the assertion text and yields 0.
class RoomMsgReader {
public:
    explicit RoomMsgReader(intptr_t data);
    bool Present() const { return p_ != nullptr; }
    int32_t Int();
    uint8_t Byte();
    void Raw(void* dst, size_t n);
    uint32_t Left() const { return left_; }

private:
    const uint8_t* p_ = nullptr;
    uint32_t left_ = 0;
};

// Posts a message without data.
void PostRoomMsg(int target, int n);

// The text of a result code.
std::string RoomText(int code);
class CBaseTransaction;
// The text of a command's failed result: the time-out and tunnel texts name
// the command (the transaction's name) in front.
std::string RoomFailText(CBaseTransaction& v, int result);

// ---------------------------------------------------------------- the queue

class COnMic : public IOnMsg, public IOnMicIntake, public CUncopyable {
public:
    static COnMic& GetInstance();

    void OnMsg(int n, intptr_t data) override;
    // 0 when n is one of the object's messages, -1 otherwise.
    int Handle(int n, intptr_t data);

    // Joins the queue with a song (sends the request at once).
    void WaitMic(const Net::_tNetSongInfo& song);
    void PostChangeMicOrder(int32_t user, int32_t kind);
    void PostKickMicOrder(int32_t user);
    void PostInviteToVjMic(int32_t user);
    void PostApplyGetVjMic(int32_t user, int32_t answer);

    // IOnMicIntake (network thread).
    void PostRecvVjMicInvite(int userId, int flag) override;
    void PostRecvVjMicInviteAnswer(int userId) override;
    void PostRecvWaitMicList(int ret, const wk::WaitMicInfo* entry, int pk) override;
    void PostRecvMicChange(int ret, int operatorId, int removedId, int pk) override;
    void PostRecvMicState(int ret, const wk::MicMove* move, int up) override;
    void PostRecvOnVjMic(int ret, int userId) override;
    void PostRecvOffVjMic(int ret, int userId) override;
    void PostRecvMicResult(int ret, int userId) override;

    void Reset();
    void SetLastSong(int32_t singer, int32_t ep, int32_t silver, const int32_t score[7]);
    bool OnUserLeaveRoom(int32_t user);
    const Net::_tNetSingerMicInfo& GetSingerMicInfo();
    void BuildMicOrderList(std::vector<Net::_tNetRoomPanelMicOrderInfo>& list);
    void AppendCurrentSinger(std::vector<Net::_tNetRoomPanelMicOrderInfo>& list);
    void RefreshMicList();
    void ReportMicList();
    void MakeMicOrderInfo(Net::_tNetRoomPanelMicOrderInfo& out, const wk::WaitMicInfo& entry);

    // The room login and the on-mic notice.
    void SetSinger(const wk::WaitMicInfo& entry);
    void SetNoSinger() { onMicState = 2; }

    int32_t queueMode = 0;
    int32_t vjHolder = 0;
    int32_t onMicState = 999;
    Net::_tNetRoomPanelMicOrderInfo currentSinger;
    int32_t lastSinger = 0;
    int32_t reserved = 0;
    int32_t ep = 0;
    int32_t silver = 0;
    int32_t lastScore[7] = {};
    Net::_tNetSongInfo mySong;
    std::list<int32_t> vjKickList;
    std::list<int32_t> micOperationList;
    std::list<int32_t> vjInviteList;

private:
    COnMic() = default;
    Net::_tNetSingerMicInfo singer_;
};

// Reports a mic-order list: logs it under "mic list" and hands it over.
void ReportMicOrderList(const std::vector<Net::_tNetRoomPanelMicOrderInfo>& list);

// ------------------------------------------------------------- the settings

class CRoomInfo : public IOnMsg, public IRoomInfoIntake, public CUncopyable {
public:
    static CRoomInfo& GetInstance();

    void OnMsg(int n, intptr_t data) override;
    int Handle(int n, intptr_t data);

    void ApplyRoomSetting(int32_t room, const std::string& name, char pwdFlag, const std::string& pwd,
                          const Net::_tNetRoomSwitches& switches);
    void ApplyRoomMsg(const std::string& notice, const std::string& greeting);
    void OnSettingReply(int kind, int code);
    void ReportUploadPic(int code);
    void DecRoleCount(int clubRole);
    void IncRoleCount(int clubRole);
    void ClearCounts() { ownerCount = deputyCount = adminCount = assistantCount = 0; }

    void PostCommand2(int32_t a, int32_t b, int32_t c);
    void PostForbidRoomChat(int32_t user);

    // IRoomInfoIntake (network thread).
    void PostRecvRoomInfo(int ownerId) override;
    void PostRecvRoomSetting(int ret, const wk::IdxFlag* setting) override;

    int32_t ownerCount = 0;
    int32_t deputyCount = 0;
    int32_t adminCount = 0;
    int32_t assistantCount = 0;
    uint8_t identity = 0;
    int32_t outstanding = 0;
    int32_t failed = 0;
    Net::_tNetRoomInfo editedRoom;

private:
    CRoomInfo() = default;
    void SendSettings();
    void SendMsgTexts(const std::string& notice, const std::string& greeting);
    void Finish(int kind, int code);
    std::string editedPassword_;
};

// ---------------------------------------------------------------- the club

class CClub : public IOnMsg, public IClubIntake, public CUncopyable {
public:
    static CClub& GetInstance();

    void OnMsg(int n, intptr_t data) override;
    int Handle(int n, intptr_t data);

    void PostAuditApply(int32_t applicant, int32_t second, uint8_t agree);
    void PostApplyRoomMember(int32_t a, int32_t b);

    // IClubIntake (network thread).
    void PostRecvApplyList(int ret, int code, const wk::RoomMemberListHeader* list) override;
    void PostRecvApplyResult(int ret, int code, int value) override;
    void PostRecvAuditResult(int ret, int code, int applicant, int requested) override;
    void PostRecvMemberList(int ret, int code, const wk::RoomMemberListHeader* list) override;
    void PostRecvBlackList(int ret, int code, const wk::RoomMemberListHeader* list) override;
    void PostRecvMemberChange(int idx, int role) override;

    void AddPendingMember(int32_t user);
    void DeleteMember(int32_t user);
    void AddBlack(int32_t user);
    void DeleteBlack(int32_t user);
    bool IsInBlackList(int32_t user);
    size_t MemberCount();
    void Clear();

    // The user-list check call-backs.
    void OnMemberUser(int32_t result, int32_t user);
    void OnApplyUser(int32_t result, int32_t user, const UserRecord* record);
    void OnBlackUser(int32_t result, int32_t user, const UserRecord* record);

private:
    CClub() = default;
    struct Application {
        int32_t user = 0;
        std::string text;
    };
    std::mutex auditLock_;
    uint8_t auditAnswer_ = 0;
    std::mutex memberLock_;
    std::map<int32_t, int32_t> members_;
    std::mutex applyLock_;
    std::map<int32_t, Application> applications_;
    std::mutex blackLock_;
    std::map<int32_t, int32_t> black_;
};

// Registers the three objects for their game messages and the response
// intake, and the store's questions to them. Idempotent.
void RegisterRoomObjects();

// The room-data clearing: the three objects and the session's room data.
void ClearRoomObjects();

// ------------------------------------------------------------ user checks

// The call-backs of the user-list check, by kind (0 to 5).
void OnRecvRoomUserInfo(int32_t result, int32_t user, const UserRecord* record);
void OnRecvEnterRoomUserInfo(int32_t result, int32_t user, const UserRecord* record);
void OnRecvMemberUserInfo(int32_t result, int32_t user, const UserRecord* record);
void OnRecvApplyUserInfo(int32_t result, int32_t user, const UserRecord* record);
void OnRecvBlackUserInfo(int32_t result, int32_t user, const UserRecord* record);
void OnRecvMicUserInfo(int32_t result, int32_t user, const UserRecord* record);

// Starts the user-list check for `ids` with the call-back of `kind`. Where
// the plug-in's check is not linked in, the users are reported at once from
// the store.
bool RoomUserCheck(const int32_t* ids, int32_t count, int32_t kind, bool refreshLocal);

}  // namespace ac
