// The room's mini-games: the sea-adventure bets and turns (JSON texts between
// the game form and the server), the game rewards of the room, the dice game
// mirrored to the host program, and the user panel's two small notices.
#include "lobby/StateRoomBaseNew.h"

#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/SeaGameText.h"

#include "common/GameLog.h"
#include "common/HostExchange.h"
#include "common/TextFormat.h"
#include "common/XmlEscape.h"
#include "chat/Chat.h"
#include "store/GameInfo.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Chat channels and line codes of the game lines.
constexpr int kGameChannel = 0;
// Line code given to showPromptInfo for the player's own bets and balance at a turn's end.
// kRoomRewardLine marks the reward broadcasts, so the two must stay apart.
constexpr int kTurnSummaryLine = 55;
constexpr int kRoomRewardLine = 56;
// Size limit handed to formatText for the lucky line, whose user and room names have variable
// length.
constexpr size_t kLuckyLineBytes = 512;
// The sea-adventure game's kind in the reward broadcasts.
constexpr int32_t kSeaGameKind = 1;
// The dice the server may give a user, and the counts the form may ask for.
constexpr int kMaxDice = 16;
// Both ends are accepted: 1 and 10 go to the server, 0 and 11 do not. This bounds only what the
// user asks for; records from the server are measured against kMaxDice.
constexpr int32_t kFewestDice = 1;
constexpr int32_t kMostDice = 10;
// The count the host program takes for more dice than a record holds.
constexpr int32_t kTooManyDice = -1;

// Cuts the text to size - 1 bytes and fills the rest with zeros, so the field always ends in a
// zero. A 300-byte text in a 260-byte field keeps 259 bytes. `size` must be at least 1, because
// size - 1 would wrap around at 0.
void copyText(char* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

// A name the server sent: at most `length` bytes, up to a zero.
std::string sentName(const char* name, int32_t length) {
    // The sign is checked before the cast below, where a negative length would become a huge
    // size_t.
    if (!name || length <= 0)
        return std::string();
    // strnlen keeps the read inside `length` bytes when the name has no closing zero, and stops
    // early when it has one.
    return std::string(name, strnlen(name, static_cast<size_t>(length)));
}

}  // namespace

// Converts the form's UTF-16 text to code page 936, notes a bet in m_mapSeaBets and sends the text
// on. The noted bets are what eventRecvGameInfo later adds up for the turn's summary.
void CStateRoomBaseNew::eventGuiSendGameHandle(int32_t gameId, const char16_t* json, int32_t length) {
    std::string text;
    if (json && length > 0)
        plat::fromUtf16(json, static_cast<size_t>(length), plat::CodePage::Cp936, text);
    GAME_LOG(GAME_TAG, "eventGuiSendGameHandle:gameid=", gameId, " strJson=", text);
    if (seagame::has(text, seagame::kBetType)) {
        // Zero stands for "not found" as well as for a real zero. In both cases the bet is not
        // noted, but the text is still sent.
        int32_t id = 0, bet = 0;
        seagame::numberAfter(text, seagame::kId, id);
        seagame::numberAfter(text, seagame::kBet, bet);
        if (id != 0 && bet != 0) {
            // An id can carry one open bet. A second one is logged and not sent; the id becomes
            // free again when the server refuses the bet or the turn ends.
            if (m_mapSeaBets.count(id)) {
                GAME_LOG(ERROR_GAME_TAG, "bet error! id=", id, " bet=", bet);
                return;
            }
            // Noted before sending, so the entry is there when the answer comes and may have to
            // erase it.
            m_mapSeaBets[id] = bet;
        }
    }
    if (GameBox* b = box(); b && b->net)
        b->net->sendGameHandle(gameId, reinterpret_cast<const uint8_t*>(text.data()),
                               static_cast<int32_t>(text.size()));
}

// Takes an answer to a bet or the end of a turn out of the server's text, then hands the whole
// text to the bet form whatever its type. Coins change through eventUpdateCoins, always with the
// silver passed along unchanged.
void CStateRoomBaseNew::eventRecvGameInfo(int32_t gameId, const char* json, int32_t length) {
    // A length of 0 passes and gives an empty text; a negative one must stop here, before the cast
    // to size_t.
    if (!json || length < 0)
        return;
    const std::string text(json, static_cast<size_t>(length));
    std::u16string wide;
    plat::toUtf16(text.data(), text.size(), plat::CodePage::Cp936, wide);
    GAME_LOG(GAME_TAG, "eventRecvGameInfo:gameid=", gameId, " strJson=", text);
    GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    // Coins won or paid keep the silver as it is.
    const int32_t silver = store ? store->silver : 0;
    if (seagame::has(text, seagame::kAnswerType)) {
        int32_t value = 0;
        // An accepted bet brings the new gold balance itself, not a difference, so it replaces the
        // old one.
        if (seagame::has(text, seagame::kAccepted)) {
            if (seagame::numberAfter(text, seagame::kMoney, value))
                eventUpdateCoins(value, silver);
        } else if (seagame::numberAfter(text, seagame::kId, value) && value != 0) {
            // A refused bet is forgotten: it must not count in the turn's total, and its id must
            // be free for another try.
            m_mapSeaBets.erase(value);
        }
    }
    if (seagame::has(text, seagame::kTurnType)) {
        // The winnings are looked up by my player index, since the turn's text is searched for my
        // share.
        const int32_t m = seagame::myWinnings(text, rooms::myPlayer(b).playerIdx);
        if (m > 0) {
            // Winnings past the 32-bit balance leave it at its largest value.
            const int64_t gold = int64_t{store ? store->gold : 0} + m;
            eventUpdateCoins(static_cast<int32_t>(std::min<int64_t>(gold, INT32_MAX)), silver);
        }
        // Adds up the bets still noted, which excludes the refused ones. Bets of 100 and 200 give
        // 300.
        int64_t total = 0;
        for (const auto& bet : m_mapSeaBets)
            total += bet.second;
        // A turn without bets of mine shows no summary line.
        if (total > 0 && b && b->chat) {
            // What the turn brought after the stakes. With 300 bet, winnings of 500 print as +200
            // and winnings of 50 as -250; the minus comes from %lld, so only the plus is added by
            // hand.
            const int64_t balance = m - total;
            b->chat->showPromptInfo(
                kTurnSummaryLine, 0, kGameChannel, "上轮金币下注数：[%lld]，上轮金币小结：[%s%lld]",
                static_cast<long long>(total), balance > 0 ? "+" : "", static_cast<long long>(balance));
        }
        // Cleared even when no line was shown. Old entries would otherwise be counted again next
        // turn and would block their ids.
        m_mapSeaBets.clear();
    }
    // The form comes last, after the balance and the bets are up to date. The pointer belongs to
    // `wide` and is good only until this method returns.
    if (IGuiFormGameSeaBet* form = boxgui::form(b, &IGuiApplication::getFormGameSeaBet))
        form->setGameInfo(gameId, wide.c_str(), static_cast<int>(wide.size()));
}

// Writes the reward straight into the room channel of the chat. A game kind other than
// kSeaGameKind leaves the game's name empty, and the line is still shown.
void CStateRoomBaseNew::eventNetBroadcastRoomGameReward(int32_t gameKind, int32_t userId, const char* name,
                                                        int32_t nameLength, int32_t coins) {
    const std::string user = sentName(name, nameLength);
    const char* game = gameKind == kSeaGameKind ? "深海大冒险" : "";
    if (GameBox* b = box(); b && b->chat)
        b->chat->showPromptInfo(kRoomRewardLine, 0, rooms::kRoomChannel,
                                "恭喜！用户%s(%d)在%s游戏中，得到奖励共%d金币！", user.c_str(), userId, game,
                                coins);
}

// Builds the reward line for the lobby-wide broadcast and queues it through queueLuckyLine with
// the winner's id, instead of writing it to the chat as the room broadcast does. Without game data
// the room's name stays empty and its id still shows.
void CStateRoomBaseNew::eventNetBroadcastLobbyGameReward(int32_t gameKind, int32_t userId, const char* name,
                                                         int32_t nameLength, int32_t coins, int32_t roomId) {
    const GameBox* b = box();
    if (!b)
        return;
    std::string user = sentName(name, nameLength);
    std::string roomName = b->gameInfo ? b->gameInfo->getRoomInfo(roomId).roomName : std::string();
    // The server's texts go into the line's markup escaped.
    escapeXmlText(user);
    // Both names are escaped in place before formatting. Escaping the finished line instead would
    // also touch the line's own text.
    escapeXmlText(roomName);
    const char* game = gameKind == kSeaGameKind ? "深海大冒险" : "";
    queueLuckyLine(formatText(kLuckyLineBytes, "恭喜！ 用户%s(%d)在%s(%d)房间%s游戏中，得到奖励共%d金币!",
                              user.c_str(), userId, roomName.c_str(), roomId, game, coins),
                   userId);
}

// Checks the count here, so a value outside the range is logged and never reaches the network.
void CStateRoomBaseNew::eventGuiOnClickedSetDiceNum(int32_t count) {
    if (count < kFewestDice || count > kMostDice) {
        GAME_LOG(GAME_TAG, "CStateRoomBaseNew-eventGuiOnClickedSetDiceNum error.");
        return;
    }
    if (GameBox* b = box(); b && b->net)
        b->net->setDiceNum(count);
}

void CStateRoomBaseNew::eventGuiDicingViewOnStart() {
    // Arms eventGuiDicingViewOnOpen, which sends nothing unless a start came before it.
    m_bDiceStarted = true;
    if (GameBox* b = box(); b && b->net)
        b->net->diceStart();
}

void CStateRoomBaseNew::eventGuiDicingViewOnOpen() {
    if (!m_bDiceStarted)
        return;
    // Dropped before sending, so a second click on open without a new start does nothing.
    m_bDiceStarted = false;
    if (GameBox* b = box(); b && b->net)
        b->net->diceOpen();
}

// The dice the server gives for my own state: the record is marked as mine and no chat line is
// written, unlike in eventNetDiceResult.
void CStateRoomBaseNew::eventNetDiceState(int32_t count, const uint8_t* values) {
    postDiceRecord(rooms::myPlayer(box()), true, count, values);
}

// Shows a user's dice in the chat, then sends them to the host program and the dice form. The
// player is me, a known player from the game data, or a blank one when the id is not known.
void CStateRoomBaseNew::eventNetDiceResult(int32_t userId, int32_t count, const uint8_t* values) {
    GameBox* b = box();
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const bool mine = userId == me.playerIdx;
    Net::_tNetPlayerInfo player = mine ? me : Net::_tNetPlayerInfo();
    if (Net::INetGameInfo* data = !mine && b && b->gameInfo ? b->gameInfo->netGameInfo : nullptr)
        if (const Net::_tNetPlayerInfo* known = data->getPlayerInfo(userId))
            player = *known;
    // Set for the blank player too, so the chat and the host get the id even when nothing else is
    // known.
    player.playerIdx = userId;
    // The chat gets either a full list or none: a missing list, a count of 0 or less, or 17 dice
    // all give 0 and a null pointer. postDiceRecord below gets the raw count, because it must tell
    // "too many" from "none".
    const int shown = values && count > 0 && count <= kMaxDice ? count : 0;
    if (b && b->chat)
        b->chat->showDiceResult(player, shown, mine, shown ? reinterpret_cast<const int8_t*>(values) : nullptr);
    postDiceRecord(player, mine, count, values);
}

// Fills one record for two receivers, the host program and the dice form. They differ only in how
// a count above kMaxDice is told: the host gets -1, the form gets 0.
void CStateRoomBaseNew::postDiceRecord(const Net::_tNetPlayerInfo& player, bool mine, int32_t count,
                                       const uint8_t* values) {
    HostDice record;
    // Zeroing gives the "no values" case its count of 0 and leaves no stray bytes in the unused
    // values.
    std::memset(&record, 0, sizeof record);
    record.flag = mine ? 1 : 0;
    record.userId = player.playerIdx;
    copyText(record.name, sizeof record.name, player.nickName);
    // A count below zero or a missing list gives no values; more than a
    // record holds gives none either, and the host is told so.
    if (count > kMaxDice) {
        // 16 dice are still copied; 17 would run past the limit, so only the mark is set and the
        // values stay zero.
        record.count = kTooManyDice;
    } else if (count > 0 && values) {
        record.count = count;
        std::memcpy(record.values, values, static_cast<size_t>(count));
    }
    GameBox* b = box();
    postHostMessage(b ? b->hostHelp.get() : nullptr, HOST_MSG_DICE, &record);
    if (IDicingView* form = boxgui::form(b, &IGuiApplication::getDicingView)) {
        // Must come after the host's message, which needs the mark; the form gets an empty record
        // instead.
        if (record.count == kTooManyDice)
            record.count = 0;
        form->setDiceRecord(&record);
    }
}

// Passes a user's number of views to the host program and the dice form, each in its own record
// type, both marked with whether the user is me.
void CStateRoomBaseNew::eventNetDiceView(int32_t userId, int32_t times) {
    GameBox* b = box();
    const bool mine = userId == rooms::myPlayer(b).playerIdx;
    HostDiceView record;
    std::memset(&record, 0, sizeof record);
    record.isOwn = mine ? 1 : 0;
    record.userId = userId;
    record.value = times;
    postHostMessage(b ? b->hostHelp.get() : nullptr, HOST_MSG_DICE_VIEW, &record);
    if (IDicingView* form = boxgui::form(b, &IGuiApplication::getDicingView)) {
        GuiDiceTimes row{};
        row.mine = mine ? 1 : 0;
        row.userId = userId;
        row.times = times;
        form->setDiceTimes(&row);
    }
}

void CStateRoomBaseNew::eventNetRoomGame169(int32_t a, int32_t b, const char* text, int32_t length) {
    char name[260];
    // A missing text or a length of 0 or less gives an empty name. A longer one is cut to 259
    // bytes, so the panel gets a text that ends in a zero.
    copyText(name, sizeof name,
             text && length > 0 ? std::string(text, strnlen(text, static_cast<size_t>(length))) : std::string());
    if (IGuiMyInfo* panel = boxgui::form(box(), &IGuiApplication::getMyInfo))
        panel->setTopMusicScore(name, a, b);
}

void CStateRoomBaseNew::eventNetRoomGame171(int32_t count) {
    if (IGuiMyInfo* panel = boxgui::form(box(), &IGuiApplication::getMyInfo))
        panel->setFlowerCount(count);
}
