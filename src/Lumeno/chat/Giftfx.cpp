// The launcher's gift program, its configuration, the batch queue and the
// special-effect chains. The lines themselves are written in
// chat/GiftfxLines.cpp.
#include "chat/Giftfx.h"

#include "common/AppContext.h"
#include "common/FrameConfig.h"
#include "common/FrameMedia.h"
#include "common/GameLog.h"
#include "machine/GameServices.h"
#include "store/ShopCatalogues.h"
#include "machine/GameServiceFactory.h"
#include "store/GameInfo.h"
#include "actions/TransGiftfx.h"
#include "actions/TransShowFacebook.h"
#include "machine/TransactionMgr.h"

#include "base/Utility.h"
#include "platform/Process.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The catalogues' gift-number ranges (inclusive).
constexpr int32_t kGiftsFirst = 100001, kGiftsLast = 200000;
// The four ranges adjoin without overlapping, so a number falls in at most one: 200000 is still a
// gift, 200001 is already a prop. The playGiftfx functions depend on this to keep a record from
// being queued twice.
constexpr int32_t kPropsFirst = 200001, kPropsLast = 300000;
constexpr int32_t kStampsFirst = 300001, kStampsLast = 400000;
constexpr int32_t kLuxuryFirst = 400001, kLuxuryLast = 500000;
// The argument that starts the gift program in its package-update mode.
constexpr char kUpdateArgument[] = "0";

// The decimal value of the text's leading digits (after blanks and a sign),
// 0 when there are none; held to the int32 range.
int32_t leadingNumber(const char* text) {
    // Clamping before the cast keeps an oversized number from wrapping: "3000000000" becomes
    // 2147483647, not a negative id. Text after the digits is ignored, so "100005abc" gives
    // 100005.
    long long v = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::string narrowOf(const std::u16string& text) {
    std::string out;
    CUtility::wc2mbc(text.c_str(), out);
    return out;
}

}  // namespace

// Total is the whole number sent, count only the gifts still left; queueRange starts a batch's
// notShown from count, not from total.
GiftRecord giftRecordOf(const Net::_tNetFlowerInfo& flower) {
    GiftRecord g;
    g.giftId = flower.giftKind;
    g.total = flower.number;
    g.count = flower.giftsLeft;
    g.senderId = flower.senderIdx;
    g.senderName = flower.senderName;
    g.receiverId = flower.receiverIdx;
    g.receiverName = flower.receiverName;
    g.pacing = flower.numberPerShow;
    g.step = static_cast<int8_t>(flower.flag);
    return g;
}

bool readGiftEffectIds(const char* xml, std::set<int32_t>& ids) {
    TiXmlDocument doc;
    // A null text is parsed as an empty one, so callers need no check of their own.
    if (!parseXmlText(doc, xml ? xml : ""))
        return false;
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Value(), "config") != 0)
        return false;
    // Collecting into a fresh set makes the final swap a full replacement: ids no longer in the
    // text disappear and duplicates collapse. A gift element without an id is skipped, while an id
    // without leading digits goes in as 0.
    std::set<int32_t> read;
    for (const TiXmlElement* gift = root->FirstChildElement("gift"); gift; gift = gift->NextSiblingElement("gift"))
        if (const char* id = gift->Attribute("id"))
            read.insert(leadingNumber(id));
    ids.swap(read);
    return true;
}

// ---- the launcher ------------------------------------------------------------------------

CGiftfx::Setup CGiftfx::Setup::fromApplication() { return of(CAppContext::existing()); }

// Works without an application object too: the program is then the default name in the
// executable's folder, and configFolder stays empty. Folder and name are joined by plain
// concatenation, so the folder text has to end in its separator; a setting that starts with "/" is
// taken whole.
CGiftfx::Setup CGiftfx::Setup::of(const CAppContext* app) {
    Setup s;
    s.programFolder = CUtility::GetExePath();
    const std::string configured = app ? app->config.giftProgram : std::string();
    if (configured.empty())
        s.program = s.programFolder + kProgramName;
    else if (configured.front() == '/')
        s.program = configured;
    else
        s.program = s.programFolder + configured;
    if (app)
        s.configFolder = narrowOf(app->media.DirConfig);
    return s;
}

CGiftfx::CGiftfx(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, IChat* chat, IShop* shop,
                 IChatSet* chatSet, Setup setup)
    : net_(net),
      gui_(gui),
      gameInfo_(gameInfo),
      chat_(chat),
      shop_(shop),
      chatSet_(chatSet),
      setup_(std::move(setup)) {
    // The start-up run, as every run, in the program folder: the gift
    // program finds its files from there.
    startProgram(kUpdateArgument, setup_.programFolder);
    // If nothing can be read here, mEffectIds stays empty: playGiftfx then starts no program, but
    // still queues the batches for their lines.
    loadGiftConfig();
}

CGiftfx::~CGiftfx() {
    clearGiftQueue();
    // Gift programs end by themselves; those that have are reaped.
    reapPrograms();
}

void CGiftfx::loadGiftConfig() {
    std::ifstream in(JoinPath(setup_.configFolder, kConfigFile), std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    // The result can be ignored, because on failure the ids of the previous load are left in
    // place.
    readGiftEffectIds(text.str().c_str(), mEffectIds);
}

// Ended processes must leave the list, since its size is what startProgram holds against the
// limit.
void CGiftfx::reapPrograms() {
    mRunning.erase(
        std::remove_if(mRunning.begin(), mRunning.end(), [](int pid) { return plat::processEnded(pid); }),
        mRunning.end());
}

void CGiftfx::startProgram(const std::string& argument, const std::string& folder) {
    if (setup_.program.empty())
        return;
    // Reaping has to come before the count: otherwise four programs that ended long ago would
    // still fill the limit and block every later start.
    reapPrograms();
    if (mRunning.size() >= kMaxRunningPrograms) {
        GAME_LOG(GAME_TAG, "CGiftfx gift program not started, ", static_cast<int>(mRunning.size()),
                 " running: ", argument);
        return;
    }
    const int pid = plat::startProcessIn({setup_.program, argument}, folder);
    // Only a positive process id is recorded, so a failed start takes up none of the running
    // slots.
    if (pid > 0)
        mRunning.push_back(pid);
}

// ---- broadcast batches ----------------------------------------------------------------------

void CGiftfx::queueRange(const std::vector<Net::_tNetFlowerInfo>& gifts, int32_t first, int32_t last,
                         int32_t first2, int32_t last2) {
    for (const Net::_tNetFlowerInfo& flower : gifts) {
        const int32_t id = flower.giftKind;
        // A record is skipped only when it lies outside both ranges; callers with a single range
        // pass it twice.
        if ((id < first || id > last) && (id < first2 || id > last2))
            continue;
        // The loop goes on when the queue is full, so each record dropped gets its own log line:
        // with 62 waiting and 5 matching records arriving, 2 are queued and 3 logged.
        if (mPendingGifts.size() >= kMaxPendingGifts) {
            GAME_LOG(GAME_TAG, "CGiftfx gift batch dropped, the queue is full: ", id);
            continue;
        }
        PendingGift pending;
        pending.gift = giftRecordOf(flower);
        pending.notShown = pending.gift.count;
        mPendingGifts.push_back(std::move(pending));
    }
    // Needed when the list was empty: the iterator was then end(), and push_back would leave it
    // there. Going back to the front loses no progress, as elapsedMs and notShown live in the
    // batch itself.
    mCurrentPending = mPendingGifts.begin();
}

// Two independent effects: a program start for each record whose id is in mEffectIds, whatever its
// range or count, and a queued batch for gift and luxury numbers. The switch is a single member,
// so the latest call's value replaces the one before.
void CGiftfx::playGiftfx(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) {
    mShowGift = showGift;
    for (const Net::_tNetFlowerInfo& flower : gifts)
        if (mEffectIds.count(flower.giftKind))
            startProgram(std::to_string(flower.giftKind), setup_.programFolder);
    queueRange(gifts, kGiftsFirst, kGiftsLast, kLuxuryFirst, kLuxuryLast);
}

// Props, like stamps below, are only queued; no gift program is started for them.
void CGiftfx::playGiftfx2(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) {
    mShowProp = showGift;
    queueRange(gifts, kPropsFirst, kPropsLast, kPropsFirst, kPropsLast);
}

void CGiftfx::playGiftfx3(const std::vector<Net::_tNetFlowerInfo>& gifts, bool showGift) {
    mShowStamp = showGift;
    queueRange(gifts, kStampsFirst, kStampsLast, kStampsFirst, kStampsLast);
}

void CGiftfx::clearGiftQueue() {
    mPendingGifts.clear();
    // Clearing the list invalidates an iterator to any of its elements, so the current one must be
    // reset along with it.
    mCurrentPending = mPendingGifts.end();
}

void CGiftfx::beginRoomLogin() { clearGiftQueue(); }

// Batches that arrived while the room login was finishing stay queued: the
// room's first frames show them.
void CGiftfx::enterRoom() { mFirstGiftInRoom = true; }

void CGiftfx::leaveRoom() {
    clearGiftQueue();
    mFirstGiftInRoom = false;
}

// Reading uses the mark up: after enterRoom the first call returns true, and later ones false
// until a room is entered again.
bool CGiftfx::takeFirstGiftInRoom() {
    const bool first = mFirstGiftInRoom;
    mFirstGiftInRoom = false;
    return first;
}

// ---- special effects ------------------------------------------------------------------------

int CGiftfx::nextTransactionNumber() { return gameInfo_ ? gameInfo_->nextBroadcastSeq() : 0; }

// Without a transaction manager the effect is dropped silently. The key is set before add, so the
// manager receives the transaction already numbered; the pointer is neither kept nor deleted here
// afterwards.
void CGiftfx::startEffectChain(const GiftRecord& gift, const GiftTexts& texts, int mode) {
    CTransactionMgr* manager = CTransactionMgr::instance();
    if (!manager)
        return;
    auto* t = new CTransShowFacebook(this, net_, mode, gift, texts);
    t->setKey(nextTransactionNumber());
    manager->add(t);
}

namespace {
// The record of a special-effect gift: no count, names, pacing or step.
GiftRecord effectGift(int32_t giftId, int32_t senderId, int32_t receiverId, int32_t total) {
    GiftRecord gift;
    gift.giftId = giftId;
    gift.total = total;
    gift.senderId = senderId;
    gift.receiverId = receiverId;
    return gift;
}
}  // namespace

void CGiftfx::queueShowFacebook(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                                int32_t receiverId, int32_t total, const std::string& roomLabel) {
    // The catalogue supplies name, unit and picture, so without a shop or a matching entry no
    // chain is started.
    const auto* item = shop_ ? shop_->findGift(giftId) : nullptr;
    if (!item)
        return;
    startEffectChain(effectGift(giftId, senderId, receiverId, total),
                     {item->name, item->unitName, item->picName, "", time, roomLabel}, mode);
}

void CGiftfx::queueShowFacebook2(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                                 int32_t receiverId, int32_t total, const std::string& roomLabel) {
    const auto* item = shop_ ? shop_->findProp(giftId) : nullptr;
    if (!item)
        return;
    startEffectChain(effectGift(giftId, senderId, receiverId, total),
                     {item->title, item->unitName, item->picName, "", time, roomLabel}, mode);
}

void CGiftfx::queueShowFacebook3(int32_t giftId, const std::string& time, int mode, int32_t senderId,
                                 int32_t receiverId, int32_t total, const std::string& roomLabel) {
    const auto* item = shop_ ? shop_->findStamp(giftId) : nullptr;
    if (!item)
        return;
    // Unlike gifts and props, a stamp takes its unit from a constant, not from its catalogue
    // entry.
    startEffectChain(effectGift(giftId, senderId, receiverId, total),
                     {item->name, kStampUnit, item->picName, "", time, roomLabel}, mode);
}

void CGiftfx::startEffectLine(const GiftRecord& gift, const GiftTexts& texts, int mode) {
    CTransactionMgr* manager = CTransactionMgr::instance();
    if (!manager)
        return;
    auto* t = new CTransGiftfx(this, net_, gift, texts, mode, gift.senderId, gift.receiverId);
    t->setKey(nextTransactionNumber());
    manager->add(t);
}

namespace {
// The texts of a place-naming step: the room label is the place.
GiftTexts withPlace(GiftTexts texts) {
    // The texts come in by value, so the caller's array keeps its own place entry.
    texts[kGiftPlace] = texts[kGiftRoomLabel];
    return texts;
}
GiftTexts withoutPlace(GiftTexts texts) {
    texts[kGiftPlace].clear();
    return texts;
}
}  // namespace

// The six functions below differ in two choices only: the display mode and whether the place is
// filled from the room label or cleared. The mode numbers don't follow the names' order: First is
// 0, Second 2, Single 1.
void CGiftfx::queueGiftfxFirst(const GiftRecord& g, const GiftTexts& t) {
    startEffectLine(g, withoutPlace(t), kOnStage);
}
void CGiftfx::queueGiftfxSecond(const GiftRecord& g, const GiftTexts& t) {
    startEffectLine(g, withoutPlace(t), kInLobbyChat);
}
void CGiftfx::queueGiftfxSingle(const GiftRecord& g, const GiftTexts& t) {
    startEffectLine(g, withoutPlace(t), kInRoomChat);
}
void CGiftfx::queueGiftfxFirstForCode(const GiftRecord& g, const GiftTexts& t) {
    startEffectLine(g, withPlace(t), kOnStage);
}
void CGiftfx::queueGiftfxSecondForCode(const GiftRecord& g, const GiftTexts& t) {
    startEffectLine(g, withPlace(t), kInLobbyChat);
}
void CGiftfx::queueGiftfxSingleForCode(const GiftRecord& g, const GiftTexts& t) {
    startEffectLine(g, withPlace(t), kInRoomChat);
}

void installGiftfxFactory() {
    // The factory's parameter order differs from the constructor's, which takes net before gui and
    // gameInfo. Setup is left to its default argument, evaluated at each creation, so the settings
    // are read then and not at installation.
    gameServiceFactory().giftfx = [](IGuiApplication* gui, CGameInfo* gameInfo, Net::INet* net, IChat* chat,
                                     IShop* shop, IChatSet* chatSet) -> std::unique_ptr<IGiftfx> {
        return std::make_unique<CGiftfx>(net, gui, gameInfo, chat, shop, chatSet);
    };
}
