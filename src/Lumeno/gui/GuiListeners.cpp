#include "gui/GuiListeners.h"

#include "common/AppContext.h"
#include "gui/GuiMgr.h"
#include "store/GuiRows.h"

#include "base/DataPack.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

using guibridge::fire;
using guibridge::text;
using guibridge::TextRef;

namespace {

// Copies `value` into a buffer of `*size` bytes (terminator included); a
// missing buffer or size, or a size below 1, writes nothing.
void copyBounded(char* buffer, const int* size, const std::string& value) {
    if (!buffer || !size || *size < 1)
        return;
    size_t n = std::min(value.size(), static_cast<size_t>(*size) - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
}

}  // namespace

bool stageDisabledSetting() {
    CAppContext* app = CAppContext::existing();
    return app && app->config.disableStage;
}

// Reads message 1 (record address, then the logged-in flag); false for any
// other message or a pack that does not hold them.
bool readPlayerMessage(int id, CDataPack* data, const GuiUserInfo*& info, bool* self) {
    if (id != 1 || !data)
        return false;
    try {
        info = static_cast<const GuiUserInfo*>(data->readPointer());
        if (self)
            *self = data->readBool();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

int CGuiLogin::onClickedLogin(const char* account, const char* password, int* line, uint8_t* guest) {
    std::string a = text(account), p = text(password);
    return fire(&GameEv::eventGuiLoginOnClickedLogin, a.c_str(), p.c_str(), line, guest ? *guest != 0 : false);
}

int CGuiLogin::onSaveAccounts(const char* account, const char* password, int a, int b) {
    std::string sa = text(account), sp = text(password);
    return fire(&GameEv::eventGuiLoginOnSaveAccounts, sa.c_str(), sp.c_str(), a, b);
}

int CGuiLogin::onLoadAccounts(char* account, int* accountSize, char* password, int* passwordSize, int* a, int* b) {
    if (a)
        *a = 0;
    std::string sa, sp;
    guibridge::raise(&GameEv::eventGuiLoginOnLoadAccounts, &sa, &sp, a, b);
    copyBounded(account, accountSize, sa);
    copyBounded(password, passwordSize, sp);
    return 0;
}

int CGuiLogin::onPlaySound(const char* first, const char* second) {
    std::string f = text(first), s = text(second);
    return fire(&GameEv::eventGuiLoginOnPlaySound, f.c_str(), TextRef{s});
}

void CGuiMyInfo::onMessage(int id, CDataPack* data) {
    const GuiUserInfo* info = nullptr;
    bool self = false;
    if (!readPlayerMessage(id, data, info, &self) || !self || !registry_)
        return;
    if (IGuiApplication* gui = registry_->root())
        if (IGuiMyInfo* form = gui->getMyInfo())
            form->updateUserInfo(info);
}

void CGuiGifts::onMessage(int id, CDataPack* data) {
    const GuiUserInfo* info = nullptr;
    bool self = false;
    if (!readPlayerMessage(id, data, info, &self) || !self || !registry_)
        return;
    if (IGuiApplication* gui = registry_->root())
        if (IGuiGifts* form = gui->getGifts())
            form->updateUserInfo(info);
}

int CGuiMsgBox::onClickBtnOK(int kind) {
    switch (kind) {
        case 0: return fire(&GameEv::eventGuiAddBlackDlgClickOkBtn);
        case 1: return fire(&GameEv::eventGuiConfirmDownMicDlgClickOkBtn);
        case 2: return fire(&GameEv::eventGuiMsgBoxOnClickBtnOK3);
        case 3: return fire(&GameEv::eventGuiSetPermissionDlgClickOkBtn);
        case 4: return fire(&GameEv::eventGuiGuestShowRegister);
        case 6: return fire(&GameEv::eventGuiMsgBoxOnClickBtnOK6);
        default: return 0;
    }
}

int CGuiMsgBox::onClickBtnCancel(int kind) {
    switch (kind) {
        case 0: return fire(&GameEv::eventGuiAddBlackDlgClickCancelBtn);
        case 1: return fire(&GameEv::eventGuiConfirmDownMicDlgClickCancelBtn);
        case 2: return fire(&GameEv::eventGuiMsgBoxOnClickBtnCancel3);
        case 3: return fire(&GameEv::eventGuiSetPermissionDlgClickCancelBtn);
        case 6: return fire(&GameEv::eventGuiMsgBoxOnClickBtnCancel6);
        default: return 0;
    }
}

int CGuiMsgBoxLogout::onClickBtn(int button) {
    if (button != 1)
        return 1;
    return fire(&GameEv::eventGuiMsgBoxLogoutOnClickBtnOK);
}

int CGuiMsgBoxReInviteToVJMic::onClickBtn(int button) {
    if (button < 0 || button > 2)
        return 1;
    return fire(&GameEv::eventGuiMsgBoxReInviteToVJMicOnClickBtn, value, button);
}

int CGuiMsgBoxLoginElsewhere::onClickBtn(int button) {
    if (button == 1)
        return fire(&GameEv::eventGuiMsgBoxLoginElsewhereOnClickBtn);
    if (button == 2)
        return fire(&GameEv::eventGuiMsgBoxLoginElsewhereOnClickBtn2);
    return 1;
}

int CGuiMsgBoxSpeakerPaid::onClickBtn(int button) {
    if (button != 1)
        return 1;
    return fire(&GameEv::eventGuiMsgBoxSpeakerPaidOnClickBtn);
}

int CGuiMsgBoxGetBack::onClickBtn(int button) {
    if (button == 1)
        return fire(&GameEv::eventGuiMsgBoxGetBackOnClickBtnOK);
    return button == 2 ? 0 : 1;
}

int CGuiMsgBoxReInviteToJoinRoom::onClickBtn(int button) {
    if (button == 0 || button == 1)
        return fire(&GameEv::eventGuiInviteJoinRoomOnReply, value, button == 1);
    return button == 2 ? 0 : 1;
}

// The event takes the name, the password, the two flags (bit 0 the first,
// bit 1 the second) and the number.
int CGuiCreateGreenRoom::onCreate(const GuiCreateRoomRecord* record) {
    if (!record)
        return 0;
    char name[sizeof record->name + 1] = {};
    char password[sizeof record->password + 1] = {};
    std::memcpy(name, record->name, sizeof record->name);
    std::memcpy(password, record->password, sizeof record->password);
    int flags = (record->firstFlag ? 1 : 0) | (record->secondFlag ? 2 : 0);
    return fire(&GameEv::eventGuiCreateGreenRoomOnCreate, std::string(name), std::string(password), flags,
                record->number);
}

int CGuiPrivateInvite::onInvite(const int32_t* userIds, int count) {
    std::vector<int32_t> ids;
    if (userIds && count > 0)
        ids.assign(userIds, userIds + count);
    return fire(&GameEv::eventGuiPrivateInviteOnRefuse, guibridge::addressOf(ids));
}
