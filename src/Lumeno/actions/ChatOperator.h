// What the transactions call on a chat markup operator (IChatOperator,
// chat/IMOperater.h), which the chat and the loudspeakers each own and
// which starts the transactions that fetch its lines' players: a waiting
// line is handed its players, and the private microphones' lines are drawn
// once the user's record is in. Main thread only.
#pragma once

#include "Netweave/INet.h"

#include <cstdint>

class IChatOperator {
public:
    // The room chat window's channels, and the loudspeaker window's number.
    static constexpr int kPrivateChannel = 0;
    static constexpr int kFamilyChannel = 1;
    static constexpr int kRoomChannel = 2;
    static constexpr int kSpeakerChannel = 3;

    virtual ~IChatOperator() = default;

    // A waiting line (its ticket) is handed its players; whether it still waits.
    virtual void playersKnown(uint32_t ticket, const Net::_tNetPlayerInfo& receiver,
                              const Net::_tNetPlayerInfo& sender) = 0;
    virtual bool isLineWaiting(uint32_t ticket) const = 0;

    // The lines of the private microphones in the private channel, each
    // about one user (the owner, or the requester): the watch line offers
    // "watch:<id>", the invitation line "invite:Y:<id>" and "invite:N:<id>",
    // the request line "request:Y:<id>" and "request:N:<id>".
    virtual void showWatchPrivateMic(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showInvitePrivateMic(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showRequestPrivateMic(const Net::_tNetPlayerInfo& player) = 0;
};
