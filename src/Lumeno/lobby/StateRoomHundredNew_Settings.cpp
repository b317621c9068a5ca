// The hundred-seat room's settings and invitations: the settings answer
// (with the private-microphone switch told to the host), the settings
// panel's password, the room-icon upload with its checks, progress and
// result, and membership invitations sent, received and answered.
#include "lobby/StateRoomHundredNew.h"

#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "common/TextFormat.h"
#include "lobby/RoomPeople.h"

#include "common/AppContext.h"
#include "common/HostExchange.h"
#include "gui/RoomManager.h"
#include "net/UploadHttp.h"
#include "platform/Path.h"
#include "store/GameInfo.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The host's video-window record that tells it the private microphones
// changed: kind 2, everything else zero.
constexpr int32_t kPrivateMicsChanged = 2;

// An empty path is refused before stat is called. Directories and other special files fail the
// S_ISREG test, while a link to a regular file passes, because stat follows links.
bool isFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(plat::toNativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The program's uploader: the one that exists, else one made on the first
// upload and kept for the process.
CUploadHttp* uploader() {
    // The instance is asked for first on every call, so an uploader made elsewhere takes
    // precedence. The static pointer owns the one made here, and callers must not delete what they
    // get.
    static std::unique_ptr<CUploadHttp> own;
    if (CUploadHttp* existing = CUploadHttp::instance())
        return existing;
    own = std::make_unique<CUploadHttp>();
    return own.get();
}

}  // namespace

namespace rooms {

// No separator is put before "roomid", so objectName must bring its own. With "logo?", room 12 and
// token "abc" the result is "logo?roomid=12&token=abc". Only the token is encoded.
std::string roomIconQuery(const std::string& objectName, int32_t roomId, const std::string& token) {
    return objectName + "roomid=" + std::to_string(roomId) + "&token=" + urlEncoded(token);
}

}  // namespace rooms

void CStateRoomHundredNew::eventNetOnSetRoomInfo(int result, const std::string& text,
                                                 const Net::_tNetRoomInfo& room) {
    const GameBox* b = box();
    if (result != 0) {
        rooms::roomPrompt(b, text);
    } else if ((room.privateMicSwitch != 0) != m_bPrivateMicFree) {
        m_bPrivateMicFree = room.privateMicSwitch != 0;
        if (room.getMicSwitch == 0 && b && b->hostHelp) {
            HostVideoWindow record;
            // Clears the whole record, padding included, so the host reads zero in every field but
            // kind.
            std::memset(&record, 0, sizeof record);
            record.kind = kPrivateMicsChanged;
            postHostMessage(b->hostHelp.get(), HOST_MSG_VIDEO_WINDOW, &record);
        }
    }
    // Runs after a failure too, so the manager shows the room record that came with the answer.
    if (b && b->roomManager)
        b->roomManager->showRoomInfo(room);
}

void CStateRoomHundredNew::eventGuiRoomManagerOnOpenSettings() {
    const GameBox* b = box();
    const int32_t role = rooms::myRoomRole(b);
    // Staff, members and game managers have the panel's data fetched from the server; for others
    // the password field is just emptied.
    if (rooms::isStaffRole(role) || role == rooms::kRoleMember || role == rooms::kRoleGameManager) {
        if (b && b->net)
            b->net->getRoomPanelInfo();
    } else if (IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager)) {
        manager->setRoomPassword("");
    }
}

// Checks the file first and the role second, and each failure ends in its own box. Only the owner
// or the family head gets as far as the upload, whose outcome arrives later through
// eventUploadProgress and eventUploadResult.
void CStateRoomHundredNew::eventGuiRoomManagerOnChangeRoomIcon(const std::string& filePath) {
    const GameBox* b = box();
    if (!isFile(filePath)) {
        rooms::messageBox(b, "未选择图片或图片不存在！", "系统提示", kStyleError, kBoxNotice);
        return;
    }
    const int32_t role = rooms::myRoomRole(b);
    if (role != rooms::kRoleOwner && role != rooms::kRoleFamilyHead) {
        rooms::messageBox(b, "只有室主或家族长可以改变房间图标，你权限不够！", "系统提示", kStyleError,
                          kBoxNotice);
        return;
    }
    CAppContext* app = CAppContext::existing();
    if (!app || !b || !b->gameInfo)
        return;
    // The query carries the login token: it is never logged.
    const std::string query = rooms::roomIconQuery(app->config.roomLogoObjectName,
                                                   b->gameInfo->getMyRoomInfo().roomIdx, b->gameInfo->webToken);
    uploader()->upload(filePath, app->config.roomLogoServer, query);
}

// The failed flag only picks the box's title. The text is shown twice, as a prompt and as a box,
// and the form is closed in either case.
void CStateRoomHundredNew::eventUploadResult(int failed, std::string text) {
    const GameBox* b = box();
    rooms::roomPrompt(b, text);
    rooms::messageBox(b, text, failed != 0 ? "错误提示" : "系统提示", kStyleInformation, kBoxNotice);
    if (IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager))
        manager->close();
}

void CStateRoomHundredNew::eventUploadProgress(float progress) {
    if (IGuiRoomManager* manager = boxgui::form(box(), &IGuiApplication::getRoomManager))
        manager->setUploadProgress(progress);
}

void CStateRoomHundredNew::eventNetOnInviteJoinRoom(int result, const std::string& reason, int userId,
                                                    const std::string& name) {
    char line[1024];
    if (result != 0)
        std::snprintf(line, sizeof line, "向用户%s(%d)发送会员邀请失败，原因是：[ %s ]。", name.c_str(), userId,
                      reason.c_str());
    else
        std::snprintf(line, sizeof line, "向用户%s(%d)发送会员邀请成功。", name.c_str(), userId);
    rooms::roomPrompt(box(), line);
}

void CStateRoomHundredNew::eventNetForwardInviteJoinRoom(int inviterId, const std::string& name) {
    char text[200];
    std::snprintf(text, sizeof text, "用户 %s(%d) 邀请您加入本房间会员", name.c_str(), inviterId);
    // Stored before the box opens, because its OK and Cancel answers read the inviter from here. A
    // newer invitation overwrites the id.
    m_nMemberInviterId = inviterId;
    rooms::messageBox(box(), text, "系统提示", kStyleQuestionOkCancel, kBoxMembershipInvitation, kBoxLastNone);
}

// The invitation form's answer: its value, and whether the user accepted.
void CStateRoomHundredNew::eventGuiInviteJoinRoomOnReply(intptr_t value, intptr_t accepted) {
    // The value is sent as the inviter's id, and m_nMemberInviterId plays no part; any non-zero
    // accepted counts as yes.
    if (const GameBox* b = box(); b && b->net)
        b->net->replyInviteJoinRoom(static_cast<int32_t>(value),
                                    accepted != 0 ? Net::InviteAnswer::kAccept : Net::InviteAnswer::kRefuse);
}
