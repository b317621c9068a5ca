// What a click on a link of a chat or loudspeaker line does; the chat window
// and the loudspeaker window share these steps. Main thread only.
#pragma once

#include <string>

class IGuiApplication;

namespace chatlinks {

// A clicked user: chosen as the chat window's target when it is not me,
// and the click is reported to the game machine in every case.
void openUserLink(IGuiApplication* gui, int myId, int userId, const std::string& name);
// The text after "link:" is handed to the desktop's opener when it is a web
// address (true); anything else is ignored (false).
bool openWebLink(const std::string& target);
// The same for a folder: only an existing folder that is `allowedFolder`
// (the user photo folder, where snapshots are saved) is opened.
bool openFolderLink(const std::string& target, const std::string& allowedFolder);

}  // namespace chatlinks
