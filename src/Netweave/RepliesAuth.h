// The reply forms, handler ids and reply kinds of the authentication server's replies (ResponseAuth.cpp).
// See ReplyForm.h for how a form is declared, Replies.h for how the slots and
// handlers use them.
#pragma once

#include "Wirekit/Records.h"

// The channel list (kind 12): the result; the lobbies, or with the
// login-time limit (result 2006) the minutes left.
#define NW_FORM_ChannelList(F, IF) \
    F(Int, result) IF(r.result == 0, List<wk::ChannelEntry>, lobbies) F(Maybe<Int>, minutesLeft)
// The lobbies' online numbers (kind 13).
#define NW_FORM_OnlineNumbers(F, IF) F(Int, result) IF(r.result == 0, List<wk::OnlinePair>, lobbies)

#define NW_FORMS_AUTH(X) X(ChannelList) X(OnlineNumbers)

// The handlers of the area's slots: X(handler id, form).
#define NW_HANDLERS_AUTH(X) \
    X(OnAuth, Result) \
    X(OnGetChannellist, ChannelList) \
    X(OnGetLobbyOnlineNum, OnlineNumbers) \
    X(OnLoginTimeLimit, ChannelList)

// The reply kinds the area's slots push: X(kind, number, form).
#define NW_KINDS_AUTH(X) \
    X(kReplyAuth, 9, Result) \
    X(kReplyChannelList, 12, ChannelList) /* the channel list, or the login-time limit */ \
    X(kReplyLobbyOnlineNum, 13, OnlineNumbers)
