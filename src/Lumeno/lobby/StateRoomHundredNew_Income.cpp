// The owner's share of the room's income on the room-manager form: the share
// log, the collection of the share, and the room's password.
#include "lobby/StateRoomHundredNew.h"

#include "machine/BoxGui.h"
#include "common/TextFormat.h"
#include "lobby/RoomPeople.h"

#include "store/GuiRows.h"

#include <algorithm>
#include <cstring>

// Net answers drive the room-manager form: a share-log answer adds rows and sets the amount, while
// a successful collection zeroes the amount, clears the rows and asks the net for the room income
// again. A failure becomes a room prompt and leaves rows and amount as they were. Each handler
// looks the form up anew and copes with its absence, so nothing is kept here between answers.
void CStateRoomHundredNew::eventNetOnReceiveRoomShareLog(int32_t result, const std::string& text,
                                                         const std::vector<Net::_tNetRoomIncomeInfo>& entries,
                                                         int32_t amount) {
    const GameBox* b = box();
    if (result != 0) {
        rooms::roomPrompt(b, formatText(1024, "领取房间分成日志失败，原因是：[ %s ]。", text.c_str()));
        return;
    }
    IGuiRoomManager* form = boxgui::form(b, &IGuiApplication::getRoomManager);
    if (!form)
        return;
    int32_t index = 0;
    for (const Net::_tNetRoomIncomeInfo& entry : entries) {
        RoomShareLogRow row;
        std::memset(&row, 0, sizeof row);
        row.index = index++;
        row.value = entry.income;
        // At most sizeof row.text - 1 bytes are copied, so the last byte keeps the zero from
        // memset and an overlong date is cut but still terminated.
        std::memcpy(row.text, entry.date.data(), std::min(entry.date.size(), sizeof row.text - 1));
        form->addShareLogRow(&row);
    }
    form->setShareAmount(amount);
}

void CStateRoomHundredNew::eventNetOnFeedbackGetRoomShare(int32_t result, const std::string& text) {
    GameBox* b = box();
    IGuiRoomManager* form = boxgui::form(b, &IGuiApplication::getRoomManager);
    if (result != 0) {
        rooms::roomPrompt(b, formatText(1024, "领取房间分成失败，原因是：[ %s ]。", text.c_str()));
        // A failed collection enables the button again, so that the user can retry.
        if (form)
            form->setGetShareEnabled(true);
        return;
    }
    rooms::roomPrompt(b, "领取房间分成成功。");
    if (form) {
        form->setShareAmount(0);
        form->clearShareLog();
    }
    if (b && b->net)
        b->net->showRoomIncome();
}

void CStateRoomHundredNew::eventNetOnFeedbackGetRoomPassword(const std::string& password) {
    if (IGuiRoomManager* form = boxgui::form(box(), &IGuiApplication::getRoomManager))
        form->setRoomPassword(password.c_str());
}
