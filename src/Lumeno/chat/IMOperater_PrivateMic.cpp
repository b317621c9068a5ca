// The private-microphone lines of the room chat window's private channel.
#include "chat/IMOperater.h"

#include "common/GameLog.h"
#include "actions/TransPrivateMic.h"
#include "machine/TransactionMgr.h"

#include "guikit/Guikit.h"

#include <string>

namespace {

// Colour of the plain text pieces only; the links take their looks from fonts_.userLink.
constexpr char kWhite[] = "FFFFFFFF";

// Nothing is put between prefix and id, so the prefix must bring its own last colon: "invite:Y:"
// with 1234 gives "invite:Y:1234". The result is never empty, so a piece built with it is always
// drawn as a link.
std::string linkValue(const char* prefix, int userId) { return prefix + std::to_string(userId); }

}  // namespace

// Draws nothing itself: the transaction starts with an empty player record and gets this operator,
// whose show methods write the line once the record is there. The kind tells the three lines
// apart.
void CIMOperater::queuePrivateMicLine(int userId, int kind) {
    CTransactionMgr* manager = CTransactionMgr::instance();
    auto* t = new CTransPrivateMic(net_, this, userId, kind, Net::_tNetPlayerInfo());
    t->setKey(nextTransactionNumber());
    // The manager takes over the transaction; without one it is deleted here and no line appears.
    if (manager)
        manager->add(t);
    else
        delete t;
}

void CIMOperater::queueWatchPrivateMic(int userId) { queuePrivateMicLine(userId, CTransPrivateMic::kWatch); }

void CIMOperater::queueInvitePrivateMic(int userId) { queuePrivateMicLine(userId, CTransPrivateMic::kInvite); }

void CIMOperater::queueRequestPrivateMic(int userId) { queuePrivateMicLine(userId, CTransPrivateMic::kRequest); }

// The pieces and their strings are temporaries of the caller's call expression, so they must be
// used before this returns and not kept.
void CIMOperater::writePrivateMicLine(const char* name, const Net::_tNetPlayerInfo& player,
                                      std::initializer_list<LinePiece> pieces, int flag) {
    GAME_LOG(GAME_TAG, "CIMOperater::", name, " start");
    // Without a window only the two log entries are written.
    IGuiChat* chat = gui_ ? gui_->getChat() : nullptr;
    if (chat) {
        const ChatLinkFont& user = fonts_.userLink;
        auto link = [&](const std::string& shown, const std::string& value) {
            chat->appendLink(kPrivateChannel, user.name.c_str(), user.normal.c_str(), user.hover.c_str(),
                             user.click.c_str(), shown.c_str(), value.c_str());
        };
        chat->beginLine(kPrivateChannel, 0);
        // Takes a badge target, not a channel: kBadgesPrivate (1) stands for channel 0, the one
        // the rest of the line goes to. It has to follow beginLine so that the badges stand before
        // the name.
        appendPlayerBadges(player, kBadgesPrivate);
        std::string shown, value;
        makeUserLink(player.nickName, player.playerIdx, shown, value);
        link(shown, value);
        for (const LinePiece& piece : pieces) {
            if (piece.link.empty())
                chat->appendText(kPrivateChannel, fonts_.text.name.c_str(), kWhite, piece.shown.c_str());
            else
                link(piece.shown, piece.link);
        }
        chat->endLine(kPrivateChannel, flag);
    }
    GAME_LOG(GAME_TAG, "CIMOperater::", name, " end");
}

void CIMOperater::showWatchPrivateMic(const Net::_tNetPlayerInfo& player) {
    writePrivateMicLine("showWatchPrivateMic", player,
                        {{"正在私麦上，", ""}, {"点击打开私麦", linkValue("watch:", player.playerIdx)}},
                        kWatchLineFlag);
}

// Both answers carry the id of the player who invites, and only the Y or N differs: for player
// 1234 the links are "invite:Y:1234" and "invite:N:1234".
void CIMOperater::showInvitePrivateMic(const Net::_tNetPlayerInfo& player) {
    writePrivateMicLine("showInvitePrivateMic", player,
                        {{"正在私麦上，邀请您观看私麦，", ""},
                         {"点击打开私麦", linkValue("invite:Y:", player.playerIdx)},
                         {" 或 ", ""},
                         {"拒绝邀请", linkValue("invite:N:", player.playerIdx)}},
                        kAnswerLineFlag);
}

// Here the id is that of the player asking to watch, so the answer names whom it concerns.
void CIMOperater::showRequestPrivateMic(const Net::_tNetPlayerInfo& player) {
    writePrivateMicLine("showRequestPrivateMic", player,
                        {{"请求观看您的私麦，", ""},
                         {"同意", linkValue("request:Y:", player.playerIdx)},
                         {" 或 ", ""},
                         {"拒绝", linkValue("request:N:", player.playerIdx)}},
                        kAnswerLineFlag);
}
