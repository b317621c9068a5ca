// The program's own files saved whole (settings, the saved account, the
// chat's partial user list, the effect settings): each save goes through
// saveProgramFile, which writes the file whole or not at all
// (plat::saveWholeFile) and, when it fails, logs the file and the reason and
// tells the user, once a run, that what he set was not kept. Called on the
// GUI thread.
#pragma once

#include <string>
#include <vector>

class TiXmlDocument;

// The text the user is told once when a save fails (code page 936).
extern const char kSaveFailedText[];

// Saves `data` as the file `path` with the access `mode`; false when it
// failed (the old file is then kept as it was).
bool saveProgramFile(const std::string& path, const std::string& data, unsigned mode = 0644);
// The same for a document, printed as TinyXML prints a file (four blanks of
// indentation a level).
bool saveProgramXml(const std::string& path, const TiXmlDocument& doc, unsigned mode = 0644);
// Logs a failed save of `path` (errno `error`) and tells the user once a run.
void reportSaveFailure(const std::string& path, int error);
// How often the user has been told in this run (0 or 1), and its reset for
// a test that starts a new run.
int saveFailureNotices();
void resetSaveFailureNotices();

// The leftovers of saves interrupted in an earlier run, removed from each
// folder the program saves into: the `folders` (the program folder, the
// configuration, the user-configuration folder), `userDataFolder` and every
// user's settings folder in it. Called once at start, before any file is
// read.
void removeProgramSaveLeftovers(const std::vector<std::string>& folders, const std::string& userDataFolder);
