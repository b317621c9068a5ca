#include "actions/TransShowPlayerCard.h"

#include "store/GameInfo.h"
#include "actions/GuiActions.h"

#include <cstring>

CTransShowPlayerCard::CTransShowPlayerCard(int value, IGuiActions* gui, int userId)
    : value_(value), gui_(gui), userId_(userId) {
    key = "show_playercard";
    replaceable = true;
}

void CTransShowPlayerCard::handle(CTransactionEvent* event) {
    // Only the reply about the requested player: the card of anybody whose
    // record happens to arrive meanwhile would show the wrong person.
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    finish();
    CGameInfo* store = CGameInfo::instance();
    if (!store || !gui_)
        return;
    GuiUserInfo card;
    initGuiUserInfo(card);
    store->getLevelUpgradeTip(info.player(), card);
    if (card.pathText1[0] == '\0')
        copyGuiText(card.pathText1, card.isMale ? "man1.png" : "woman1.png");
    gui_->showPlayerCard(card);
}
