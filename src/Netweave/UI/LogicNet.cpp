/*
 * Holds the command interface's single object and its plug-in-wide slots. The update slot passes
 * the elapsed time to the game messages, while clearing the data and logging a duration each run
 * as a one-step transaction on the UI view. Three further slots take their arguments and do
 * nothing.
 */
#include "UI/LogicNet.h"

#include "DataManage.h"
#include "GameMsg.h"
#include "Steps.h"
#include "ThingsManage.h"
#include "base/Log.h"

namespace ac {

namespace {

void clearDataStep(CBaseTransaction&, CParamManage*) {
    CMngData::GetInstance().Clear();
    CTransactionStore& store = CTransactionStore::GetInstance();
    store.ClearAll();
    store.ClearParked();
}

void logUseTimeStep(CBaseTransaction&, CParamManage* p) {
    // The reads advance through the block, so their order has to match the writes in logUseTime.
    // Without a block both values are 0.
    const int32_t what = p ? p->ReadInt() : 0;
    const int32_t ms = p ? p->ReadInt() : 0;
    static const char* const kLines[] = {"ui to login game use time:%d", "ui to login lobby use time:%d",
                                         "ui to login room use time:%d"};
    // Guards the index into kLines: values outside 0 to 2 log nothing.
    if (what >= 0 && what < 3)
        LOG_AT(LOG_INFO, kLines[what], ms);
}

void runUiStep(StepHandler step, const CParamManage* params) { Steps().call(step, View::UI, params).submit(); }

}  // namespace

CLogicNet& CLogicNet::GetInstance() {
    static CLogicNet net;
    return net;
}

void CLogicNet::update(uint32_t elapsedMs) { CGameMsg::Instance().Update(elapsedMs); }

void CLogicNet::inviteMicOrder(int32_t) {}
void CLogicNet::uploadRoomPic(int32_t, int32_t) {}
void CLogicNet::clearData() { runUiStep(&clearDataStep, nullptr); }
void CLogicNet::emptyTextCommand(int32_t, std::string) {}
void CLogicNet::logUseTime(int32_t what, int32_t milliseconds) {
    uint8_t block[8];
    CParamManage p;
    p.AttachWrite(block, sizeof(block));
    p.WriteInt(static_cast<uint32_t>(what));
    p.WriteInt(static_cast<uint32_t>(milliseconds));
    runUiStep(&logUseTimeStep, &p);
}

}  // namespace ac
