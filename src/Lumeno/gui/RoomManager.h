// The main program's side of the room-manager form, on which a room's owner
// and managers edit the room's settings, messages and picture and manage its
// members, applications, roles and black list:
// - the form's listener: each user action becomes a game event, a request
//   to the network plug-in or a call back into the form;
// - operations the room states call from their event handlers;
// - a message-centre receiver that hands refreshed user records to the form.
// The form is never kept: every operation fetches it and skips the form call
// when there is none. Main thread only.
#pragma once

#include "common/MsgHandler.h"
#include "machine/GameServices.h"
#include "store/ListRecords.h"
#include "guikit/Guikit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IChat;
class CGameInfo;
class CGuiMgr;
class CPermissionManagerEx;
class IGuiActions;
class IGuiApplication;
namespace Net {
class INet;
}

// The plug-in's room member entry, as the panel reads it.
struct RoomMemberEntry {
    std::string avatar;
    int32_t userId = 0;
    std::string nickName;
    int32_t roomRole = 1005;
    bool isFamily = false;
    bool isMale = false;
};

// The plug-in's membership-application and room black-list entry.
struct RoomApplyEntry {
    int32_t userId = 0;
    std::string nickName;
    int32_t level = 0;
    bool isMale = false;
    std::string avatar;
};

// The game events the panel raises; the game machine's event forwarding
// implements them.
class IRoomManagerEvents {
public:
    virtual ~IRoomManagerEvents() = default;
    virtual void eventGuiRoomManagerOnCommand1(const RoomPanelSettings* settings, const char* nameBefore) = 0;
    virtual void eventGuiRoomManagerOnCommand2(const std::string& notice, const std::string& welcome) = 0;
    virtual void eventGuiRoomManagerOnCommand5(const std::string& text) = 0;
    virtual void eventGuiRoomManagerOnCommand6(int userId) = 0;
    virtual void eventGuiRoomManagerOnCommand7(int userId) = 0;
    virtual void eventGuiRoomManagerOnSetRole(int userId, const std::string& nickName, int roleCode) = 0;
    virtual void eventGuiRoomManagerOnCommand13(int userId, int roleCode) = 0;
    virtual void eventGuiRoomManagerOnCommand14(const std::vector<RoomAuditEntry>& entries, bool approve) = 0;
    virtual void eventGuiRoomManagerOnChangeRoomIcon(const std::string& path) = 0;
    virtual void eventGuiRoomManagerOnCommand16(const std::string& text) = 0;
    virtual void eventGuiRoomManagerOnCommand17(const std::string& text) = 0;
    virtual void eventGuiRoomManagerOnCollectIncome() = 0;
    virtual void eventGuiRoomManagerOnShowIncome() = 0;
    virtual void eventGuiRoomManagerOnOpenSettings() = 0;
    virtual void eventGuiRoomManagerOnCommand22() = 0;
    virtual void eventGuiRoomManagerOnCommand24() = 0;
    virtual void eventGuiRoomManagerOnClearSearch() = 0;
};

// What the panel reads of the application.
struct RoomManagerContext {
    std::string roomIconFolder;    // DirRoomIcon
    std::string roomAdminAddress;  // the room-administration web address
    // Opens a web address in the user's browser (default: xdg-open, started
    // without a shell).
    std::function<void(const std::string&)> openAddress;

    static RoomManagerContext fromApplication();
};

class CRoomManager : public IRoomManager {
public:
    CRoomManager(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo, CPermissionManagerEx* permissions,
                 IChat* chat, CGuiMgr* guiMgr);
    ~CRoomManager() override = default;

    // The links the program sets up beside the constructor's.
    void setEvents(IRoomManagerEvents* events) { events_ = events; }
    void setContext(const RoomManagerContext& context) { context_ = context; }

    // The form's listener.
    int onSaveRoomSettings(const RoomPanelSettings* settings, const char* nameBefore) override;
    int onSaveRoomMessage(const char* notice, const char* welcome) override;
    int onRequestMyRole() override;
    int onRequestMyRole2() override;
    int onSendTempNotice(const char* text) override;
    int onAddRoomBlack(int userId) override;
    int onDeleteRoomBlack(int userId) override;
    int onRemoveMember(int userId, const char* nickName) override;
    int onSetMember(int userId, const char* nickName) override;
    int onSetAssistant(int userId, const char* nickName) override;
    int onSetHost(int userId, const char* nickName) override;
    int onSetDeputyOwner(int userId, const char* nickName) override;
    int onClickMemberItem(int userId, int roleCode) override;
    int onAuditApplications(const RoomAuditEntry* entries, int* count, bool approve) override;
    int onChangeRoomIcon(const char* path) override;
    int onSearchMembers(const char* text) override;
    int onSearchApplications(const char* text) override;
    int onCollectIncome() override;
    int onShowIncome() override;
    int onOpenSettings() override;
    int onOpenWeb() override;
    int onRefreshApplications() override;
    void onSelectPage(int8_t page) override;
    int onShowMemberLists() override;
    int onClearSearch() override;

    // Message 1: the address of a refreshed GuiUserInfo.
    void onMessage(int id, CDataPack* data) override;

    // Operations of the room states (IRoomManager).
    void openManagePanel() override;
    void closeManagePanel() override;
    void showRoomInfo() override;
    void showRoomInfo(const Net::_tNetRoomInfo& answered) override;
    void showRoomMessage() override;
    // The flat rows of the member list and of the application and black lists.
    static RoomMemberRow memberRowOf(const RoomMemberEntry& entry);
    static RoomUserRow userRowOf(const RoomApplyEntry& entry);
    void fillMemberRecord(const RoomMemberEntry& entry) override;
    void fillApplyRecord(const RoomApplyEntry& entry) override;
    void fillBlackRecord(const RoomApplyEntry& entry) override;
    void applyRoomSettings(const RoomPanelSettings* settings, const char* nameBefore) override;
    void queueCommand6(int userId) override;
    void queueCommand13(int userId, int roleCode) override;
    void queueSetRole(int userId, int roleCode) override;
    void onMessageBoxResult(int roleCode) override;
    void applyCommand14(const std::vector<RoomAuditEntry>& entries, bool approve) override;

    // Members, in order.
    IGuiApplication* gui;
    Net::INet* net;
    CGameInfo* gameInfo;
    CPermissionManagerEx* permissions;
    IChat* chat;
    void* reserved = nullptr;
    CGuiMgr* guiMgr;

private:
    IGuiRoomManager* form() const { return gui ? gui->getRoomManager() : nullptr; }
    int myRole() const;
    bool hasRight(int role, int option, int targetRole = -1) const;
    int setRole(int userId, const char* nickName, int roleCode);
    // The settings page and the picture of that room record.
    void showRoomPage(const Net::_tNetRoomInfo& room);

    IRoomManagerEvents* events_ = nullptr;
    // The transactions' calls into the GUI, over the same root.
    IGuiActions* guiActions_;
    RoomManagerContext context_;
};
