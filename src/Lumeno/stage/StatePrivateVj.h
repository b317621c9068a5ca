// The private-microphone machine of a hundred-seat room: one state, its top
// state. Every event runs on the main thread (the room forwards them);
// nothing here locks.
#pragma once

#include "store/ObjectSearch.h"
#include "machine/GameBox.h"
#include "machine/GameDecls.h"
#include "machine/StateMachine.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Services borrowed from the game box; the invitation list, which the box
// owns, joins them with the private microphones' own work.
struct PrivateVjBox {
    Net::INet* net = nullptr;
    IGuiApplication* gui = nullptr;
    CGameInfo* gameInfo = nullptr;
    Av::IAv* av = nullptr;
    IChat* chat = nullptr;
    IGameMenu* gameMenu = nullptr;
    CPermissionManagerEx* permissions = nullptr;
    // The room users I may invite (rows keyed by user id; condition: filter 0 to 4).
    std::unique_ptr<CPrivateInviteSearch> invites;
};

// The private-microphone events the hundred-seat room passes on to the
// machine unchanged, one row each: X(event, (parameters), (arguments)). The
// room forwards every row; to pass one more on, add its row.
#define PRIVATE_VJ_FORWARDED_EVENTS(X) \
    X(eventGuiRoomControlOnPrivateMic, (), ()) \
    X(eventGuiVideoPrivateOnClickedUpMic, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedDownMic, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedMute, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedTakePic, (intptr_t v1), (v1)) \
    X(eventGuiVideoPrivateOnClickedVideo, (int32_t v1), (v1)) \
    X(eventGuiPrivateInviteOnAccept, (intptr_t v1), (v1)) \
    X(eventGuiPrivateInviteOnRefuse, (intptr_t v1), (v1)) \
    X(eventGuiChatOnPrivateMicWatch, (intptr_t v1), (v1)) \
    X(eventGuiChatOnPrivateMicInvite, (intptr_t v1, intptr_t v2), (v1, v2)) \
    X(eventGuiChatOnPrivateMicRequest, (intptr_t v1, intptr_t v2), (v1, v2)) \
    X(eventNetAddPrivateVjMic, (intptr_t v1, intptr_t v2), (v1, v2)) \
    X(eventNetUpdatePrivateVjMic, (intptr_t v1), (v1)) \
    X(eventNetDeletePrivateVjMic, (intptr_t v1), (v1)) \
    X(eventNetOnGetPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnGiveupPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnKickPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnLookonPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4), (v1, v2, v3, v4)) \
    X(eventNetOnLookonMyPrivateVjMic, (intptr_t v1), (v1)) \
    X(eventNetOnExitPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnInviteToMyPrivateVjMic, (intptr_t v1, intptr_t v2, intptr_t v3), (v1, v2, v3)) \
    X(eventNetOnInviteToPrivateVjMic, (intptr_t v1), (v1))

class CStatePrivateVj : public StateMachine::Link<CStatePrivateVj, StateMachine::TopBase<CStatePrivateVj>> {
public:
    static constexpr int kStateId = 1;
    static constexpr int kStateCount = 2;
    static constexpr char kStateName[] = "CStatePrivateVj";
    using Box = PrivateVjBox;

    // Rights: close another user's private microphone; watch one.
    static constexpr int kRightCloseOthers = 41;
    static constexpr int kRightWatch = 42;
    // Private microphone types: seen directly by those who may watch; viewers ask.
    static constexpr int kMicTypeDirect = 1;
    static constexpr int kMicTypeAsk = 2;
    // The invitation list's filter that shows every row.
    static constexpr int kInviteEveryRow = 4;

    void exit() override;
    void entry() override;
    void init() override;

    // Private-microphone events. The first one arrives right after the room
    // has created the machine.
    virtual void eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, Av::IAv* av,
                                IChat* chat, IGameMenu* gameMenu, CPermissionManagerEx* permissions);
    // The private microphones' own events, which the room passes on as the
    // game machine raised them: each is read into the typed event below.
#define PRIVATE_VJ_DECLARE(event, params, args) virtual void event params;
    PRIVATE_VJ_FORWARDED_EVENTS(PRIVATE_VJ_DECLARE)
#undef PRIVATE_VJ_DECLARE
    // The room was left (the server's answer, passed on by the room).
    virtual void eventNetOnLogoutRoom(int result, const std::string& text);
    // The room's user list, passed on by the room as it changes (the
    // machine keeps its invitation list from it).
    virtual void eventNetAddRoomUserListItem(const Net::_tNetRoomUserInfo& user);
    virtual void eventNetUpdateRoomUserListItem(const Net::_tNetRoomUserInfo& user);
    virtual void eventNetDeleteRoomUserListItem(int userId);
    virtual void eventNetClearRoomUserListItem();

    // ---- the private microphones: buttons and links --------------------------------
    // Buttons 1 to 4 of a private-video window (the owner's id); button 5
    // is the video's, above.
    virtual void eventGuiVideoPrivateOnClickedKick(int userId);
    virtual void eventGuiVideoPrivateOnClickedDownMic(int userId);
    virtual void eventGuiVideoPrivateOnClickedMute(int userId);
    virtual void eventGuiVideoPrivateOnClickedTakePic(int userId);
    virtual void eventGuiPrivateInviteOnFilter(int filter);
    virtual void eventGuiPrivateInviteOnInvite(const std::vector<int32_t>& userIds);
    virtual void eventGuiChatOnPrivateMicWatch(int ownerId);
    virtual void eventGuiChatOnPrivateMicRequestReply(int requesterId, bool agree);
    virtual void eventGuiChatOnPrivateMicInviteReply(int ownerId, bool accept);

    // ---- the private microphones: the server ----------------------------------------
    virtual void eventNetAddPrivateVjMic(const Net::_tNetPrivateMicInfo& entry, bool directWatch);
    virtual void eventNetUpdatePrivateVjMic(const Net::_tNetPrivateMicInfo& entry);
    virtual void eventNetDeletePrivateVjMic(int userId);
    virtual void eventNetOnGetPrivateVjMic(int result, const std::string& text,
                                           const Net::_tNetPrivateMicInfo& entry);
    virtual void eventNetOnGiveupPrivateVjMic(int result, const std::string& text, int userId);
    virtual void eventNetOnKickPrivateVjMic(int result, const std::string& text, int userId);
    virtual void eventNetOnLookonPrivateVjMic(int result, const std::string& text, int answer,
                                              const Net::_tNetPrivateMicInfo& entry);
    virtual void eventNetOnLookonMyPrivateVjMic(int requesterId);
    virtual void eventNetOnExitPrivateVjMic(int result, const std::string& text, int userId);
    virtual void eventNetOnInviteToMyPrivateVjMic(int result, const std::string& text, int value);
    virtual void eventNetOnInviteToPrivateVjMic(int ownerId);

private:
    int myId();
    bool listed(int userId);
    bool watching(int userId);
    // A button of a listed user's window: its A/V call.
    void clickListed(int userId, void (Av::IAv::*click)(int));
    bool mayWatch();
    // The prompt without a player, its text as it stands; the prompt naming
    // the entry's owner (format with its nickname and id).
    void plainPrompt(const std::string& text);
    void namedPrompt(const char* format, const Net::_tNetPrivateMicInfo& entry);
    void namedPrompt(const char* format, int userId);
    void mark(int userId);
    void watchNow(int userId);
    void tearDownMine();
    void stopWatching(int userId);
};

using PrivateVjMachine = StateMachine::Machine<CStatePrivateVj>;

// Creates a hundred-seat room's private-microphone machine and delivers its
// first event with the game box's services.
PrivateVjMachine* startPrivateVjMachine(const GameBox* gameBox);

// Deletes the machine without delivering an event and clears the reference.
void stopPrivateVjMachine(PrivateVjMachine*& machine);
