/*
 * Puts a failure report around the platform's whole-file save. Documents are printed to text first
 * and then take the same path as plain data, so both kinds of save share one report and one notice
 * counter. Leftovers of interrupted saves are cleared separately, folder by folder.
 */
#include "common/SavedFiles.h"

#include "common/GameLog.h"
#include "common/MessageBoxes.h"
#include "platform/Path.h"
#include "platform/WholeFile.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstring>
#include <vector>

const char kSaveFailedText[] = "设置未能保存：磁盘已满或文件夹不可写入，原有设置保持不变。";

namespace {

int g_notices = 0;

}  // namespace

bool saveProgramFile(const std::string& path, const std::string& data, unsigned mode) {
    if (plat::saveWholeFile(path, data, mode))
        return true;
    // errno is passed on at once, before logging or the message box can change it.
    reportSaveFailure(path, errno);
    return false;
}

bool saveProgramXml(const std::string& path, const TiXmlDocument& doc, unsigned mode) {
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return saveProgramFile(path, printer.Str(), mode);
}

void reportSaveFailure(const std::string& path, int error) {
    GAME_LOG(ERROR_GAME_TAG, "The file could not be saved: ", path, " (", std::strerror(error), ")");
    if (g_notices > 0)
        return;
    // Counted before the box opens, so a failure reported while it is up is only logged.
    g_notices = 1;
    showGuiMessageBox(nullptr, kSaveFailedText, "提示", kStyleNotice, kBoxNotice, kBoxLast);
}

int saveFailureNotices() { return g_notices; }

void resetSaveFailureNotices() { g_notices = 0; }

void removeProgramSaveLeftovers(const std::vector<std::string>& folders, const std::string& userDataFolder) {
    int removed = 0;
    for (const std::string& folder : folders)
        if (!folder.empty())
            removed += plat::removeSaveLeftovers(folder);
    // With an empty name the paths below would begin at the root, user "7" giving "/7".
    if (!userDataFolder.empty()) {
        removed += plat::removeSaveLeftovers(userDataFolder);
        std::vector<std::string> users;
        plat::listFolder(userDataFolder, "*", users);
        for (const std::string& user : users)
            if (plat::folderExists(userDataFolder + "/" + user))
                removed += plat::removeSaveLeftovers(userDataFolder + "/" + user);
    }
    if (removed)
        GAME_LOG(GAME_TAG, "removed ", removed, " file(s) left by an interrupted save");
}
