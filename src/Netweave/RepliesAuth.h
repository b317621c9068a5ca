// The reply forms of the authentication server's replies (ResponseAuth.cpp).
// See ReplyForm.h for how a form is declared.
#pragma once

#include "Wirekit/Records.h"

// The channel list (kind 12): the result; the lobbies, or with the
// login-time limit (result 2006) the minutes left.
#define NW_FORM_ChannelList(F, IF) \
    F(Int, result) IF(r.result == 0, List<wk::ChannelEntry>, lobbies) F(Maybe<Int>, minutesLeft)
// The lobbies' online numbers (kind 13).
#define NW_FORM_OnlineNumbers(F, IF) F(Int, result) IF(r.result == 0, List<wk::OnlinePair>, lobbies)

#define NW_FORMS_AUTH(X) X(ChannelList) X(OnlineNumbers)
