// The main program's store of what the client knows about the user and the
// room beyond the network plug-in's cache: room records with their pictures,
// the social, bag, player and private-microphone tables, the level tables and
// catalogues of the configuration folder, the room's A/V settings, the loss
// counter of the singer's stream, and the conversions into the GUI's rows.
// Main thread only; no lock.
#pragma once

#include "store/GuiRows.h"
#include "store/Player.h"
#include "common/Singleton.h"

#include "Netweave/INet.h"

#include <list>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

class CPermissionManagerEx;

// A/V settings of one stream.
struct AvConfig {
    int32_t vt, vw, vh, vf, vr, vb;
    int32_t at, as, ac, abs, ar, ab, abt;

    static AvConfig defaults();
    bool operator==(const AvConfig& o) const;
    bool operator!=(const AvConfig& o) const { return !(*this == o); }
};

class CGameInfo : public Bs::Singleton<CGameInfo> {
public:
    // One entry of the bag, under its goods id.
    struct BagItem {
        int32_t entryId = 0;
        int32_t goodsId = 0;
        std::string expiry;  // YYYY-MM-DD
        int32_t count = 0;
        int32_t expired = 0;
        int32_t used = 0;
        int32_t extra = 0;
    };
    struct RankingEntry {
        char name[260] = {};
        int32_t value = 0;
    };
    struct FreeGiftStep {
        int32_t level = 0;
        int32_t inc = 0;
        int32_t max = 0;
    };
    // An address item of collectIpAddresses: an int and a dotted IPv4 text.
    struct AddressItem {
        int32_t value = 0;
        std::string address;
    };

    static constexpr int32_t kGoodsVipTimed = 1221;
    static constexpr int32_t kGoodsVipLifetime = 1222;

    // Loads the level tables, the trusted links and the free-gift steps from
    // `configFolder` (the media folder's configuration folder, narrow text);
    // a missing or broken file leaves its table empty.
    CGameInfo(CPermissionManagerEx* permissions, const std::string& configFolder);
    ~CGameInfo() override;

    void resetForLobby();

    // Room records: copied from the plug-in, picture from roomPictures.
    Net::_tNetRoomInfo& getMyRoomInfo();
    Net::_tNetRoomInfo& getRoomInfo(int roomId);
    void getRoomList(std::vector<Net::_tNetRoomInfo>& rooms);

    bool hasRoomUserWithRight45();
    bool hasRoomUserWithRight46();
    void setRankingEntry(const std::string& key, const std::string& name, int value);
    static void collectIpAddresses(const std::vector<AddressItem>& addresses, std::vector<int32_t>& out);
    // The next running number of broadcast lines: 0 after 2147483646.
    int nextBroadcastSeq();

    // Friends, requests, black list, families.
    Net::_tNetFriendInfo* findFriend(int userId);
    Net::_tNetBlackInfo* findBlack(int userId);
    bool popQueuedFriendRecord(Net::_tNetFriendInfo& out);
    const Net::_tNetFamilyInfo& getFamilyInfo(int familyId) const;
    void removeFamily(int familyId);

    // Bag.
    void addBagItems(const std::vector<Net::_tNetBagInfo>& items);
    void updateBagItems(const std::vector<Net::_tNetBagInfo>& items);
    bool deleteBagItem(int entryId);
    void deleteBagItems(const std::vector<int32_t>& entryIds);
    bool markBagItemUsed(int entryId);
    void addBoughtGoods(const std::vector<Net::_tNetBuyGoodsInfo>& records);
    void getUnusedVipItems(std::vector<int32_t>& entryIds) const;
    bool getVipText(std::string& text) const;

    // Players.
    void updatePlayer(const Net::_tNetPlayerInfo& record);
    void updateRoomUserPlayer(const Net::_tNetRoomUserInfo& item);
    void updateRoomManagerPlayer(const Net::_tNetRoomUserInfo& item);
    Net::_tNetPlayerInfo* findPlayer(int userId);
    void clearPlayers();
    int getPlayerRoomRole(int roomId, const Net::_tNetPlayerInfo& record) const;
    bool isInRoomSet(int userId) const;

    // Private microphones.
    void addPrivateVjMic(const Net::_tNetPrivateMicInfo& entry);
    void updatePrivateVjMic(const Net::_tNetPrivateMicInfo& entry);
    void removePrivateVjMic(int userId);
    Net::_tNetPrivateMicInfo* findPrivateVjMic(int userId);
    bool hasPrivateVjMic(int userId) const;
    void removeLookonPrivateMic(int userId);
    bool isLookingOnPrivateMic(int userId) const;
    void addLookonPrivateMic(int userId);
    void clearPrivateVjMics();
    void clearLookonPrivateMics();

    // Level tables and catalogues.
    void loadLevelTables();
    void loadTrustedLinks();
    void loadFreeGiftSteps();
    void getWealthLevel(GuiLevelInfo& block, int level) const;
    void getSingerLevel(GuiLevelInfo& block, int level) const;
    void getVipImage(int vipGradeCode, std::string& image) const;
    static int vipIndex(int vipGradeCode);
    bool isTrustedHyperlink(const std::string& link) const;
    void addTickIncrement();

    // A/V configuration and loss counter.
    int ChangeAvCfgFromNetChar(const std::string& text);
    void trackAvSequence(int sequence);

    // GUI rows.
    void makeGuiFriendItem(const Net::_tNetFriendInfo& src, GuiFriendItem& row) const;
    void makeGuiBlackItem(const Net::_tNetBlackInfo& src, GuiBlackItem& row) const;
    void makeGuiMicOrderItem(const Net::_tNetRoomPanelMicOrderInfo& src, GuiMicOrderItem& row) const;
    void makeGuiRoomPlayerItem(const Net::_tNetRoomUserInfo& src, GuiRoomPlayerItem& row) const;
    void makeGuiRoomManagerItem(const Net::_tNetRoomUserInfo& src, GuiRoomPlayerItem& row) const;
    void makeGuiPlayerLine(const Net::_tNetPlayerInfo& src, GuiRoomPlayerItem& row) const;
    void makeGuiFamilyItem(const Net::_tNetFamilyInfo& src, GuiFamilyItem& row) const;
    void getLevelUpgradeTip(const Net::_tNetPlayerInfo& src, GuiUserInfo& info) const;

    // A stamp shown on a user of the room (the shop's stamp record).
    struct UserStamp {
        int32_t stampId = 0;
        std::string name;
        std::string picture;
        int32_t values[4] = {};
    };

    std::map<int, std::string> roomPictures;
    // The picture downloads under way, by kind and target file: the rooms or
    // families each was started for.
    std::map<std::pair<int, std::string>, std::set<int32_t>> pictureDownloads;
    Net::_tNetRoomInfo currentRoom;
    // I stand in the singing-microphone queue of my room.
    bool inMicOrder = false;
    // The stamps shown on users of the current room, by user id.
    std::map<int32_t, UserStamp> userStamps;
    Net::_tNetRoomPanelMicOrderInfo singerMicOrder;
    bool hasSinger = false;
    // The next mic-time extension may be asked for (the menus' extension
    // items clear it, the singing state's extension answer sets it).
    bool micTimeExtensionAllowed = true;
    std::list<Net::_tNetFriendInfo> pendingFriendRequests;
    std::map<int, Net::_tNetFriendInfo> friends;
    // The online and offline notices shown in a row, by friend.
    struct FriendNotices {
        int32_t online = 0;
        int32_t offline = 0;
    };
    std::map<int32_t, FriendNotices> friendNotices;
    std::map<int, Net::_tNetBlackInfo> blackList;
    std::map<int, BagItem> bag;
    std::map<int, CPlayer*> players;
    std::map<int, GuiRoomPlayerItem> roomPlayerRows;
    std::map<int, GuiLevelInfo> wealthLevels;
    std::map<int, GuiLevelInfo> singerLevels;
    std::map<int, std::string> vipImages;
    std::map<int, Net::_tNetFamilyInfo> families;
    Net::INetGameInfo* netGameInfo = nullptr;
    int currentRoomId = 0;
    int lossLastSeq = 0;
    int lossFirstSeq = 0;
    int lossCount = 0;
    float lossRatio = 0.0f;
    bool lossStarted = false;
    // My two balances, as the coin answers and pushes report them.
    int gold = 0;
    int silver = 0;
    std::string webToken;
    std::string loginId;
    std::string loginPassword;
    int lobbyCounter = 0;
    std::vector<Net::_tNetPrivateMicInfo> privateMics;
    std::vector<int32_t> lookonPrivateMics;
    int broadcastSeq = 0;
    CPermissionManagerEx* permissions = nullptr;
    std::map<std::string, RankingEntry> rankings;
    std::vector<std::string> trustedLinks;
    bool avMute = true;
    AvConfig avc_player{};
    AvConfig avc_vj{};
    AvConfig avc_private{};
    bool avAutoSwitch = false;
    int avCheckInterval = 5000;
    int avBadSamples = 3;
    int avLossThreshold = 10;
    int avHoldAfterAuto = 600000;
    int avHoldAfterManual = 600000;
    bool avFec = false;
    int freeGiftCount = 0;
    int freeGiftItemId = 0;
    std::map<int, FreeGiftStep> freeGiftSteps;

private:
    bool hasRoomUserWithRight(int option);
    void applyPicture(Net::_tNetRoomInfo& room) const;
    void fillLevelBlocks(int16_t wealthLevel, int32_t wealthAmount, int16_t singerLevel, int32_t singerAmount,
                         GuiLevelInfo& wealth, GuiLevelInfo& singer) const;

    std::string configFolder_;
};
