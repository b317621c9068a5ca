// The reply forms of the tunnels' connection events (ResponseConnect.cpp).
// See ReplyForm.h for how a form is declared.
#pragma once

// A tunnel's event (kinds 1, 3 to 6): 0 connected, 2 failed, -1 closed; the
// detail (the error); a lobby close handed back once behind a waiting notice
// carries 1 after them.
#define NW_FORM_ConnEvent(F, IF) F(Int, event) F(Int, detail) F(Maybe<Int>, handedBack)

#define NW_FORMS_CONNECT(X) X(ConnEvent)
