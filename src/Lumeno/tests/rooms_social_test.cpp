// Players, friends, the black list and offline messages through the game
// machine: answers offered to the waiting transactions, gift lines and the
// ranking, friend notices, the friend forms and the answers to my requests.
#include "rooms/RoomFixture.h"

#include "actions/TransCommon.h"

#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Counts the player-information answers it is offered; never finishes.
struct AnswerCounter : CTransStep {
    explicit AnswerCounter(int* count) : count(count) { timeoutMs = 0; }
    void handle(CTransactionEvent* event) override {
        PlayerInfoEvent info;
        if (readPlayerInfoEvent(event, info))
            ++*count;
    }
    int* count;
};

class SocialTest : public RoomFixture {
protected:
    topfakes::Chat* chat() { return static_cast<topfakes::Chat*>(box()->chat.get()); }
    static ::Net::_tNetFriendInfo friendOf(int32_t id, const char* name, int32_t lobby, int32_t room) {
        ::Net::_tNetFriendInfo f;
        f.playerIdx = id;
        f.nickName = name;
        f.lobbyIdx = lobby;
        f.roomIdx = room;
        return f;
    }
};

TEST_F(SocialTest, PlayerAndRoomAnswersReachTheWaitingTransactionsOnce) {
    toLobby();
    int answers = 0;
    CTransactionMgr::instance()->add(new AnswerCounter(&answers));
    (*game)->eventGuiPlayerCardOnRequestInfo(0);
    EXPECT_EQ(only(take(), {"net."}), Trace{});
    (*game)->eventGuiPlayerCardOnRequestInfo(42);
    EXPECT_EQ(only(take(), {"net."}), (Trace{"net.getPlayerInfo 42"}));
    ::Net::_tNetPlayerInfo player;
    player.playerIdx = 42;
    (*game)->eventNetOnGetPlayerInfo(0, "", 42, player);
    EXPECT_EQ(answers, 1);
    (*game)->eventNetOnGetPlayerInfo(7, "no user %s%n", 43, ::Net::_tNetPlayerInfo());
    EXPECT_EQ(answers, 2);
    (*game)->eventNetOnGetRoomInfo(3, "no room %d", 77, ::Net::_tNetRoomInfo());
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(only(take(), {"log error-game", "chat.showPromptInfo"}),
              (Trace{"log error-game  : GetPlayerInfo failed : 43", "chat.showPromptInfo no user %s%n",
                     "log error-game  : GetRoomInfo failed : 77", "chat.showPromptInfo no room %d"}));
}

TEST_F(SocialTest, APlayerUpdateStoresHimAndRefreshesMyPanelsWhenItIsMe) {
    toRoom(501, Net::kHundredSeatRoom);
    ::Net::_tNetPlayerInfo other;
    other.playerIdx = 55;
    other.nickName = "Other";
    (*game)->eventNetUpdatePlayerInfo(other);
    EXPECT_NE(box()->gameInfo->findPlayer(55), nullptr);
    EXPECT_FALSE(has(take(), "gifts.setUserInfo 55"));
    (*game)->eventNetUpdatePlayerInfo(data.me);
    EXPECT_TRUE(has(take(), "gifts.setUserInfo 700001"));
}

TEST_F(SocialTest, TheGiftRankingRows) {
    toLobby();
    shop->CShop::setWebConfig("/shop/pics");
    shop->gifts[100001] = topfakes::Shop::gift("Rose", 10);
    shop->gifts[100001].unitName = "朵";
    shop->gifts[100001].picName = "rose.png";
    shop->props[200001] = topfakes::Shop::prop("Fire", 5);
    shop->props[200001].picName = "fire.png";
    std::vector<::Net::_tNetGiftRankInfo> entries(3);
    entries[0] = {100001, 2, "Anna", 30};
    entries[1] = {200001, 4, "Bo", 50};
    entries[2] = {999, 6, "Cy", 70};
    (*game)->eventNetOnReceiveRankingListGiftInfo(3, 0, "2012-05-31", entries);
    (*game)->eventNetOnReceiveRankingListGiftInfo(1, 0, "2012", {entries[2]});
    EXPECT_EQ(only(take(), {"ranking."}),
              (Trace{"ranking.addGiftEntry 100001 30 2 [/shop/pics/rose.png] Anna 2012年05月",
                     "ranking.addGiftEntry 200001 50 4 [/shop/pics/fire.png] Bo 2012年05月",
                     "ranking.addGiftEntry 999 70 6 [] Cy 2012年05月", "ranking.addGiftEntry 999 70 6 [] Cy "}));
}

TEST_F(SocialTest, FriendNoticesCountForEachFriend) {
    toLobby();
    struct Step {
        ::Net::_tNetFriendInfo item;
        int32_t change;
        int32_t reason;
        const char* notice;  // null: none
    };
    const std::vector<Step> steps = {
        {friendOf(1, "A", 3, 0), 1, 0, "chat.showPromptInfo 您的好友用户A(1) 上线了！"},
        {friendOf(1, "A", 3, 0), 1, 0, nullptr},
        {friendOf(2, "B", 3, 0), 1, 0, "chat.showPromptInfo 您的好友用户B(2) 上线了！"},
        {friendOf(3, "C", 3, 9), 1, 0, nullptr},  // into a room: no online notice
        {friendOf(4, "D", 3, 0), 1, 82, nullptr},
        {friendOf(1, "A", 0, 0), 2, 0, "chat.showPromptInfo 您的好友用户A(1) 下线了！"},
        {friendOf(1, "A", 0, 0), 2, 0, nullptr},  // silences both
        {friendOf(1, "A", 0, 0), 2, 0, "chat.showPromptInfo 您的好友用户A(1) 下线了！"},
        {friendOf(1, "A", 3, 0), 1, 0, "chat.showPromptInfo 您的好友用户A(1) 上线了！"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        chat()->promptFlags.clear();
        chat()->promptUsers.clear();
        (*game)->eventNetUpdateFriendListItem(steps[i].item, steps[i].change, steps[i].reason);
        const Trace shown = only(take(), {"chat.showPromptInfo"});
        EXPECT_EQ(shown, steps[i].notice ? Trace{steps[i].notice} : Trace{}) << "step " << i;
        if (steps[i].notice) {
            EXPECT_EQ(chat()->promptFlags, (std::vector<int>{steps[i].change == 1 ? 5 : 6})) << "step " << i;
            EXPECT_EQ(chat()->promptUsers, (std::vector<int>{steps[i].item.playerIdx})) << "step " << i;
        }
    }
    // The lobby stores the records only.
    EXPECT_EQ(box()->gameInfo->friends.size(), 4u);
    EXPECT_EQ(box()->friendSearch->size(), 0u);
}

TEST_F(SocialTest, FriendFormsRequestsAndOfflineMessages) {
    toLobby();
    for (int answer : {0, 1, 5})
        (*game)->eventGuiAddFriendMsgOnReply(answer, 40);
    (*game)->eventGuiFriendListOnAddFriend(41);
    (*game)->eventGuiFriendListOnDeleteBlack(42);
    (*game)->eventGuiDeleteFriendMsgOnOK(43);
    EXPECT_EQ(only(take(), {"net."}),
              (Trace{"net.replyAddFriend 40 1", "net.replyAddFriend 40 2", "net.replyAddFriend 40 3",
                     "net.addFriend 41 0", "net.deleteBlack 42", "net.deleteFriend 43"}));
    data.players[44].playerIdx = 44;
    data.players[44].nickName = "Pal";
    (*game)->eventGuiFriendListOnClicked6(44);
    EXPECT_TRUE(has(take(), "deleteFriend.show 44 Pal []"));

    // Offline messages are read oldest first; an empty queue does nothing.
    (*game)->eventNetOnGetOffLineMsg({"first", "second"});
    EXPECT_TRUE(has(take(), "chatForm.setOffLineMsgFlag 1"));
    for (int i = 0; i < 3; ++i)
        (*game)->eventGuiOffLineMsgOnClicked1();
    EXPECT_EQ(only(take(), {"offline."}), (Trace{"offline.show first", "offline.show second"}));

    // A request arrives and waits.
    (*game)->eventNetForwardAddFriend(friendOf(45, "Req", 3, 0), "");
    EXPECT_TRUE(has(take(), "chatForm.setNoticeFlag 1"));
    ASSERT_EQ(box()->gameInfo->pendingFriendRequests.size(), 1u);

    // Answers to my requests, by kind; failures show the server's text.
    chat()->promptFlags.clear();
    (*game)->eventNetOnResponseAddFriend(0, "", friendOf(46, "New", 3, 0), 0);
    (*game)->eventNetOnResponseAddFriend(0, "", friendOf(46, "New", 3, 0), 2);
    (*game)->eventNetOnResponseAddFriend(0, "", friendOf(46, "New", 3, 0), 3);
    (*game)->eventNetOnResponseAddFriend(1, "busy %s", friendOf(46, "New", 3, 0), 0);
    (*game)->eventNetOnReplyAddFriend(0, "", friendOf(47, "Old", 3, 0), 2);
    (*game)->eventNetOnDeleteBlack(0, "", 48);
    EXPECT_EQ(only(take(), {"chat.showPromptInfo", "friends.removeBlackRow"}),
              (Trace{"chat.showPromptInfo 您已成功向用户New(46) 发出好友申请！",
                     "chat.showPromptInfo 对方拒绝了您的添加好友请求。", "chat.showPromptInfo busy %s",
                     "chat.showPromptInfo 您拒绝了对方的好友添加请求。", "friends.removeBlackRow 48",
                     "chat.showPromptInfo 删除黑名单成功。"}));
    EXPECT_EQ(chat()->promptFlags, (std::vector<int>{7, 8, 53, 12, 18}));
    EXPECT_EQ(chat()->promptUsers.front(), 46);
}

TEST_F(SocialTest, InARoomAFriendsRecordIsShownAtOnceAndTheListCanBeEmptied) {
    toRoom(501, Net::kHundredSeatRoom);
    (*game)->eventNetAddFriendListItem(friendOf(61, "", 3, 7));
    (*game)->eventNetAddFriendListItem(friendOf(62, "Two", 3, 0));
    Trace t = take();
    EXPECT_EQ(only(t, {"friends."}), (Trace{"friends.row 61", "friends.setFriendCounts 1 1", "friends.row 62",
                                            "friends.setFriendCounts 2 2"}));
    (*game)->eventNetOnDeleteFriend(0, "", 62);
    (*game)->eventNetDeleteFriendListItem(0);
    t = take();
    EXPECT_EQ(only(t, {"friends.setFriendCounts"}),
              (Trace{"friends.setFriendCounts 1 1", "friends.setFriendCounts 0 0"}));
    // Id 0 empties the table with the list: the friends are listed again.
    EXPECT_TRUE(box()->gameInfo->friends.empty());
    (*game)->eventNetAddFriendListItem(friendOf(61, "", 3, 7));
    EXPECT_EQ(box()->gameInfo->friends.count(61), 1u);
    (*game)->eventNetDeleteFriendListItem(61);
    EXPECT_EQ(box()->gameInfo->friends.count(61), 0u);
}

TEST_F(SocialTest, TheBlackListEmptiedByIdZeroBlocksNoOneItHeld) {
    toRoom(501, Net::kHundredSeatRoom);
    for (int32_t id : {48, 49}) {
        Net::_tNetBlackInfo black;
        black.playerIdx = id;
        black.nickName = "B" + std::to_string(id);
        (*game)->eventNetAddBlackListItem(black);
    }
    take();
    (*game)->eventNetDeleteBlackListItem(0);
    EXPECT_EQ(only(take(), {"friends.removeBlackRow"}),
              (Trace{"friends.removeBlackRow 48", "friends.removeBlackRow 49"}));
    EXPECT_TRUE(box()->gameInfo->blackList.empty());
    EXPECT_EQ(box()->gameInfo->findBlack(48), nullptr);
}

}  // namespace
