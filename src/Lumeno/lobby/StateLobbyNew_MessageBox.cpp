// The lobby's answers to the message and tip boxes, by the kind the box was
// shown with; the room states run them before their own. Each answer first
// closes the box (the top state's default).
#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "gui/GuiRootActions.h"
#include "common/TextFormat.h"
#include "lobby/StateLobbyNew.h"

#include "common/AppContext.h"
#include "common/ProgramLaunch.h"
#include "lobby/StateLoginNew.h"
#include "store/GameInfo.h"
#include "actions/TransLogoutGame.h"
#include "machine/TransactionEvent.h"

namespace {

// The longest link the anti-addiction answer opens.
constexpr size_t kLinkMax = 511;

// The anti-addiction page with my account and the digest of my password,
// both URL-encoded. The link carries a secret: it is never logged.
std::string indulgeLink(const CGameInfo* store) {
    CAppContext* app = CAppContext::existing();
    const std::string page = app ? app->config.PreventIndulge : std::string();
    const std::string id = store ? store->loginId : std::string();
    const std::string digest = loginPasswordDigest(store ? store->loginPassword : std::string());
    std::string link = page + "?id=" + urlEncoded(id) + "&pwd=" + urlEncoded(digest);
    if (link.size() > kLinkMax)
        link.resize(kLinkMax);
    return link;
}

}  // namespace

void CStateLobbyNew::eventGuiMessageBoxOnClickBtnOK(int kind) {
    CStateGameNew::eventGuiMessageBoxOnClickBtnOK(kind);
    GameBox* b = box();
    switch (kind) {
        case kBoxLeaveLobby:
            if (b && b->net) {
                b->net->logoutLobby();
                b->net->getRoomListInGroup();
                b->net->clearData();
            }
            if (b && b->roomSearch)
                b->roomSearch->reset();
            if (b && b->greenRoomSearch)
                b->greenRoomSearch->reset();
            setState<CStateLoginNew>();
            break;
        case kBoxUploadSong: {
            CTransactionEventEx ok(TRANS_EVT_UPDATE_SONG_OK);
            break;
        }
        case kTipIndulgeVerify: openWebAddress(indulgeLink(b ? b->gameInfo.get() : nullptr)); break;
        default: break;
    }
}

void CStateLobbyNew::eventGuiMessageBoxOnClickBtnCancel(int kind) {
    CStateGameNew::eventGuiMessageBoxOnClickBtnCancel(kind);
    const GameBox* b = box();
    switch (kind) {
        case kBoxUploadSong: {
            CTransactionEventEx cancel(TRANS_EVT_UPDATE_SONG_CANCEL);
            break;
        }
        case kTipForcedLogoutLobby:
            TransLogoutGame::add(b ? b->net : nullptr, guiActions(boxgui::appGui(b)), TransLogoutGame::kLobby,
                                 TransLogoutGame::kLobby);
            break;
        default: break;
    }
}

void CStateLobbyNew::eventGuiAddBlackDlgClickOkBtn() { CTransactionEventEx answer(TRANS_EVT_ADD_BLACK); }
