// The reply forms that the slots of several areas write.
// See ReplyForm.h for how a form is declared.
#pragma once

// No block at all.
#define NW_FORM_None(F, IF)
// A result alone: 0, or the result code.
#define NW_FORM_Result(F, IF) F(Int, result)
// A result and the id it concerns.
#define NW_FORM_ResultId(F, IF) F(Int, result) F(Int, id)
// One user.
#define NW_FORM_User(F, IF) F(Int, user)
// A user, or none (the handler takes my own).
#define NW_FORM_OptionalUser(F, IF) F(Maybe<Int>, user)
// One number.
#define NW_FORM_Number(F, IF) F(Int, value)
// A room.
#define NW_FORM_RoomId(F, IF) F(Int, room)

#define NW_FORMS_SHARED(X) \
    X(None) \
    X(Result) \
    X(ResultId) \
    X(User) \
    X(OptionalUser) \
    X(Number) \
    X(RoomId)
