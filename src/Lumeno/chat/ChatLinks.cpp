/*
 * Turns a clicked chat link into a chat target and a game event, or into a started desktop opener.
 * The two openers report by their result whether they took the target, so a caller can try one
 * after the other.
 */
#include "chat/ChatLinks.h"

#include "gui/GuiEvents.h"
#include "common/LinkOpener.h"

#include "guikit/Guikit.h"

#include <filesystem>
#include <system_error>

namespace chatlinks {

void openUserLink(IGuiApplication* gui, int myId, int userId, const std::string& name) {
    if (userId != myId)
        if (IGuiChat* chat = gui ? gui->getChat() : nullptr)
            chat->selectChatTarget(userId, name.c_str());
    guibridge::raise(&CStateGameNew::eventGuiChatOnClickedUserLink, static_cast<intptr_t>(userId),
                     guibridge::TextRef{name});
}

bool openWebLink(const std::string& target) { return openLink(target); }

bool openFolderLink(const std::string& target, const std::string& allowedFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (target.empty() || allowedFolder.empty() || !fs::is_directory(target, ec))
        return false;
    // Compares the file system objects, not the spelling: a trailing slash passes, a subfolder
    // does not.
    if (!fs::equivalent(target, allowedFolder, ec) || ec)
        return false;
    LinkSpawner& spawn = linkSpawner();
    return spawn && spawn({"xdg-open", target}) >= 0;
}

}  // namespace chatlinks
