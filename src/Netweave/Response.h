// The response intake: the wire client's call-back object. Every slot runs on
// the network thread, copies its arguments into a parameter block and hands it
// to the main thread (a reply item, a transaction of call steps, or a room
// object's post); nothing is processed here.
#pragma once

#include "Wirekit/ResponseBase.h"

namespace ac {

class CResponse : public ResponseBase {
public:
    CResponse() = default;
    virtual ~CResponse() = default;

#define NETWEAVE_RESPONSE_SLOT(slot, name, params) void name params override;
    WIREKIT_RESPONSE_SLOTS(NETWEAVE_RESPONSE_SLOT)
#undef NETWEAVE_RESPONSE_SLOT
};

}  // namespace ac
