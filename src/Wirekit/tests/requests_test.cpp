// Every request member against the loopback servers: the command, the value
// in the sequence position and the fields of each frame, compared with bytes
// worked out by hand; the preconditions and argument limits that refuse a
// request at once.
#include "MessagesFixture.h"

namespace wmtest {
namespace {

enum class SeqKind { Fresh, Zero, One, Value33 };
enum class Pre { Lobby, Room, LobbyConnected, None };

struct Row {
    const char* name;
    std::function<int(RequestBase&)> call;
    uint16_t cmd;
    SeqKind seq;
    Bytes fields;
    Pre pre;
};

ResultData_Avatar_Updata avatar() {
    ResultData_Avatar_Updata a{};
    a.flag = 3;
    a.count = 3;
    a.items[0] = 100, a.items[1] = 101, a.items[2] = 102;
    a.groups[0][0] = -1, a.groups[0][1] = 2;  // kind -1 holds two items
    a.groups[1][0] = 4, a.groups[1][1] = 1;
    a.extras[1] = 5;  // only the second item carries an extra
    return a;
}
// u8 N, then per item: u16 item, u16 group kind, u32 extra when not 0.
Bytes avatarItems() { return B().u8(3).u16(100).u16(0xFFFF).u16(101).u16(0xFFFF).u32(5).u16(102).u16(4).v; }
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

ResultData_Buy g_buy[2] = {{300, 7, "hi"}, {301, 30, ""}};
ResultData_CreateRoom g_room = {"Room", 1, "pw", 2, 3, 4};
ResultData_Avatar_Updata g_avatar = avatar();
const int g_ids[] = {5, 6};
const int g_three[] = {1, 2, 3};
const short g_scores[] = {1, 2, 3};

std::vector<Row> lobbyRows() {
    using R = RequestBase;
    const auto S = SeqKind::Fresh, Z = SeqKind::Zero, O = SeqKind::One;
    const auto L = Pre::Lobby;
    return {
        {"GetUserInfo list", [](R& r) { return r.GetUserInfo(g_ids, 2); }, 5, S, B().u32(2).u32(5).u32(6).v, L},
        {"GetUserInfo one", [](R& r) { return r.GetUserInfo(9); }, 5, S, B().u32(1).u32(9).v, L},
        {"GetFriendListWithUserInfo", [](R& r) { return r.GetFriendListWithUserInfo(); }, 16, Z, B().u8(1).v, L},
        {"GetFriendListWithoutUserInfo", [](R& r) { return r.GetFriendListWithoutUserInfo(); }, 16, S, B().u8(0).v,
         L},
        {"GetBlackListWithUserInfo", [](R& r) { return r.GetBlackListWithUserInfo(); }, 17, Z, B().u8(1).v, L},
        {"GetBlackListWithoutUserInfo", [](R& r) { return r.GetBlackListWithoutUserInfo(); }, 17, S, B().u8(0).v,
         L},
        {"GetClubListWithUserInfo", [](R& r) { return r.GetClubListWithUserInfo(); }, 29, Z, B().u8(1).v, L},
        {"GetClubListWithoutUserInfo", [](R& r) { return r.GetClubListWithoutUserInfo(); }, 29, Z, B().u8(0).v, L},
        {"AddFriend", [](R& r) { return r.AddFriend(42); }, 11, S, B().u32(42).v, L},
        {"AddBlack", [](R& r) { return r.AddBlack(7, 43); }, 13, S, B().u32(43).v, L},
        {"DelFriend", [](R& r) { return r.DelFriend(7, 44); }, 14, S, B().u32(44).v, L},
        {"DelBlack", [](R& r) { return r.DelBlack(7, 45); }, 15, S, B().u32(45).v, L},
        {"GetRoomList lobby", [](R& r) { return r.GetRoomList(3); }, 35, S, {}, L},
        {"GetRoomListEx 99", [](R& r) { return r.GetRoomListEx(3, 99); }, 35, S, {}, L},
        {"GetRoomListEx kind", [](R& r) { return r.GetRoomListEx(3, 0x1FF); }, 68, S, B().u32(0xFFFFFFFF).v, L},
        {"GetRoomInfo", [](R& r) { return r.GetRoomInfo(1, 2, g_ids); }, 36, Z, B().u32(2).u32(5).u32(6).v, L},
        {"GetTmpRoomInfo", [](R& r) { return r.GetTmpRoomInfo(77); }, 82, Z, B().u32(77).v, L},
        {"CreateAvatar", [](R& r) { return r.CreateAvatar("Ava", &g_avatar); }, 38, S,
         cat(B().str("Ava").u8(3).v, avatarItems()), L},
        {"GetLobbyInfo", [](R& r) { return r.GetLobbyInfo(7, 11); }, 42, S, B().u32(11).v, L},
        {"QueryFriendLocation", [](R& r) { return r.QueryFriendLocation(7, 12); }, 46, S, B().u32(12).v, L},
        {"GetPartInfo", [](R& r) { return r.GetPartInfo(7, 13); }, 47, S, B().u32(13).v, L},
        {"GetRoomList lobby value", [](R& r) { return r.GetRoomList(3, 5); }, 48, S, B().u32(3).v, L},
        {"ApplyAddFriend", [](R& r) { return r.ApplyAddFriend(14, 1); }, 49, S, B().u32(14).u8(1).v, L},
        {"GetRoomSimpleInfo", [](R& r) { return r.GetRoomSimpleInfo(); }, 52, S, {}, L},
        {"GetRoomSimpleInfoEx 99", [](R& r) { return r.GetRoomSimpleInfoEx(99); }, 52, S, {}, L},
        {"GetRoomSimpleInfoEx kind", [](R& r) { return r.GetRoomSimpleInfoEx(2); }, 69, S, {}, L},
        {"ChangeAvatar", [](R& r) { return r.ChangeAvatar(&g_avatar); }, 57, S, cat(B().u8(3).v, avatarItems()),
         L},
        {"ChangeNickName", [](R& r) { return r.ChangeNickName(15, "Nick", 0); }, 6, S, B().u32(15).str("Nick").v,
         L},
        {"BuyPack self", [](R& r) { return r.BuyPack(g_buy, 2, 0, 900); }, 59, S,
         B().u8(2).u16(300).u8(7).u16(301).u8(30).v, L},
        {"BuyPack present", [](R& r) { return r.BuyPack(g_buy, 2, 1, 900); }, 63, S,
         B().u32(900).u16(300).str("hi").v, L},
        {"GetPack", [](R& r) { return r.GetPack(); }, 60, S, {}, L},
        {"DelPack", [](R& r) { return r.DelPack(7, g_three, 3); }, 62, S, B().u8(3).u32(1).u32(2).u32(3).v,
         Pre::LobbyConnected},
        {"UsePack", [](R& r) { return r.UsePack(55); }, 73, S, B().u32(55).v, Pre::LobbyConnected},
        {"CreateRoom", [](R& r) { return r.CreateRoom(&g_room); }, 65, S,
         B().str("Room").u8(2).u8(3).u8(4).u8(1).str("pw").v, L},
        {"GetNewUserTask", [](R& r) { return r.GetNewUserTask(); }, 78, S, {}, L},
        {"TaskStep", [](R& r) { return r.TaskStep(3); }, 79, S, B().u16(3).v, L},
        {"TaskGift", [](R& r) { return r.TaskGift(4); }, 80, S, B().u16(4).v, L},
        {"GetGiftInfo", [](R& r) { return r.GetGiftInfo(); }, 81, S, {}, L},
        {"GetSystemBroad", [](R& r) { return r.GetSystemBroad(); }, 84, S, {}, L},
        {"GetUserSeel", [](R& r) { return r.GetUserSeel(g_ids, 2); }, 87, S, B().u32(2).u32(5).u32(6).v, L},
        {"SendSysteInfo", [](R& r) { return r.SendSysteInfo("abc", 3); }, 89, O, B().str("abc").v, L},
        {"GetGroupInfo", [](R& r) { return r.GetGroupInfo(); }, 91, O, {}, L},
        {"GetRoomListInGroup", [](R& r) { return r.GetRoomListInGroup(0x12345); }, 92, O, B().u16(0x2345).v, L},
        {"GetSongInfoList", [](R& r) { return r.GetSongInfoList(); }, 93, O, {}, L},
        {"GetAvServerList", [](R& r) { return r.GetAvServerList(2); }, 94, O, B().u16(2).v, L},
        {"GetOffLineMsg", [](R& r) { return r.GetOffLineMsg(); }, 96, O, {}, L},
        {"GetRoomSortInGroup", [](R& r) { return r.GetRoomSortInGroup(6); }, 98, O, B().u16(6).v, L},
        {"GetUserSpeakerInfo", [](R& r) { return r.GetUserSpeakerInfo(); }, 101, O, {}, L},
        {"GetUserHideInfo list", [](R& r) { return r.GetUserHideInfo(g_ids, 2); }, 10015, S,
         B().u32(2).u32(5).u32(6).v, L},
        {"GetUserHideInfo one", [](R& r) { return r.GetUserHideInfo(6); }, 10015, S, B().u32(1).u32(6).v, L},
        {"ChangeUserHideInfo", [](R& r) { return r.ChangeUserHideInfo(1); }, 10016, S, B().u8(1).v, Pre::None},
        {"ChangeUserDefaultHideInfo", [](R& r) { return r.ChangeUserDefaultHideInfo(0); }, 10017, S, B().u8(0).v,
         Pre::None},
        {"GetGiftTopList", [](R& r) { return r.GetGiftTopList(); }, 74, S, {}, L},
        {"GetOnlineTime", [](R& r) { return r.GetOnlineTime(16); }, 75, S, B().u32(16).v, L},
        {"SendChatToUser", [](R& r) { return r.SendChatToUser(17, "hello", 5); }, 7, Z, B().u32(17).str("hello").v,
         L},
        {"ChatToUser", [](R& r) { return r.ChatToUser(17, "hey"); }, 7, Z, B().u32(17).str("hey").v, L},
        {"SendChatToClub", [](R& r) { return r.SendChatToClub("club", 4); }, 8, Z, B().str("club").v, L},
        {"ChatToClub sends no club", [](R& r) { return r.ChatToClub(99, "c2"); }, 8, Z, B().str("c2").v, L},
        {"ChatToLobby", [](R& r) { return r.ChatToLobby("lob"); }, 9, Z, B().str("lob").v, L},
        {"ChatToAll", [](R& r) { return r.ChatToAll("all"); }, 10, Z, B().str("all").v, L},
        {"SendSpeakerToAll", [](R& r) { return r.SendSpeakerToAll("big", 3); }, 39, S, B().str("big").v, L},
        {"BroadAll", [](R& r) { return r.BroadAll("big2"); }, 39, S, B().str("big2").v, L},
        {"SendSpeakerToLobby", [](R& r) { return r.SendSpeakerToLobby(11, "small", 5); }, 40, S,
         B().u32(11).str("small").v, L},
        {"BroadLobby", [](R& r) { return r.BroadLobby(11, "s2"); }, 40, S, B().u32(11).str("s2").v, L},
        {"ApplyAddClub", [](R& r) { return r.ApplyAddClub(7, 21); }, 22, S, B().u32(21).v, L},
        {"ApplyExitClub", [](R& r) { return r.ApplyExitClub(7, 21); }, 23, S, {}, L},
        {"GetApplyListCount", [](R& r) { return r.GetApplyListCount(7, 21, 3); }, 24, S, B().u32(21).v, L},
        {"GetApplyList", [](R& r) { return r.GetApplyList(7, 21, 1, 2, 3); }, 25, S, B().u32(21).u32(1).u32(2).v,
         L},
        {"ApprovelResult accept", [](R& r) { return r.ApprovelResult(2, g_ids, 1); }, 26, Z,
         B().u32(2).u32(5).u32(6).v, L},
        {"ApprovelResult refuse", [](R& r) { return r.ApprovelResult(1, g_ids, 0); }, 28, Z, B().u32(1).u32(5).v,
         L},
        {"CreateClub", [](R& r) { return r.CreateClub(7, "Club", "About", "t2", "t3", 1); }, 18, S,
         B().str("Club").str("About").str("t2").str("t3").v, L},
        {"DismissClub", [](R& r) { return r.DismissClub(7, 21); }, 19, S, {}, L},
        {"GetClubInfo", [](R& r) { return r.GetClubInfo(7, 21); }, 30, S, B().u32(21).v, L},
        {"GetFamilyInfo", [](R& r) { return r.GetFamilyInfo(); }, 104, Z, {}, L},
        {"LobbyKeepAlive", [](R& r) { return r.LobbyKeepAlive(); }, 4, Z, {}, L},
    };
}

std::vector<Row> roomRows() {
    using R = RequestBase;
    const auto S = SeqKind::Fresh, Z = SeqKind::Zero, O = SeqKind::One;
    const auto P = Pre::Room;
    return {
        {"EnterRoom", [](R& r) { return r.EnterRoom(7, 100, "pw", 3); }, 1002, S, B().u32(100).str("pw").u16(3).v,
         P},
        {"GetRoomAllInfomation", [](R& r) { return r.GetRoomAllInfomation(7); }, 1007, S, {}, P},
        {"LeaveRoom", [](R& r) { return r.LeaveRoom(); }, 1003, S, {}, P},
        {"ExitRoomMember", [](R& r) { return r.ExitRoomMember(); }, 1091, S, {}, P},
        {"RoomWaitMic", [](R& r) { return r.RoomWaitMic(1, 2, 3, "song", 4); }, 1008, S,
         B().u32(1).u16(2).u8(3).str("song").u8(4).v, P},
        {"RoomCancleWaitMic", [](R& r) { return r.RoomCancleWaitMic(5); }, 1009, S, B().u32(5).v, P},
        {"RoomWaitMicPK", [](R& r) { return r.RoomWaitMicPK(1, 2, 3); }, 1012, S, B().u32(1).u32(2).u16(3).v, P},
        {"RoomCancleWaitMicPK", [](R& r) { return r.RoomCancleWaitMicPK(6); }, 1013, S, B().u32(6).v, P},
        {"RoomUpWaitMic", [](R& r) { return r.RoomUpWaitMic(1, 7, 1); }, 1016, S, B().u8(1).u32(7).u8(1).v, P},
        {"RoomDownWaitMic", [](R& r) { return r.RoomDownWaitMic(0, 8, 1); }, 1018, S, B().u8(0).u32(8).u8(1).v, P},
        {"GetWaitMicList", [](R& r) { return r.GetWaitMicList(); }, 1136, S, {}, P},
        {"RoomOnvjMic", [](R& r) { return r.RoomOnvjMic(); }, 1038, O, {}, P},
        {"RoomOffvjMic", [](R& r) { return r.RoomOffvjMic(); }, 1040, O, {}, P},
        {"RoomGivOnevjMic", [](R& r) { return r.RoomGivOnevjMic(9); }, 1043, O, B().u32(9).v, P},
        {"RoomGiveOffvjMic", [](R& r) { return r.RoomGiveOffvjMic(9); }, 1044, O, B().u32(9).v, P},
        {"RoomGiveOffMic", [](R& r) { return r.RoomGiveOffMic(9); }, 1045, O, B().u32(9).v, P},
        {"InviteMic", [](R& r) { return r.InviteMic(9); }, 1045, O, B().u32(9).v, P},
        {"ApplyGetVJmic", [](R& r) { return r.ApplyGetVJmic(9, 1); }, 1096, O, B().u32(9).u8(1).v, P},
        {"RoomScore", [](R& r) { return r.RoomScore("abcd", 4); }, 1025, O, B().str("abcd").v, P},
        {"SendSongRemnantsTime", [](R& r) { return r.SendSongRemnantsTime(30); }, 1135, O, B().u16(30).v, P},
        {"SetOnMicTemainTime", [](R& r) { return r.SetOnMicTemainTime(9, 60); }, 1130, O, B().u32(9).u32(60).v, P},
        {"SingerScores", [](R& r) { return r.SingerScores(5, g_scores, 3); }, 1154, S,
         B().u32(5).u16(3).u16(1).u16(2).u16(3).v, P},
        {"UpdateSong", [](R& r) { return r.UpdateSong(88); }, 1155, S, B().u32(88).v, P},
        {"RoomKickSomeOne", [](R& r) { return r.RoomKickSomeOne(9); }, 1027, O, B().u32(9).v, P},
        {"RoomForbidenSomeOne", [](R& r) { return r.RoomForbidenSomeOne(9, 1); }, 1029, O, B().u32(9).u8(1).v, P},
        {"AddDelBlack", [](R& r) { return r.AddDelBlack(9, 1); }, 1031, S, B().u32(9).u8(1).v, P},
        {"RoomUpdateBlackList", [](R& r) { return r.RoomUpdateBlackList(7, 9, 0); }, 1031, S, B().u32(9).u8(0).v,
         P},
        {"RoomUpdateMgrList", [](R& r) { return r.RoomUpdateMgrList(9, 1, 2); }, 1033, S, B().u32(9).u8(1).u8(2).v,
         P},
        {"GetRoomApplyList", [](R& r) { return r.GetRoomApplyList(7); }, 1085, S, {}, P},
        {"ApplyRoomMember", [](R& r) { return r.ApplyRoomMember(7); }, 1055, S, {}, P},
        {"AuditAddApply", [](R& r) { return r.AuditAddApply(7, 9, -1); }, 1056, S, B().u32(9).u32(0xFFFFFFFF).v,
         P},
        {"GetRoomMemberList", [](R& r) { return r.GetRoomMemberList(7); }, 1087, S, {}, P},
        {"UnchainMember", [](R& r) { return r.UnchainMember(7, 9); }, 1059, S, B().u32(9).v, P},
        {"SetRoomPesideAssistant", [](R& r) { return r.SetRoomPesideAssistant(7, 9); }, 1061, S, B().u32(9).v, P},
        {"SetRoomPeside", [](R& r) { return r.SetRoomPeside(7, 9); }, 1063, S, B().u32(9).v, P},
        {"SetRoomSubHost", [](R& r) { return r.SetRoomSubHost(7, 9); }, 1065, S, B().u32(9).v, P},
        {"SetRoomMember", [](R& r) { return r.SetRoomMember(7, 9); }, 1093, S, B().u32(9).v, P},
        {"GetBlackList", [](R& r) { return r.GetBlackList(7); }, 1086, S, {}, P},
        {"GetRoomPanelInfo", [](R& r) { return r.GetRoomPanelInfo(7); }, 1092, S, {}, P},
        {"SetRoomPassword", [](R& r) { return r.SetRoomPassword(7, "secret", 6); }, 1067, S, B().str("secret").v,
         P},
        {"SetRoomSwitch word", [](R& r) { return r.SetRoomSwitch(7, -2); }, 1069, S, B().u32(0xFFFFFFFE).v, P},
        {"SetRoomPrivate", [](R& r) { return r.SetRoomPrivate(7, 1); }, 1071, S, B().u32(1).v, P},
        {"SetUserInOutSwitch", [](R& r) { return r.SetUserInOutSwitch(7, 1); }, 1073, S, B().u32(1).v, P},
        {"SetGetMicSwitch byte", [](R& r) { return r.SetGetMicSwitch(7, 1); }, 1075, S, B().u8(1).v, P},
        {"SetOnMicSwitch", [](R& r) { return r.SetOnMicSwitch(7, 1); }, 1126, S, B().u8(1).v, P},
        {"AllowRoomAllChat", [](R& r) { return r.AllowRoomAllChat(7, 1); }, 1079, S, B().u32(1).v, P},
        {"ModifyRoomName", [](R& r) { return r.ModifyRoomName(7, "New", 3); }, 1077, S, B().str("New").v, P},
        {"SetRoomAffiche", [](R& r) { return r.SetRoomAffiche(7, "notice", 6); }, 1047, S, B().str("notice").v, P},
        {"SetRoomSalutatory to the zero", [](R& r) { return r.SetRoomSalutatory(7, "hi\0rest", 7); }, 1081, S,
         B().str("hi").v, P},
        {"SetRoomLogo", [](R& r) { return r.SetRoomLogo(7, "logo", 4); }, 1083, S, B().str("logo").v, P},
        {"KickUserByMac", [](R& r) { return r.KickUserByMac(9); }, 1129, O, B().u32(9).v, P},
        {"KickUserByIp", [](R& r) { return r.KickUserByIp(9); }, 1128, O, B().u32(9).v, P},
        {"CrownKickoutSomeOne", [](R& r) { return r.CrownKickoutSomeOne(9); }, 1152, Z, B().u32(9).v, P},
        {"ForbidUserIp", [](R& r) { return r.ForbidUserIp(9); }, 1153, Z, B().u32(9).v, P},
        {"RoomPrivateChat", [](R& r) { return r.RoomPrivateChat(7, 9, "psst"); }, 1036, O,
         B().u32(9).str("psst").v, P},
        {"RoomPublicChat", [](R& r) { return r.RoomPublicChat("pub"); }, 1037, O, B().str("pub").v, P},
        {"SendChatToRoom", [](R& r) { return r.SendChatToRoom("pub2", 4); }, 1037, O, B().str("pub2").v, P},
        {"SendRoomNotice counted", [](R& r) { return r.SendRoomNotice("note", 4); }, 1051, O, B().str("note").v,
         P},
        {"SendRoomNotice text", [](R& r) { return r.SendRoomNotice("n2"); }, 1051, O, B().str("n2").v, P},
        {"SendPcData", [](R& r) { return r.SendPcData("pc", 2); }, 1118, O, B().str("pc").v, P},
        {"InviteJoinRoom value in seq", [](R& r) { return r.InviteJoinRoom(9, 33); }, 1120, SeqKind::Value33,
         B().u32(9).v, P},
        {"ReInviteJoinRoom", [](R& r) { return r.ReInviteJoinRoom(1); }, 1122, Z, B().u8(1).v, P},
        {"SendFlower", [](R& r) { return r.SendFlower(0, 1, 2, 3); }, 1049, S, B().u32(1).u32(2).u32(3).v, P},
        {"SendFreeFlower", [](R& r) { return r.SendFreeFlower(0, 1, 2, 3); }, 1173, S, B().u32(1).u32(2).u32(3).v,
         P},
        {"SendFireworks", [](R& r) { return r.SendFireworks(4, 5); }, 1104, S, B().u32(4).u32(5).v, P},
        {"GetGiftSend", [](R& r) { return r.GetGiftSend(); }, 1124, O, {}, P},
        {"GetGiftRecv", [](R& r) { return r.GetGiftRecv(); }, 1125, O, {}, P},
        {"ShowRoomIncome", [](R& r) { return r.ShowRoomIncome(); }, 1110, S, {}, P},
        {"ShowRoomGetIncome", [](R& r) { return r.ShowRoomGetIncome(); }, 1111, S, {}, P},
        {"GetRoomIncome", [](R& r) { return r.GetRoomIncome(); }, 1112, S, {}, P},
        {"sendGameHandle", [](R& r) { return r.sendGameHandle(3, "info", 4); }, 1162, S, B().u32(3).str("info").v,
         P},
        {"uploss", [](R& r) { return r.uploss(5); }, 1166, S, B().u8(5).v, P},
        {"setDiceNum", [](R& r) { return r.setDiceNum(3); }, 1168, S, B().u32(3).v, P},
        {"diceStart", [](R& r) { return r.diceStart(); }, 1169, S, {}, P},
        {"diceOpen", [](R& r) { return r.diceOpen(); }, 1172, S, {}, P},
        {"OpenPrivateMic", [](R& r) { return r.OpenPrivateMic(2); }, 1137, Z, B().u16(2).v, P},
        {"ClosePrivateMic", [](R& r) { return r.ClosePrivateMic(); }, 1139, Z, {}, P},
        {"ClosedPrivateMic", [](R& r) { return r.ClosedPrivateMic(9); }, 1141, Z, B().u32(9).v, P},
        {"RequestWatchPrivateMic", [](R& r) { return r.RequestWatchPrivateMic(9); }, 1143, Z, B().u32(9).v, P},
        {"ResponseWatchPrivateMic", [](R& r) { return r.ResponseWatchPrivateMic(1, 9); }, 1145, Z,
         B().u32(1).u32(9).v, P},
        {"InviteWatchPrivateMic", [](R& r) { return r.InviteWatchPrivateMic(2, g_ids); }, 1146, Z,
         B().u32(2).u32(5).u32(6).v, P},
        {"ResponseInviteWatchPrivateMic", [](R& r) { return r.ResponseInviteWatchPrivateMic(1, 9); }, 1148, Z,
         B().u32(1).u32(9).v, P},
        {"OpenRoomPrivateMicFlag", [](R& r) { return r.OpenRoomPrivateMicFlag(1); }, 1150, Z, B().u8(1).v, P},
        {"getKtvRoomInfo goes to the room", [](R& r) { return r.getKtvRoomInfo(55); }, 1175, S, B().u32(55).v,
         Pre::Lobby},
        {"RoomKeepAlive", [](R& r) { return r.RoomKeepAlive(); }, 1004, S, {}, P},
    };
}

class Requests : public Client {
protected:
    // Sends each row and checks the frame the server got, in order.
    void expectFrames(loop::Server& s, const std::vector<Row>& rows) {
        uint32_t lastSeq = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            size_t n = s.received().size();
            ASSERT_EQ(row.call(rb()), 0);
            ASSERT_TRUE(s.waitReceived(n + 1, wiretest::kEventWaitMs));
            loop::Message m = s.received()[n];
            EXPECT_TRUE(m.ok);
            EXPECT_EQ(m.type, 'T') << "short requests go out enciphered";
            EXPECT_EQ(m.command, row.cmd);
            EXPECT_EQ(hex(m.fields), hex(row.fields));
            switch (row.seq) {
                case SeqKind::Fresh:
                    EXPECT_GT(m.seq, lastSeq) << "a fresh sequence number";
                    EXPECT_GE(m.seq, 2u);
                    lastSeq = m.seq;
                    break;
                case SeqKind::Zero: EXPECT_EQ(m.seq, 0u); break;
                case SeqKind::One: EXPECT_EQ(m.seq, 1u); break;
                case SeqKind::Value33: EXPECT_EQ(m.seq, 33u); break;
            }
        }
    }
};

TEST_F(Requests, LobbyFramesCarryTheirFields) {
    authenticate();
    loop::Server& lobby = loginLobby(account.token);
    ASSERT_TRUE(rb().IsTokenLoginLobby());
    expectFrames(lobby, lobbyRows());
}

TEST_F(Requests, RoomFramesCarryTheirFields) {
    authenticate();
    loginLobby(account.token);
    loop::Server& r = confirmRoom();
    expectFrames(r, roomRows());
}

TEST_F(Requests, AuthenticationAndTokenFrames) {
    loop::Scenario as;
    loop::addAuth(as, account);
    loop::Server& auth = server(loop::Role::Auth, std::move(as));
    ASSERT_EQ(rb().ConnectAuth("127.0.0.1", short(auth.port()), 5), 0);
    ASSERT_TRUE(rec.waitFor("connect auth"));

    ASSERT_EQ(rb().IdPassAuth("abcdefghijklmnopqrstuvwxy", std::string(33, 'p').c_str()), 0);
    ASSERT_EQ(rb().IdxPassAuth(700001, "secret"), 0);
    ASSERT_EQ(rb().TouristAuth(), 0);
    ASSERT_TRUE(rec.waitFor("OnAuth 0 1000 'token-0001'"));
    ASSERT_EQ(rb().GetNewestToken(), 0);
    // The lobby login below sends the token the client holds: the newest one
    // only once its reply has been read, not merely once the server has the request.
    ASSERT_TRUE(rec.waitFor("OnGetNewestToken 0 1000"));
    ASSERT_TRUE(auth.waitReceived(4, wiretest::kEventWaitMs));
    auto a = auth.received();
    struct Expect {
        uint16_t cmd;
        Bytes fields;
    } expected[] = {
        {1, B().str("abcdefghijklmnopqrst").str(std::string(32, 'p')).v},  // id cut at 20, password at 32
        {2, B().u32(700001).str("secret").v},
        {9, {}},
        {8, B().str("token-0001").v},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hex(Bytes(a[i].frame.begin() + 2, a[i].frame.begin() + 4)), "0000") << "reserved field";
        EXPECT_EQ(a[i].command, expected[i].cmd);
        EXPECT_EQ(hex(a[i].fields), hex(expected[i].fields));
        EXPECT_GE(a[i].seq, 2u);
    }

    // A lobby that refuses the token, so that both login forms can be sent.
    loop::Server& lobby = loginLobby("another-token");
    ASSERT_EQ(rb().LoginLobbyAuto("mac", 1234), 0);
    ASSERT_EQ(rb().GetChannellist(3, std::string(40, 'm').c_str()), 0);
    ASSERT_TRUE(lobby.waitReceived(3, wiretest::kEventWaitMs));
    auto l = lobby.received();
    const std::string token = account.newestToken;
    EXPECT_EQ(hex(l[0].fields),
              hex(B().str(token).str("1.000000").str("00-11-22-33-44-55").u16(0).u32(0).u32(0).v));
    EXPECT_EQ(hex(l[1].fields), hex(B().str(token).str("1.000000").str("mac").u16(1).u32(1234).u32(0).v));
    EXPECT_EQ(hex(l[2].fields), hex(B().str(token).u32(3).str(std::string(32, 'm')).v)) << "text cut at 32";
    for (auto& m : l)
        EXPECT_EQ(m.type, 0) << "plain frames";
    EXPECT_EQ(l[0].command, 1);
    EXPECT_EQ(l[2].command, 37);

    loop::Scenario rs;
    loop::Server& r = server(loop::Role::Room, std::move(rs));
    ASSERT_EQ(rb().ConnectRoom("127.0.0.1", short(r.port()), 99, 5), 0);
    ASSERT_TRUE(rec.waitFor("connect room"));
    ASSERT_EQ(rb().ConfirmToken(), 0);
    ASSERT_TRUE(r.waitReceived(1, wiretest::kEventWaitMs));
    EXPECT_EQ(r.received()[0].command, 1001);
    EXPECT_EQ(r.received()[0].type, 0);
    EXPECT_EQ(hex(r.received()[0].fields), hex(B().str(token).str("1.000000").v));
}

TEST_F(Requests, ChatTextsOfAFullStreamGoOutCompressed) {
    authenticate();
    loop::Server& lobby = loginLobby(account.token);
    loop::Server& room = confirmRoom();
    // 11 bytes of header and fields plus the text: 244 bytes make a 255-byte stream.
    const std::string t244(244, 'a'), t245(245, 'b');
    ASSERT_EQ(rb().ChatToLobby(t244.c_str()), 0);
    ASSERT_EQ(rb().ChatToLobby(t245.c_str()), 0);
    ASSERT_EQ(rb().RoomPublicChat(t244.c_str()), 0);
    ASSERT_EQ(rb().RoomPublicChat(t245.c_str()), 0);
    ASSERT_TRUE(lobby.waitReceived(3, wiretest::kEventWaitMs));
    ASSERT_TRUE(room.waitReceived(3, wiretest::kEventWaitMs));
    auto l = lobby.received(), r = room.received();
    EXPECT_EQ(l[1].type, 'T');
    EXPECT_EQ(l[2].type, 'C');
    EXPECT_EQ(hex(l[2].fields), hex(B().str(t245).v));
    EXPECT_EQ(r[1].type, 'T');
    EXPECT_EQ(r[2].type, 'C');
    EXPECT_EQ(hex(r[2].fields), hex(B().str(t245).v));
}

TEST_F(Requests, PreconditionsRefuseAtOnce) {
    // Nothing is connected or logged in: every lobby and room request is refused,
    // except the two hidden-state changes, which have no precondition.
    for (const Row& row : lobbyRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(rb()), row.pre == Pre::None ? 0 : -1);
    }
    for (const Row& row : roomRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(rb()), -1);
    }
    EXPECT_EQ(rb().GetChannellist(1, "m"), -1) << "no lobby connection";
    EXPECT_EQ(rb().GetLobbyOnlineNum(), -1) << "no channel-list connection";
}

TEST_F(Requests, ArgumentLimitsRefuseAtOnce) {
    authenticate();
    loginLobby(account.token);
    confirmRoom();
    std::vector<int> ids(2001, 1);
    std::vector<short> scores(2001, 1);
    ResultData_Buy buy[11] = {};
    const std::string n21(21, 'n'), n20(20, 'n'), n50(50, 't'), n64(64, 'k');
    struct Case {
        const char* name;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"GetUserInfo 1001 ids", [&] { return rb().GetUserInfo(ids.data(), 1001); }, -1},
        {"GetUserHideInfo 1001 ids", [&] { return rb().GetUserHideInfo(ids.data(), 1001); }, -1},
        {"ApprovelResult 501 ids", [&] { return rb().ApprovelResult(501, ids.data(), 1); }, -1},
        {"ApprovelResult 500 ids", [&] { return rb().ApprovelResult(500, ids.data(), 1); }, 0},
        {"DelPack 101 ids", [&] { return rb().DelPack(1, ids.data(), 101); }, -1},
        {"BuyPack 11 items", [&] { return rb().BuyPack(buy, 11, 0, 0); }, -1},
        {"BuyPack mode 2", [&] { return rb().BuyPack(buy, 1, 2, 0); }, -1},
        {"CreateAvatar 21 characters", [&] { return rb().CreateAvatar(n21.c_str(), &g_avatar); }, -1},
        {"CreateAvatar 20 characters", [&] { return rb().CreateAvatar(n20.c_str(), &g_avatar); }, 0},
        {"CreateClub name of 20", [&] { return rb().CreateClub(1, n20.c_str(), "", "", "", 0); }, -1},
        {"CreateClub text of 50", [&] { return rb().CreateClub(1, "c", n50.c_str(), "", "", 0); }, -1},
        {"ChangeNickName 64 characters", [&] { return rb().ChangeNickName(1, n64.c_str(), 0); }, -1},
        {"SendSysteInfo empty", [&] { return rb().SendSysteInfo("x", 0); }, -1},
        {"SendSysteInfo 2048", [&] { return rb().SendSysteInfo(n64.c_str(), 2048); }, -1},
        {"ChangeClubInfo has no packet", [&] { return rb().ChangeClubInfo(); }, -1},
        {"ChangeClubAssistant has no packet", [&] { return rb().ChangeClubAssistant(); }, -1},
        {"LoginLobby when logged", [&] { return rb().LoginLobby("m"); }, -1},
        {"ConfirmToken when confirmed", [&] { return rb().ConfirmToken(); }, -1},
        {"SingerScores 2001", [&] { return rb().SingerScores(1, scores.data(), 2001); }, -1},
        {"InviteWatchPrivateMic none", [&] { return rb().InviteWatchPrivateMic(0, ids.data()); }, -1},
        {"SendPcData 1024", [&] { return rb().SendPcData(n64.c_str(), 1024); }, -1},
        {"SendPcData empty", [&] { return rb().SendPcData("x", 0); }, -1},
        {"InviteJoinRoom negative", [&] { return rb().InviteJoinRoom(1, -1); }, -1},
        {"RoomScore 257", [&] { return rb().RoomScore(n64.c_str(), 257); }, -1},
        {"SetRoomSalutatory above 65535", [&] { return rb().SetRoomSalutatory(1, "x", 65536); }, -2},
        {"ConnectRoom kind 3", [&] { return rb().ConnectRoom("127.0.0.1", 1, 3, 5); }, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
}

}  // namespace
}  // namespace wmtest
