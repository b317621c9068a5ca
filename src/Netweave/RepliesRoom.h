// The reply forms, handler ids and reply kinds of the room server's entry, presence, microphone, singing,
// chat and game messages (ResponseRoom.cpp).
// See ReplyForm.h for how a form is declared, Replies.h for how the slots and
// handlers use them.
#pragma once

#include "Wirekit/Records.h"

#include <cstdint>

namespace ac {
namespace reply {
// The first two bytes of the room-entry result.
struct EnterRole {
    uint8_t first;
    uint8_t identity;
};
// The 28 bytes of a song's score.
struct ScoreBytes {
    int32_t values[7];
};
}  // namespace reply
}  // namespace ac

// My room entry (kind 75): the room, the result; the entry's role bytes.
#define NW_FORM_EnterRoom(F, IF) F(Int, room) F(Int, result) IF(r.result == 0, Maybe<Rec<EnterRole>>, role)
// The room information of the room login (kind 76): the result; the users,
// the microphone queue, the VJ, the current microphone, the managers, the
// room's text and the A/V server addresses (each group at most six, then
// its port). The current microphone is always its 156 bytes, zero (nobody
// sings) when the wire client gave none, so the fields after it stay in place.
#define NW_FORM_RoomAllInfo(F, IF) \
    F(Int, result) \
    IF(r.result == 0, List<int32_t>, users) \
    IF(r.result == 0, List<wk::WaitMicInfo>, mics) \
    IF(r.result == 0, Int, vj) \
    IF(r.result == 0, Rec<wk::WaitMicInfo>, current) \
    IF(r.result == 0, List<wk::RoomManagerEntry>, managers) \
    IF(r.result == 0, Text<>, text) \
    IF(r.result == 0, AvTexts, telcom) \
    IF(r.result == 0, UShort, telcomPort) \
    IF(r.result == 0, AvTexts, netcom) \
    IF(r.result == 0, UShort, netcomPort)
// The A/V server addresses: each group at most six, then its port.
#define NW_FORM_AvAddresses(F, IF) \
    F(AvTexts, telcom) F(UShort, telcomPort) F(AvTexts, netcom) F(UShort, netcomPort)
// The settings panel (kind 77): the result; the panel when there is one.
#define NW_FORM_PanelInfo(F, IF) F(Int, result) IF(r.result == 0, Maybe<Rec<wk::RoomPanelInfo>>, panel)
// A user entered: the result; the user and his identity.
#define NW_FORM_PlayerEnter(F, IF) F(Int, result) IF(r.result == 0, Int, user) IF(r.result == 0, Int, identity)
// A user was kicked out, and by whom.
#define NW_FORM_Kick(F, IF) F(Int, kicked) F(Int, by)
// A user became a GM (1) or not.
#define NW_FORM_GmNotice(F, IF) F(Int, user) F(Byte, grant)
// A user and a value.
#define NW_FORM_UserValue(F, IF) F(Int, user) F(Int, value)
// The microphone taken (its queue entry).
#define NW_FORM_OnMic(F, IF) F(Rec<wk::WaitMicInfo>, mic)
// A song's score: the singer, the second user, the experience, the silver
// and the score when there is one.
#define NW_FORM_ScoreResult(F, IF) \
    F(Int, singer) F(Int, second) F(Int, exp) F(Int, silver) F(Maybe<Rec<ScoreBytes>>, score)
// The best score of the song: the count, the score and the name.
#define NW_FORM_TopScore(F, IF) F(Int, count) F(Int, top) F(Bytes, name)
// A public chat line: the result; the sender, the text and its time.
#define NW_FORM_RoomChat(F, IF) \
    F(Int, result) IF(r.result == 0, Int, sender) IF(r.result == 0, Text<>, text) IF(r.result == 0, Int, time)
// A room notice: the result; its text (the sender's id as decimal text in
// 11 bytes, the name in 64, the message).
#define NW_FORM_RoomNotice(F, IF) F(Int, result) IF(r.result == 0, Text<>, text)
// Network statistics another user's machine sent: the direction (0 down, 1
// up), the user and the statistics text.
#define NW_FORM_Statistics(F, IF) F(Byte, direction) F(Int, user) F(Text<1024>, text)
// A user's loss rate.
#define NW_FORM_LossRate(F, IF) F(Int, user) F(SByte, rate)
// A game's state text.
#define NW_FORM_GameInfo(F, IF) F(Int, value) F(Bytes, text)
// A game's reward in the room: the game, the user, his name and the reward.
#define NW_FORM_RoomGameReward(F, IF) F(Int, game) F(Int, user) F(Bytes, name) F(Int, reward)
// The dice thrown.
#define NW_FORM_Dice(F, IF) F(Bytes, dice)
// A user's dice.
#define NW_FORM_DiceNotice(F, IF) F(Int, user) F(Bytes, dice)
// How often a user threw.
#define NW_FORM_DiceTimes(F, IF) F(Int, user) F(Int, times)
// The KTV room's state: a value, the state and its text.
#define NW_FORM_KtvRoomState(F, IF) F(Int, value) F(Int, state) F(Bytes, text)

#define NW_FORMS_ROOM(X) \
    X(EnterRoom) \
    X(RoomAllInfo) \
    X(AvAddresses) \
    X(PanelInfo) \
    X(PlayerEnter) \
    X(Kick) \
    X(GmNotice) \
    X(UserValue) \
    X(OnMic) \
    X(ScoreResult) \
    X(TopScore) \
    X(RoomChat) \
    X(RoomNotice) \
    X(Statistics) \
    X(LossRate) \
    X(GameInfo) \
    X(RoomGameReward) \
    X(Dice) \
    X(DiceNotice) \
    X(DiceTimes) \
    X(KtvRoomState)

// The handlers of the area's slots: X(handler id, form).
#define NW_HANDLERS_ROOM(X) \
    X(OnAvServerAddress, AvAddresses) \
    X(OnConfirmToken, Result) \
    X(OnDiceNotice, DiceNotice) \
    X(OnDiceStart, Dice) \
    X(OnDiceTimes, DiceTimes) \
    X(OnEnterRoom, EnterRoom) \
    X(OnGetKtvRoomInfo, KtvRoomState) \
    X(OnGetRoomPanelInfo, PanelInfo) \
    X(OnGetWaitMicList, Ids) \
    X(OnGmIdxNotice, GmNotice) \
    X(OnKickSomeOneNotice, Kick) \
    X(OnOnMic_Listener, OnMic) \
    X(OnOnMic_Net, OnMic) \
    X(OnRecvFlowerCountNotice, Number) \
    X(OnRecvFlowerCount_Listener, Number) \
    X(OnRecvFlowerCount_Net, Number) \
    X(OnRecvPcData, Statistics) \
    X(OnRoomEvent1113, None) \
    X(OnRoomEvent1114, None) \
    X(OnRoomIdxNotice1101, RoomInfoNotice) \
    X(OnRoomNoticeMessage, RoomNotice) \
    X(OnRoomPlayerEnter_First, PlayerEnter) \
    X(OnRoomPlayerEnter_Second, User) \
    X(OnRoomPlayerLeave, User) \
    X(OnRoomPlayerLeave_78, User) \
    X(OnRoomPlayerLeave_80, User) \
    X(OnRoomPublicChat, RoomChat) \
    X(OnRoomScoreResult, ScoreResult) \
    X(OnSeabedGameRoomResult, RoomGameReward) \
    X(OnSendGameHandle, GameInfo) \
    X(OnTopMusicScore_Listener, TopScore) \
    X(OnTopMusicScore_Net, TopScore) \
    X(OnUpLossNotice, LossRate) \
    X(OnUpdateSong, None)

// The reply kinds the area's slots push: X(kind, number, form).
#define NW_KINDS_ROOM(X) \
    X(kReplyConfirmToken, 73, Result) \
    X(kReplyEnterRoom, 75, EnterRoom) \
    X(kReplyRoomAllInfo, 76, RoomAllInfo) \
    X(kReplyRoomPanelInfo, 77, PanelInfo) \
    X(kReplyRoomPlayerLeave, 78, User) \
    X(kReplyRoomPlayerLeft, 80, User)
