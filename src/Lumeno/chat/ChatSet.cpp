/*
 * Moves the chat switches and automatic reply between the user's XML file, the fields and the
 * settings window. Loading reads the file into the fields and then fills the window; saving sets
 * the fields and then writes them to the file. Saving uses the path that loading stored, so
 * loading has to come first. The reply text is converted on both crossings: UTF-8 in the file,
 * multibyte text in content_.
 */
#include "chat/ChatSet.h"

#include "chat/UserPartial.h"

#include "common/GameLog.h"
#include "base/Utility.h"

#include "guikit/Guikit.h"

namespace {

constexpr char kChat[] = "chat";
constexpr char kAutoBack[] = "AutoBack";
constexpr char kAuto[] = "Auto";
constexpr char kContent[] = "Content";

}  // namespace

void CChatSet::loadUserPartial(const std::string& path) {
    path_ = path;
    TiXmlDocument doc;
    if (userpartial::load(path, doc) == userpartial::Loaded::kParsed) {
        const TiXmlElement* chat = userpartial::child(userpartial::child(&doc, userpartial::kRoot), kChat);
        if (chat) {
            userpartial::readSwitch(userpartial::child(chat, "ShowPublic"), showPublic_);
            userpartial::readSwitch(userpartial::child(chat, "ShowPrivate"), showPrivate_);
            userpartial::readSwitch(userpartial::child(chat, "ShowInRoom"), showInRoom_);
            userpartial::readSwitch(userpartial::child(chat, "ShowGift"), showGift_);
            if (const TiXmlElement* autoBack = userpartial::child(chat, kAutoBack)) {
                userpartial::readSwitch(userpartial::child(autoBack, kAuto), auto_);
                const TiXmlElement* content = userpartial::child(autoBack, kContent);
                // A missing Content element and a missing attribute both end in a null text, and
                // content_ then keeps what it held.
                if (const char* text = content ? content->Attribute(userpartial::kValue) : nullptr)
                    CUtility::utf2mbc(text, content_);
            }
        }
    }
    // Stands outside the parse test, so a file that does not load still gets the window filled
    // from the current fields.
    show();
}

void CChatSet::show() {
    IGuiChatSet* window = gui_ ? gui_->getChatSet() : nullptr;
    if (!window)
        return;
    window->setShowPublic(&showPublic_);
    window->setShowPrivate(&showPrivate_);
    window->setShowInRoom(&showInRoom_);
    window->setShowGift(&showGift_);
    // An empty reply is not pushed, so the window keeps the text it already has.
    if (!content_.empty())
        window->setAutoReplyText(content_.c_str());
    window->setAutoReply(&auto_);
}

// Returns 0 when the file was written and -1 when not. The fields change first and are not rolled
// back, so after a failed write the getters still give the new settings.
int CChatSet::saveUserPartial(bool showPublic, bool showPrivate, bool showInRoom, bool showGift, bool autoReply,
                              const std::string& content) {
    showPublic_ = showPublic;
    showPrivate_ = showPrivate;
    showInRoom_ = showInRoom;
    showGift_ = showGift;
    auto_ = autoReply;
    content_ = content;
    // The lambda reads the fields through this, not the parameters, so the assignments above have
    // to come first.
    const bool saved = userpartial::save(path_, [this](TiXmlElement& root) {
        TiXmlElement* chat = userpartial::childOrAppend(&root, kChat);
        TiXmlElement* showPublicE = userpartial::childOrAppend(chat, "ShowPublic");
        TiXmlElement* showPrivateE = userpartial::childOrAppend(chat, "ShowPrivate");
        TiXmlElement* showInRoomE = userpartial::childOrAppend(chat, "ShowInRoom");
        TiXmlElement* showGiftE = userpartial::childOrAppend(chat, "ShowGift");
        TiXmlElement* autoBack = userpartial::childOrAppend(chat, kAutoBack);
        TiXmlElement* autoE = userpartial::childOrAppend(autoBack, kAuto);
        TiXmlElement* contentE = userpartial::childOrAppend(autoBack, kContent);
        userpartial::writeSwitch(showPublicE, showPublic_);
        userpartial::writeSwitch(showPrivateE, showPrivate_);
        userpartial::writeSwitch(showInRoomE, showInRoom_);
        userpartial::writeSwitch(showGiftE, showGift_);
        userpartial::writeSwitch(autoE, auto_);
        std::string utf8;
        CUtility::mbc2utf(content_.c_str(), utf8);
        contentE->SetAttribute(userpartial::kValue, utf8.c_str());
    });
    if (!saved) {
        GAME_LOG(ERROR_GAME_TAG, "CChatSet::saveUserPartial failed: ", path_);
        return -1;
    }
    return 0;
}

// Besides returning a copy of the text, this pushes a non-empty one to the settings window again.
std::string CChatSet::getAutoReplyText() {
    if (!content_.empty())
        if (IGuiChatSet* window = gui_ ? gui_->getChatSet() : nullptr)
            window->setAutoReplyText(content_.c_str());
    return content_;
}
