// Moving a set of new files into an installation, all of them or none.
//
// Every new file waits under a staged name (unpacked into the unpack folder,
// or written beside its target). When the set begins it writes its journal,
// a shell script that, run, undoes the install: before the first move it
// only removes the unpack folder and the scratch folders (the downloads);
// from the first move on it also puts back every replaced file from its
// roll-back copy (the target plus ".rb") and removes every added file and
// folder and what is left of the staged files. The journal is the program
// folder's "update.bat", which the main program runs and deletes when it
// starts, and which the updater replays when it starts: an install killed
// midway is undone before anything uses the tree, and leaves nothing behind.
// Committing first replaces the journal by one that only removes the
// roll-back copies and the scratch (the point from which the new files
// stay), then removes those and the journal.
//
// One object per install, used by one thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace uplift {

constexpr char kRollbackSuffix[] = ".rb";
constexpr char kJournalName[] = "update.bat";
// Where the journal goes while an "update.bat" of someone else's waits for
// the main program (only the updater replays it there).
constexpr char kSpareJournalName[] = "update.journal";
constexpr char kUnpackFolderName[] = "update.unpack";

class CInstallSet {
public:
    // `programFolder` holds the journal and the unpack folder; it ends with '/'.
    explicit CInstallSet(std::string programFolder);
    // Rolls back a set that was not committed.
    ~CInstallSet();
    CInstallSet(const CInstallSet&) = delete;
    CInstallSet& operator=(const CInstallSet&) = delete;

    // A folder the install leaves nothing of once it is in or undone (the
    // downloads it installs from); given before begin.
    void addScratch(const std::string& folder);
    // Makes the unpack folder anew, the owner's alone, and writes the journal
    // that removes it; false when either cannot be done.
    bool begin();
    // Ends with '/'.
    const std::string& unpackFolder() const { return unpackFolder_; }
    const std::string& journalPath() const { return journalPath_; }

    // `target` is to get the file `staged`; a later call for the same target
    // replaces the earlier one.
    void add(const std::string& target, const std::string& staged);
    // A target moved in later, on its own, by moveOne.
    void expect(const std::string& target, const std::string& staged);
    // What `target` will hold once the set is in: its staged file, else itself.
    std::string fileAfterInstall(const std::string& target) const;

    // Writes the journal and moves every added file in, each installed file
    // becoming its roll-back copy; an installed executable keeps its execute
    // rights. At the first failure everything is put back and false returned.
    bool moveAll();
    // Moves an expected target in; on a failure everything is put back.
    bool moveOne(const std::string& target);
    // The new files stay: roll-back copies, staged leftovers and the journal go.
    void commit();
    // Puts the installation back as it was before the set.
    void rollBack();

    // Called after each file moved in, with the count so far (tests stop the
    // process there).
    void setMoveObserver(std::function<void(size_t moved)> observer) { observer_ = std::move(observer); }

    // Runs and removes the journals a killed install left in `programFolder`
    // and an unpack folder left without one; an "update.bat" that is not a
    // journal is left to the main program.
    static void replay(const std::string& programFolder);
    // Whether the file at `path` is a journal of this class.
    static bool isJournal(const std::string& path);

private:
    struct Entry {
        std::string target;
        std::string staged;
        bool expected = false;  // moved by moveOne
        bool existed = false;   // the target was there when the journal was written
    };
    Entry* find(const std::string& target);
    const Entry* find(const std::string& target) const;
    bool writeJournal(const std::string& text);
    std::string rollbackScript() const;
    std::string cleanupScript() const;
    std::string scratchScript() const;
    bool replaceFile(Entry& entry);
    void removeStaged();

    std::string programFolder_;
    std::string unpackFolder_;
    std::string journalPath_;
    std::vector<Entry> entries_;
    std::vector<std::string> addedFolders_;  // deepest first
    std::vector<std::string> scratch_;
    std::function<void(size_t)> observer_;
    size_t movedCount_ = 0;
    bool journalWritten_ = false;
    bool moving_ = false;  // the journal names every entry
    bool committed_ = false;
};

// `text` as one word of a shell command line, in single quotes.
std::string shellQuote(const std::string& text);
// Runs `script` with /bin/sh and waits for it; false when it did not run.
bool runShellScript(const std::string& script);

}  // namespace uplift
