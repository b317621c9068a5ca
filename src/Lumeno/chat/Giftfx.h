// The gift-effect launcher: starts the gift effect program at start-up and
// for every broadcast gift it has an animation for, keeps the batches of
// received gifts whose lines the hundred-seat room writes frame by frame,
// starts the special-effect chains that end in a gift line once the players
// are known, and writes those lines (chat/GiftfxLines.cpp).
//
// One instance lives in the game box from the start-up state to the release
// state. Main thread only: every operation runs inside the game machine's
// handlers; the gift program is a process of its own that gets nothing but
// its command line.
#pragma once

#include "machine/ChatServices.h"

#include "guikit/Guikit.h"
#include "Netweave/INet.h"

#include <array>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

class CAppContext;
class CGameInfo;
class IGuiApplication;
class IShop;

// The network layer's flower record as a gift record.
GiftRecord giftRecordOf(const Net::_tNetFlowerInfo& flower);

// A queued batch: the record, the milliseconds it has been the current
// batch, and the gifts not announced yet.
struct PendingGift {
    GiftRecord gift;
    int32_t elapsedMs = 0;
    int32_t notShown = 0;
};

// The gift numbers of the gift configuration (root "config", each "gift"
// element's "id"): true, with `ids` replaced, when the text parses and has
// that root; `ids` is left alone otherwise.
bool readGiftEffectIds(const char* xml, std::set<int32_t>& ids);

class CGiftfx : public IGiftfx {
public:
    // Display modes of a special-effect line.
    static constexpr int kOnStage = 0;
    static constexpr int kInRoomChat = 1;
    static constexpr int kInLobbyChat = 2;
    // The room chat window's line tag of a special-effect line.
    static constexpr int kEffectLineTag = 43;
    // Gift processes running at once, and batches waiting, at most; more are
    // dropped (and logged).
    static constexpr size_t kMaxRunningPrograms = 4;
    static constexpr size_t kMaxPendingGifts = 64;
    // A batch line announces its gifts at this pace (ms per line).
    static constexpr int32_t kLinePacingMs = 100;
    // Nicknames and time texts are cut to this many bytes.
    static constexpr size_t kTextLimit = 255;
    static constexpr char kConfigFile[] = "giftfx_lm.xml";
    static constexpr char kProgramName[] = "Giftfx";
    // A stamp's unit.
    static constexpr char kStampUnit[] = "枚";

    // Where the launcher finds its program and configuration.
    struct Setup {
        std::string program;        // the gift program's path
        std::string programFolder;  // the folder a gift's program starts in
        std::string configFolder;   // the folder of giftfx_lm.xml
        // An application's: the GiftProgram setting (a relative path from
        // the program folder; empty: Giftfx there) and DirConfig; of the
        // application object when there is one.
        static Setup of(const CAppContext* app);
        static Setup fromApplication();
    };

    // Starts the gift program with "0", then reads the gift configuration.
    CGiftfx(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, IChat* chat, IShop* shop, IChatSet* chatSet,
            Setup setup = Setup::fromApplication());
    ~CGiftfx() override;
    CGiftfx(const CGiftfx&) = delete;
    CGiftfx& operator=(const CGiftfx&) = delete;

    // Rebuilds the effect ids from the gift configuration (kept when the
    // file is missing or has no "config" root).
    void loadGiftConfig();

    // ---- IGiftfx (machine/ChatServices.h) ----

    void playGiftfx(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) override;
    void playGiftfx2(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) override;
    void playGiftfx3(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) override;
    void processPendingGifts(uint32_t elapsedMs) override;
    void clearGiftQueue() override;
    void beginRoomLogin() override;
    void enterRoom() override;
    void leaveRoom() override;
    bool takeFirstGiftInRoom() override;

    void queueShowFacebook(int32_t giftId, const std::string& time, int mode, int32_t senderId, int32_t receiverId,
                           int32_t total, const std::string& roomLabel) override;
    void queueShowFacebook2(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                            int32_t receiverId, int32_t total, const std::string& roomLabel) override;
    void queueShowFacebook3(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                            int32_t receiverId, int32_t total, const std::string& roomLabel) override;
    void queueGiftfxFirst(const GiftRecord& gift, const GiftTexts& texts) override;
    void queueGiftfxSecond(const GiftRecord& gift, const GiftTexts& texts) override;
    void queueGiftfxSingle(const GiftRecord& gift, const GiftTexts& texts) override;
    void queueGiftfxFirstForCode(const GiftRecord& gift, const GiftTexts& texts) override;
    void queueGiftfxSecondForCode(const GiftRecord& gift, const GiftTexts& texts) override;
    void queueGiftfxSingleForCode(const GiftRecord& gift, const GiftTexts& texts) override;
    void addUserInfoAddWealthAndSinger(const GiftRecord& gift, const Net::_tNetPlayerInfo& sender,
                                       const Net::_tNetPlayerInfo& receiver, int mode,
                                       const GiftTexts& texts) override;

    // ---- pieces of the lines --------------------------------------------------------

    // The player's rank badge, wealth and singer images, then " ", the
    // nickname and "(id)" in the rank colour.
    bool appendUserInfo(std::string& out, const Net::_tNetPlayerInfo& player) const;
    // The gift picture; false (nothing appended) without a name.
    static bool appendGiftImage(const std::string& picture, std::string& out);
    // The text, escaped, in white.
    static void appendPlainText(std::string& out, const std::string& text);

    // ---- what the tests and the callers look at -----------------------------------------

    const std::list<PendingGift>& pendingGifts() const { return mPendingGifts; }
    const std::set<int32_t>& effectIds() const { return mEffectIds; }
    size_t runningPrograms() const { return mRunning.size(); }

    // True from entering a room until its first special-effect gift.
    bool mFirstGiftInRoom = false;

protected:
    // For stand-ins of the launcher: no services, no program started.
    CGiftfx() = default;

private:
    // Queues the records whose numbers lie in [first, last] or [first2, last2].
    void queueRange(const std::vector<Net::_tNetFlowerInfo>& gifts, int32_t first, int32_t last, int32_t first2,
                    int32_t last2);
    // Starts the gift program with one argument; in `folder` unless empty.
    void startProgram(const std::string& argument, const std::string& folder);
    void reapPrograms();
    void startEffectChain(const GiftRecord& gift, const GiftTexts& texts, int mode);
    void startEffectLine(const GiftRecord& gift, const GiftTexts& texts, int mode);
    int nextTransactionNumber();
    // One line of the current batch for each catalogue that knows the gift;
    // false when a switch that is off ended the batch.
    bool writeBatchLine(const PendingGift& pending, int left, int step, int32_t notShownBefore, int line);

    Net::INet* net_ = nullptr;
    IGuiApplication* gui_ = nullptr;
    CGameInfo* gameInfo_ = nullptr;
    IChat* chat_ = nullptr;
    IShop* shop_ = nullptr;
    IChatSet* chatSet_ = nullptr;
    Setup setup_;
    std::list<PendingGift> mPendingGifts;
    bool mShowGift = true;
    bool mShowProp = true;
    bool mShowStamp = true;
    std::list<PendingGift>::iterator mCurrentPending = mPendingGifts.end();
    std::set<int32_t> mEffectIds;
    std::vector<int> mRunning;  // process ids of the gift programs started
};

// Installs the launcher's creator in the initial state's service factory.
void installGiftfxFactory();
