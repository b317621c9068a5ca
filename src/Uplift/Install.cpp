/*
 * Moves staged files over an installation while a shell script on disk, the journal, holds the
 * steps that undo the work. The order is begin, then add or expect, then moveAll, moveOne for
 * expected files, and commit; the destructor rolls back what was not committed. Before the first
 * move, moveAll writes a journal that matches the targets as they are; commit swaps it for one
 * that just deletes leftovers. replay runs a journal found from an earlier run, so an install cut
 * off midway is undone before the commit and tidied up after it.
 */
#include "Uplift/Install.h"

#include "platform/Process.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uplift {

namespace {

// isJournal compares these bytes exactly, so changing them would leave journals already on disk
// unrecognised and not replayed.
constexpr char kJournalHead[] = "#!/bin/sh\n# lumeno update journal\n";
constexpr char kJournalPartSuffix[] = ".new";
constexpr mode_t kExecuteBits = S_IXUSR | S_IXGRP | S_IXOTH;
constexpr mode_t kOwnerOnlyFolder = 0700;

// lstat looks at the link itself, so a dangling link counts as present and gets moved aside like a
// file.
bool exists(const std::string& path, struct stat* st = nullptr) {
    struct stat local {};
    return ::lstat(path.c_str(), st ? st : &local) == 0;
}

// Gives an empty string when no parent is left to handle: "/a/b" becomes "/a", and "/a" becomes
// empty, which ends the upward walk in moveAll.
std::string parentOf(const std::string& path) {
    const size_t sep = path.rfind('/');
    return sep == std::string::npos || sep == 0 ? std::string() : path.substr(0, sep);
}

bool makeParents(const std::string& path) {
    const std::string parent = parentOf(path);
    std::error_code ec;
    return parent.empty() || std::filesystem::is_directory(parent, ec) ||
           std::filesystem::create_directories(parent, ec);
}

void removeTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool runShellScript(const std::string& script) {
    const int pid = plat::startProcess({"/bin/sh", script});
    return pid > 0 && plat::waitProcess(pid);
}

CInstallSet::CInstallSet(std::string programFolder)
    : programFolder_(std::move(programFolder)),
      unpackFolder_(programFolder_ + kUnpackFolderName + "/"),
      journalPath_(programFolder_ + kJournalName) {
    // An "update.bat" someone else left for the main program stays its own.
    if (exists(journalPath_) && !isJournal(journalPath_))
        journalPath_ = programFolder_ + kSpareJournalName;
}

CInstallSet::~CInstallSet() { rollBack(); }

void CInstallSet::addScratch(const std::string& folder) {
    // Named without a trailing '/': a link in its place goes, not what it
    // points to.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!path.empty())
        scratch_.push_back(path);
}

bool CInstallSet::begin() {
    removeTree(unpackFolder_);
    if (::mkdir(unpackFolder_.c_str(), kOwnerOnlyFolder) != 0)
        return false;
    // From here a killed install leaves its journal to remove what it made.
    if (!writeJournal(rollbackScript())) {
        removeTree(unpackFolder_);
        return false;
    }
    return true;
}

CInstallSet::Entry* CInstallSet::find(const std::string& target) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == target; });
    return it == entries_.end() ? nullptr : &*it;
}

const CInstallSet::Entry* CInstallSet::find(const std::string& target) const {
    return const_cast<CInstallSet*>(this)->find(target);
}

// Keeps one entry per target: a repeated target just takes the newer staged file. Two entries
// would move the first new file over the roll-back copy of the old one.
void CInstallSet::add(const std::string& target, const std::string& staged) {
    if (Entry* e = find(target))
        e->staged = staged;
    else
        entries_.push_back({target, staged});
}

// An expected file is left out by moveAll and moved later with moveOne, so it need not be staged
// yet when moveAll runs.
void CInstallSet::expect(const std::string& target, const std::string& staged) {
    add(target, staged);
    find(target)->expected = true;
}

std::string CInstallSet::fileAfterInstall(const std::string& target) const {
    const Entry* e = find(target);
    return e ? e->staged : target;
}

bool CInstallSet::isJournal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kJournalHead - 1] = {};
    in.read(head, sizeof head);
    return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
           memcmp(head, kJournalHead, sizeof head) == 0;
}

void CInstallSet::replay(const std::string& programFolder) {
    for (const char* name : {kJournalName, kSpareJournalName}) {
        const std::string path = programFolder + name;
        ::unlink((path + kJournalPartSuffix).c_str());  // a journal stopped while being written
        if (!isJournal(path))
            continue;
        runShellScript(path);
        ::unlink(path.c_str());
    }
    // An install killed before it wrote its journal, by an updater that
    // wrote none while unpacking.
    removeTree(programFolder + kUnpackFolderName);
}

// The text goes to a side file, is flushed, and is then renamed over the journal, so a stop midway
// leaves the old journal or the new one, not half a script.
bool CInstallSet::writeJournal(const std::string& text) {
    const std::string part = journalPath_ + kJournalPartSuffix;
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(part.c_str(), journalPath_.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    syncFolder(programFolder_);
    journalWritten_ = true;
    return true;
}

// The script can run at whatever stage the install stopped: r moves a copy back just where one
// exists, so a target not yet moved aside stays as it is. Targets that were absent before are
// deleted.
std::string CInstallSet::rollbackScript() const {
    std::string s = kJournalHead;
    s += "# An install in progress: run, this puts the installation back as it was.\n";
    s += "r() { if [ -e \"$1" + std::string(kRollbackSuffix) + "\" ] || [ -L \"$1" + kRollbackSuffix +
         "\" ]; then mv -f \"$1" + kRollbackSuffix + "\" \"$1\"; fi; }\n";
    for (const Entry& e : entries_) {
        if (e.target == journalPath_)
            continue;  // moved in only after the commit
        s += (e.existed ? "r " : "rm -f ") + shellQuote(e.target) + "\n";
    }
    for (const std::string& folder : addedFolders_)
        s += "rmdir " + shellQuote(folder) + " 2>/dev/null\n";
    s += "rm -rf " + shellQuote(unpackFolder_) + "\n";
    for (const Entry& e : entries_)
        if (e.expected)
            s += "rm -f " + shellQuote(e.staged) + "\n";
    return s + scratchScript();
}

std::string CInstallSet::cleanupScript() const {
    std::string s = kJournalHead;
    s += "# The update is in: this removes what is left of its roll-back copies.\n";
    for (const Entry& e : entries_)
        if (e.existed)
            s += "rm -f " + shellQuote(e.target + kRollbackSuffix) + "\n";
    s += "rm -rf " + shellQuote(unpackFolder_) + "\n";
    return s + scratchScript();
}

std::string CInstallSet::scratchScript() const {
    std::string s;
    for (const std::string& folder : scratch_)
        s += "rm -rf " + shellQuote(folder) + "\n";
    return s;
}

// Moves the old file aside before the new one takes its name; a stop between the two renames
// leaves a copy that the journal restores. On false the caller rolls back, as the old file may
// already be aside.
bool CInstallSet::replaceFile(Entry& e) {
    if (!makeParents(e.target))
        return false;
    struct stat old {};
    if (e.existed && exists(e.target, &old)) {
        // A file never takes a folder's place: the folder would be lost.
        if (S_ISDIR(old.st_mode))
            return false;
        // The new file inherits execute bits: an old 0755 and a new 0644 give 0644 | 0111 = 0755.
        struct stat fresh {};
        if (S_ISREG(old.st_mode) && (old.st_mode & kExecuteBits) && ::stat(e.staged.c_str(), &fresh) == 0)
            ::chmod(e.staged.c_str(), (fresh.st_mode & 07777) | (old.st_mode & kExecuteBits));
        if (::rename(e.target.c_str(), (e.target + kRollbackSuffix).c_str()) != 0)
            return false;
    }
    if (::rename(e.staged.c_str(), e.target.c_str()) != 0)
        return false;
    if (observer_)
        observer_(++movedCount_);
    return true;
}

bool CInstallSet::moveAll() {
    // What is there now decides what the journal puts back or removes.
    addedFolders_.clear();
    for (Entry& e : entries_) {
        struct stat st {};
        e.existed = exists(e.target, &st);
        if (e.existed && S_ISDIR(st.st_mode) && !e.expected) {
            rollBack();
            return false;
        }
        for (std::string p = parentOf(e.target); !p.empty() && !exists(p); p = parentOf(p))
            if (std::find(addedFolders_.begin(), addedFolders_.end(), p) == addedFolders_.end())
                addedFolders_.push_back(p);
    }
    // A child's path is longer than its parent's, so this order makes the script remove /a/b/c
    // before /a/b; the other way round rmdir would fail on the parent that is not yet empty.
    std::sort(addedFolders_.begin(), addedFolders_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    if (!writeJournal(rollbackScript())) {
        rollBack();
        return false;
    }
    moving_ = true;
    for (Entry& e : entries_) {
        if (e.expected || e.target == journalPath_)
            continue;
        if (!replaceFile(e)) {
            rollBack();
            return false;
        }
    }
    return true;
}

bool CInstallSet::moveOne(const std::string& target) {
    Entry* e = find(target);
    if (!moving_ || !e || !replaceFile(*e)) {
        rollBack();
        return false;
    }
    return true;
}

// If the clean-up journal cannot be written, the roll-back one is deleted, or a later replay would
// take the new files back. The roll-back copies go after the swap, because the old script would
// need them.
void CInstallSet::commit() {
    if (!journalWritten_ || committed_)
        return;
    // From here on the new files stay, whatever stops the rest.
    if (!writeJournal(cleanupScript()))
        ::unlink(journalPath_.c_str());
    committed_ = true;
    for (const Entry& e : entries_)
        if (e.existed)
            ::unlink((e.target + kRollbackSuffix).c_str());
    // An entry whose target is the journal's own path was held back until now, since its name was
    // in use; moving it in overwrites the journal.
    const Entry* hook = find(journalPath_);
    if (!hook || ::rename(hook->staged.c_str(), journalPath_.c_str()) != 0)
        ::unlink(journalPath_.c_str());
    removeStaged();
}

// Can be called again: journalWritten_ is cleared after the script has run, so the destructor's
// call after a failed move just repeats the removal of staged files.
void CInstallSet::rollBack() {
    if (committed_)
        return;
    if (journalWritten_) {
        if (isJournal(journalPath_))
            runShellScript(journalPath_);
        ::unlink(journalPath_.c_str());
        journalWritten_ = false;
    }
    removeStaged();
}

void CInstallSet::removeStaged() {
    removeTree(unpackFolder_);
    for (const std::string& folder : scratch_)
        removeTree(folder);
    for (const Entry& e : entries_)
        if (e.expected)
            ::unlink(e.staged.c_str());
}

}  // namespace uplift
