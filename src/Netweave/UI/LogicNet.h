// The plug-in's command interface. Every slot returns at once: it starts a
// transaction or posts a room-object message, and the outcome reaches the
// listener during a later update. Commands whose family is not available
// yet answer their listener slot with a failure (result 1 and the text of
// the refusal code), from a game message like every other answer.
//
// One class over the files of its areas: each slot is defined beside the
// commands of its area (UI/LoginCommands.cpp the session road,
// UI/RoomCommands.cpp the rooms, UI/LogicNet_Friend.cpp friends and the black
// list, UI/LogicNet_Gift.cpp gifts, goods, private microphones and games),
// UI/LogicNet.cpp keeps the plug-in-wide ones.
#pragma once

#include "INet.h"
#include "Uncopyable.h"

namespace ac {

class CLogicNet : public Net::INet, public CUncopyable {
public:
    static CLogicNet& GetInstance();

#define LOGICNET_DECLARE(name, params, standIn) void name params override;
    NET_COMMAND_SLOTS(LOGICNET_DECLARE)
#undef LOGICNET_DECLARE

    // Reached only through the plug-in's own object.
    void createAvatar(const std::string& nickName, const std::string& model,
                      const std::vector<Net::_tNetAvatarPart>& parts);
    void changeAvatar(int32_t value, const std::string& model, const std::vector<Net::_tNetAvatarPart>& parts);

private:
    CLogicNet() = default;
};

}  // namespace ac
