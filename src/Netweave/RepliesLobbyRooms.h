// The reply forms, handler ids and reply kinds of the lobby server's room lists, groups, chat and
// broadcasts, goods and the bag, levels and tasks (ResponseLobbyRooms.cpp).
// See ReplyForm.h for how a form is declared, Replies.h for how the slots and
// handlers use them.
#pragma once

#include "Wirekit/Records.h"

// A user's VIP level and flag.
#define NW_FORM_VipLevel(F, IF) F(Int, user) F(Int, level) F(Byte, vip)
// My experience and level.
#define NW_FORM_LevelExp(F, IF) F(Int, exp) F(Int, level)
// A user's new level.
#define NW_FORM_LevelUp(F, IF) F(Int, user) F(Byte, level)
// A user's singer or wealth level and experience.
#define NW_FORM_Level(F, IF) F(Int, user) F(Short, level) F(Int, exp)
// A page of my bag (kind 47): the result; the number of items in all, this page's items.
#define NW_FORM_Pack(F, IF) \
    F(Int, result) IF(r.result == 0, Int, total) IF(r.result == 0, List<wk::PackList>, items)
// Ids (the bag's expired items).
#define NW_FORM_Ids(F, IF) F(List<int32_t>, ids)
// What I bought (kind 45): the result; my gold and silver, the goods and
// their days, the purchase's text.
#define NW_FORM_BuyPack(F, IF) \
    F(Int, result) \
    IF(r.result == 0, Int, gold) \
    IF(r.result == 0, Int, silver) \
    IF(r.result == 0, List<int16_t>, goods) \
    IF(r.result == 0, List<int32_t>, days) \
    IF(r.result == 0, Text<>, text)
// What I bought for another (kind 46): the result, the receiver, my gold and silver.
#define NW_FORM_Present(F, IF) F(Int, result) F(Int, receiver) F(Int, gold) F(Int, silver)

// A user's online times (kind 51).
#define NW_FORM_OnlineTime(F, IF) F(Int, user) F(Int, day) F(Int, online)
// The A/V servers of the speed test (kind 64).
#define NW_FORM_AvServers(F, IF) F(List<wk::AvServerEntry>, servers)
// The A/V configuration text.
#define NW_FORM_AvConfig(F, IF) F(Text<>, config)

// A system broadcast (kind 59): its kind (0, 1 kept, 2 spoken) and text.
#define NW_FORM_SystemBroadcast(F, IF) F(SByte, kind) F(Text<256>, text)
// A loudspeaker's reply (kinds 61, 62): the result, my gold and silver.
#define NW_FORM_SpeakerReply(F, IF) F(Int, result) F(Int, gold) F(Int, silver)
// My newcomer task's step (kind 54).
#define NW_FORM_NewUserTask(F, IF) F(Short, step)
// A newcomer task's step done (kind 55): the result; my gold and silver and
// the server's two further values.
#define NW_FORM_TaskStep(F, IF) \
    F(Int, result) \
    IF(r.result == 0, Int, gold) \
    IF(r.result == 0, Int, silver) IF(r.result == 0, Int, detail1) IF(r.result == 0, Int, detail2)
// A newcomer task's gift (kind 56): the result; the goods, their global id
// and the gift's text.
#define NW_FORM_TaskGift(F, IF) \
    F(Int, result) IF(r.result == 0, Int, goods) IF(r.result == 0, Int, globalId) IF(r.result == 0, Text<51>, text)
// A page of the song list (kind 63): the songs in all, this page's.
#define NW_FORM_SongList(F, IF) F(Short, total) F(List<wk::SongInfoList>, songs)
// The gift ranking: its room text and entries.
#define NW_FORM_GiftTop(F, IF) F(Text<>, room) F(List<wk::GiftTopEntry>, entries)
// My offline messages (kind 65).
#define NW_FORM_OfflineMessages(F, IF) F(List<wk::OfflineMessage>, messages)
// A lottery's winner, its kind and lottery.
#define NW_FORM_Lottery(F, IF) F(Int, user) F(Int, kind) F(Int, lottery)
// A game's reward in the lobby: the game, the user, his name, the reward and his room.
#define NW_FORM_LobbyGameReward(F, IF) F(Int, game) F(Int, user) F(Bytes, name) F(Int, reward) F(Int, room)
// A user's seal.
#define NW_FORM_Seal(F, IF) F(Int, user) F(Int, seal)

// A private chat line (lobby or room): the sender, the text and its time.
#define NW_FORM_ChatLine(F, IF) F(Int, sender) F(Text<>, text) F(Int, time)
// A club's chat line: the sender and the text.
#define NW_FORM_ClubChat(F, IF) F(Int, sender) F(Text<>, text)
// A loudspeaker to all: its kind, the sender and the text (name in the
// first 64 bytes, the message after them).
#define NW_FORM_Speaker(F, IF) F(Int, kind) F(Int, sender) F(Text<>, text)
// A loudspeaker to the lobby: the sender, the text, its time and the sender's room.
#define NW_FORM_RoomSpeaker(F, IF) F(Int, sender) F(Text<>, text) F(Int, time) F(Int, room)
// A lucky gift or its notice: the text and four values.
#define NW_FORM_LuckyGift(F, IF) F(Text<64>, text) F(Int, value1) F(Int, value2) F(Int, value3) F(Int, value4)
// A system announcement: repeated (1) or not, every so many minutes, the text.
#define NW_FORM_Announcement(F, IF) F(Int, repeat) F(Int, minutes) F(Text<1024>, text)
// The KTV room's user numbers: the room, its users, the VJ's flag.
#define NW_FORM_KtvUserCount(F, IF) F(Int, room) F(Int, users) F(Byte, vj)
// The goods a user presented me: the sender, the goods, their global id, the
// message and the day they were bought.
#define NW_FORM_GoodsReceived(F, IF) F(Int, sender) F(Int, goods) F(Short, globalId) F(Text<>, text) F(Int, buyDay)
// The room groups (kind 57).
#define NW_FORM_Groups(F, IF) F(List<wk::GroupEntry>, groups)
// The rooms of a group (kind 58).
#define NW_FORM_GroupRooms(F, IF) F(Short, group) F(List<int32_t>, rooms)
// The rooms' order in their groups.
#define NW_FORM_RoomSorts(F, IF) F(Int, value) F(List<wk::RoomSortList>, entries)
// The families (kind 66).
#define NW_FORM_Families(F, IF) F(List<wk::FamilyEntry>, families)
// The room list (kind 27).
#define NW_FORM_RoomListEx(F, IF) F(Int, result) IF(r.result == 0, List<wk::RoomListExEntry>, rooms)
// The rooms' simple information (kind 28): the result; the mode (99: the
// plain entries, else the extended ones) and the entries.
#define NW_FORM_RoomSimpleInfo(F, IF) \
    F(Int, result) \
    IF(r.result == 0, Int, mode) \
    IF(r.result == 0 && r.mode == 99, List<wk::RoomSimpleEntry>, rooms) \
    IF(r.result == 0 && r.mode != 99, List<wk::RoomSimpleExEntry>, roomsEx)
// A room's full information (kind 30): the result, the record when there is one.
#define NW_FORM_RoomInfo(F, IF) F(Int, result) F(Maybe<Rec<wk::RoomInfo>>, room)
// A room created, or a temporary room's information (kind 35): the result;
// the room when there is one.
#define NW_FORM_CreatedRoom(F, IF) F(Int, result) IF(r.result == 0, Maybe<Rec<wk::CreatedRoom>>, room)
// The two runway banners, the second runway's first: each a flag and, for
// 1, its record.
#define NW_FORM_GiftRunway(F, IF) \
    F(Int, hasRunway2) \
    IF(r.hasRunway2 == 1, Rec<wk::GiftRunway>, runway2) \
    F(Int, hasRunway1) IF(r.hasRunway1 == 1, Rec<wk::GiftRunway>, runway1)

#define NW_FORMS_LOBBY_ROOMS(X) \
    X(ChatLine) \
    X(ClubChat) \
    X(Speaker) \
    X(RoomSpeaker) \
    X(LuckyGift) \
    X(Announcement) \
    X(KtvUserCount) \
    X(GoodsReceived) \
    X(Groups) \
    X(GroupRooms) \
    X(RoomSorts) \
    X(Families) \
    X(RoomListEx) \
    X(RoomSimpleInfo) \
    X(RoomInfo) \
    X(CreatedRoom) \
    X(GiftRunway) \
    X(SystemBroadcast) \
    X(SpeakerReply) \
    X(NewUserTask) \
    X(TaskStep) \
    X(TaskGift) \
    X(SongList) \
    X(GiftTop) \
    X(OfflineMessages) \
    X(Lottery) \
    X(LobbyGameReward) \
    X(Seal) \
    X(OnlineTime) \
    X(AvServers) \
    X(AvConfig) \
    X(VipLevel) \
    X(LevelExp) \
    X(LevelUp) \
    X(Level) \
    X(Pack) \
    X(Ids) \
    X(BuyPack) \
    X(Present)

// The handlers of the area's slots: X(handler id, form).
#define NW_HANDLERS_LOBBY_ROOMS(X) \
    X(OnBuyPack, BuyPack) \
    X(OnBuyPackForOther, Present) \
    X(OnChatMessage, ChatLine) \
    X(OnClubChat, ClubChat) \
    X(OnCreateRoom, CreatedRoom) \
    X(OnDelPack, ResultId) \
    X(OnFamilyInfo, Families) \
    X(OnGetAvServerList, AvServers) \
    X(OnGetGiftTopList, GiftTop) \
    X(OnGetGroupInfo, Groups) \
    X(OnGetNewUserTask, NewUserTask) \
    X(OnGetOffLineMsg, OfflineMessages) \
    X(OnGetOnlineTime, OnlineTime) \
    X(OnGetPack, Pack) \
    X(OnGetRoomInfo, RoomInfo) \
    X(OnGetRoomListEx, RoomListEx) \
    X(OnGetRoomListInGroup, GroupRooms) \
    X(OnGetRoomSimpleInfo, RoomSimpleInfo) \
    X(OnGetRoomSimpleInfoEx, RoomSimpleInfo) \
    X(OnGetRoomSortInGroup, RoomSorts) \
    X(OnGetSongInfoList, SongList) \
    X(OnGetTmpRoomInfo, CreatedRoom) \
    X(OnGetUserSeel, Seal) \
    X(OnGiftRunway, GiftRunway) \
    X(OnGroupNumNotice, Number) \
    X(OnItemNotice, RoomId) \
    X(OnKtvGetUserNum, KtvUserCount) \
    X(OnLevelExp_Listener, OptionalUser) \
    X(OnLevelExp_Net, LevelExp) \
    X(OnLevelUp, LevelUp) \
    X(OnLobbyEvent53, ClubNotice) \
    X(OnLobbyEvent54A_Listener, OptionalUser) \
    X(OnLobbyEvent54A_Net, ClubNotice) \
    X(OnLobbyEvent54B_Listener, OptionalUser) \
    X(OnLobbyEvent54B_Net, ClubNotice) \
    X(OnLobbyEvent54C_Listener, OptionalUser) \
    X(OnLobbyEvent54C_Net, ClubNotice) \
    X(OnLobbyIdxMessage, ChatLine) \
    X(OnLobbyResult95, Result) \
    X(OnLobbyRoomIdxNotice, RoomId) \
    X(OnLuckyGift, LuckyGift) \
    X(OnLuckyGiftNotice, LuckyGift) \
    X(OnMonthChargeGold, Number) \
    X(OnPackReceived, GoodsReceived) \
    X(OnPackTimeout, Ids) \
    X(OnRoomDeleted, RoomInfoNotice) \
    X(OnRoomSpeakerMessage, RoomSpeaker) \
    X(OnSeabedGameResult, LobbyGameReward) \
    X(OnSendSpeakerToAll, SpeakerReply) \
    X(OnSendSpeakerToLobby, SpeakerReply) \
    X(OnSingerLevel, Level) \
    X(OnSpeakerMessage, Speaker) \
    X(OnSystemAnnouncement, Announcement) \
    X(OnSystemBroadcast, SystemBroadcast) \
    X(OnTaskGift, TaskGift) \
    X(OnTaskStep, TaskStep) \
    X(OnUpdateAvConfig, AvConfig) \
    X(OnUsePack, ResultId) \
    X(OnVipLevel_Listener, OptionalUser) \
    X(OnVipLevel_Net, VipLevel) \
    X(OnWealthLevel, Level)

// The reply kinds the area's slots push: X(kind, number, form).
#define NW_KINDS_LOBBY_ROOMS(X) \
    X(kReplyRoomListEx, 27, RoomListEx) \
    X(kReplyRoomSimpleInfo, 28, RoomSimpleInfo) \
    X(kReplyRoomInfo, 30, RoomInfo) \
    X(kReplyCreateRoom, 35, CreatedRoom) \
    X(kReplyBuyPack, 45, BuyPack) \
    X(kReplyBuyPackForOther, 46, Present) \
    X(kReplyGetPack, 47, Pack) \
    X(kReplyDelPack, 48, ResultId) \
    X(kReplyUsePack, 49, ResultId) \
    X(kReplyOnlineTime, 51, OnlineTime) \
    X(kReplyNewUserTask, 54, NewUserTask) \
    X(kReplyTaskStep, 55, TaskStep) \
    X(kReplyTaskGift, 56, TaskGift) \
    X(kReplyGroupInfo, 57, Groups) \
    X(kReplyRoomListInGroup, 58, GroupRooms) \
    X(kReplySystemBroadcast, 59, SystemBroadcast) \
    X(kReplySpeakerToAll, 61, SpeakerReply) \
    X(kReplySpeakerToLobby, 62, SpeakerReply) \
    X(kReplySongInfoList, 63, SongList) \
    X(kReplyAvServerList, 64, AvServers) \
    X(kReplyOffLineMsg, 65, OfflineMessages) \
    X(kReplyFamilyInfo, 66, Families)
