// The request members of RequestBase, included inside the class body.
// The parameter records are declared in Wirekit/RequestTypes.h.

// ---- authentication, token logins, channel list ----
// id at most 20 characters, password at most 32 (longer input is cut).
int IdPassAuth(const char* id, const char* password);
int IdxPassAuth(int idx, const char* password);
int TouristAuth();
// Needs a stored token.
int GetNewestToken();
// Lobby token login; text at most 32 bytes. Refused once token-logged.
int LoginLobby(const char* text);
int LoginLobbyAuto(const char* text, int value);
// Room token confirmation. Refused once token-logged.
int ConfirmToken();
// Needs the lobby connection; text at most 32 bytes.
int GetChannellist(int value, const char* text);
// Needs the channel-list connection.
int GetLobbyOnlineNum();

// ---- lobby (all need the lobby token login unless marked) ----
int GetUserInfo(const int* ids, int count);  // count at most 1000
int GetUserInfo(int id);
int GetFriendListWithUserInfo();
int GetFriendListWithoutUserInfo();
int GetBlackListWithUserInfo();
int GetBlackListWithoutUserInfo();
int GetClubListWithUserInfo();
int GetClubListWithoutUserInfo();
int AddFriend(int idx);
int AddBlack(int key, int idx);
int DelFriend(int key, int idx);
int DelBlack(int key, int idx);
int GetRoomList(int lobby);
int GetRoomListEx(int lobby, int kind);
int GetRoomInfo(int key, int count, const int* ids);
int GetTmpRoomInfo(int room);
int CreateAvatar(const char* name, struct ResultData_Avatar_Updata* data);  // name under 21 characters
int GetLobbyInfo(int key, int lobby);
int QueryFriendLocation(int key, int idx);
int GetPartInfo(int key, int idx);
int GetRoomList(int lobby, int value);
int ApplyAddFriend(int idx, char flag);
int GetRoomSimpleInfo();
int GetRoomSimpleInfoEx(int kind);
int ChangeAvatar(struct ResultData_Avatar_Updata* data);
int ChangeNickName(int idx, const char* name, int reserved);  // name under 64 characters
// mode 0 buys for oneself (at most 10 items), mode 1 buys items[0] for target.
int BuyPack(struct ResultData_Buy* items, int count, int mode, int target);
int GetPack();
int DelPack(int key, const int* ids, int count);  // lobby connection; count at most 100
int UsePack(int id);                              // lobby connection
int CreateRoom(struct ResultData_CreateRoom* room);
int GetNewUserTask();
int TaskStep(short step);
int TaskGift(short step);
int GetGiftInfo();
int GetSystemBroad();
int GetUserSeel(const int* ids, int count);
int SendSysteInfo(const char* data, int len);  // 0 < len < 2048
int GetGroupInfo();
int GetRoomListInGroup(int group);
int GetSongInfoList();
int GetAvServerList(short kind);
int GetOffLineMsg();
int GetRoomSortInGroup(short group);
int GetUserSpeakerInfo();
int GetUserHideInfo(const int* ids, int count);  // count at most 1000
int GetUserHideInfo(int id);
int ChangeUserHideInfo(char hide);         // no precondition
int ChangeUserDefaultHideInfo(char hide);  // no precondition
int GetGiftTopList();
int GetOnlineTime(int idx);
// Chat and speaker texts are cut at 65523 bytes.
int SendChatToUser(int idx, const char* text, int len);
int ChatToUser(int idx, const char* text);
int SendChatToClub(const char* text, int len);
int ChatToClub(int club, const char* text);
int ChatToLobby(const char* text);
int ChatToAll(const char* text);
int SendSpeakerToAll(const char* text, int len);
int BroadAll(const char* text);
int SendSpeakerToLobby(int lobby, const char* text, int len);
int BroadLobby(int lobby, const char* text);
int ApplyAddClub(int key, int club);
int ApplyExitClub(int key, int club);
int GetApplyListCount(int key, int club, int value);
int GetApplyList(int key, int club, int value1, int value2, int value);
int ApprovelResult(int count, const int* ids, char flag);  // count at most 500
// name, text2 and text3 under 20 characters, text under 50.
int CreateClub(int key, const char* name, const char* text, const char* text2, const char* text3, int value);
int DismissClub(int key, int club);
// No packet is defined for these two: they queue nothing and answer -1.
int ChangeClubInfo();
int ChangeClubAssistant();
int GetClubInfo(int key, int club);
int GetFamilyInfo();
// Sent on the room tunnel, but needs the lobby token login.
int getKtvRoomInfo(int room);

// ---- room (all need the room token confirmation) ----
int EnterRoom(int key, int value, const char* text, short flag);  // text at most 63 characters
int GetRoomAllInfomation(int key);
int LeaveRoom();
int ExitRoomMember();
int RoomWaitMic(int value1, short value2, char value3, const char* text, char value4);  // text at most 127
int RoomCancleWaitMic(int idx);
int RoomWaitMicPK(int value1, int value2, short value3);
int RoomCancleWaitMicPK(int idx);
int RoomUpWaitMic(char tag, int idx, char flag);
int RoomDownWaitMic(char tag, int idx, char flag);
int GetWaitMicList();
int RoomOnvjMic();
int RoomOffvjMic();
int RoomGivOnevjMic(int idx);
int RoomGiveOffvjMic(int idx);
int RoomGiveOffMic(int idx);
int InviteMic(int idx);
int ApplyGetVJmic(int idx, char flag);
int RoomScore(const char* data, int len);  // len from 1 to 256
int SendSongRemnantsTime(short seconds);
int SetOnMicTemainTime(int value1, int value2);
int SingerScores(int value, const short* scores, int count);  // count at most 2000
int UpdateSong(int song);
int RoomKickSomeOne(int idx);
int RoomForbidenSomeOne(int idx, char flag);
int AddDelBlack(int idx, char flag);
int RoomUpdateBlackList(int key, int idx, char flag);
int RoomUpdateMgrList(int idx, char value1, char value2);
int GetRoomApplyList(int key);
int ApplyRoomMember(int key);
int AuditAddApply(int key, int idx, char flag);
int GetRoomMemberList(int key);
int UnchainMember(int key, int idx);
int SetRoomPesideAssistant(int key, int idx);
int SetRoomPeside(int key, int idx);
int SetRoomSubHost(int key, int idx);
int SetRoomMember(int key, int idx);
int GetBlackList(int key);
int GetRoomPanelInfo(int key);
int SetRoomPassword(int key, const char* password, int len);  // at most 32 bytes
int SetRoomSwitch(int key, char flag);
int SetRoomPrivate(int key, char flag);
int SetUserInOutSwitch(int key, char flag);
int SetGetMicSwitch(int key, char flag);
int SetOnMicSwitch(int key, char flag);
int AllowRoomAllChat(int key, char flag);
int ModifyRoomName(int key, const char* name, int len);     // len at most 50
int SetRoomAffiche(int key, const char* text, int len);     // at most 1024 bytes copied
int SetRoomSalutatory(int key, const char* text, int len);  // -2 for len above 65535
int SetRoomLogo(int key, const char* data, int len);        // at most 256 bytes
int KickUserByMac(int idx);
int KickUserByIp(int idx);
int CrownKickoutSomeOne(int idx);
int ForbidUserIp(int idx);
// Chat and notice texts are cut at 65523 bytes.
int RoomPrivateChat(int key, int idx, const char* text);
int RoomPublicChat(const char* text);
int SendChatToRoom(const char* text, int len);
int SendRoomNotice(const char* text, int len);
int SendRoomNotice(const char* text);
int SendPcData(const char* data, int len);  // 0 < len < 1024
int InviteJoinRoom(int idx, int value);     // value not negative
int ReInviteJoinRoom(char flag);
int SendFlower(int reserved, int value1, int value2, int value3);
int SendFreeFlower(int reserved, int value1, int value2, int value3);
int SendFireworks(int value1, int value2);
int GetGiftSend();
int GetGiftRecv();
int ShowRoomIncome();
int ShowRoomGetIncome();
int GetRoomIncome();
int sendGameHandle(int game, const char* info, int len);
int uploss(char rate);
int setDiceNum(int number);
int diceStart();
int diceOpen();

// ---- private microphones (room token confirmation) ----
int OpenPrivateMic(short value);
int ClosePrivateMic();
int ClosedPrivateMic(int idx);
int RequestWatchPrivateMic(int idx);
int ResponseWatchPrivateMic(int value1, int value2);
int InviteWatchPrivateMic(int num, const int* ids);  // num at least 1
int ResponseInviteWatchPrivateMic(int allow, int idx);
int OpenRoomPrivateMicFlag(char flag);
