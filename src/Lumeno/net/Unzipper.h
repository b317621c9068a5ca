// Unpacks a ZIP archive into a folder. Every file is written under its final
// name plus ".tmp", so that the caller can move the new files in afterwards,
// and the final names are reported in archive order. The main program's
// resource update and the updater program both use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Results of CUnzipper::extractAll besides 0. An entry that cannot be opened
// gives minizip's code minus kUnzipOpenEntryBase; a failed read, or a CRC that
// does not match at the entry's end, gives minizip's (negative) code itself.
enum UnzipResult : int {
    kUnzipOk = 0,
    kUnzipNoFullPath = -2048,    // the archive path cannot be made absolute
    kUnzipCannotOpen = -2049,    // the archive cannot be opened
    kUnzipNoEntries = -2050,     // output folder not creatable, no entries, first entry unreachable
    kUnzipFolderEntry = -2051,   // a folder entry's folder cannot be created, or its name escapes
    kUnzipFileFolder = -2052,    // a file entry's folder cannot be created, or its name escapes
    kUnzipCreateOutput = -2053,  // the ".tmp" file cannot be created
    kUnzipWrite = -2054,         // a write to the ".tmp" file failed or fell short
};
constexpr int kUnzipOpenEntryBase = 1024;
constexpr char kUnzipTempSuffix[] = ".tmp";

// One object per unpacking, used by one thread; it holds the archive open only
// inside extractAll.
class CUnzipper {
public:
    // What the archive says of its current entry.
    struct EntryInfo {
        std::string name;  // whole, with every '\' turned into '/'
        std::string comment;
        uint32_t versionMadeBy = 0;  // high byte: the system that wrote it (3: Unix)
        uint32_t versionNeeded = 0;
        uint32_t flags = 0;
        uint32_t method = 0;
        uint32_t dosDateTime = 0;  // date in the high 16 bits, time in the low 16
        uint32_t crc = 0;
        uint64_t compressedSize = 0;
        uint64_t uncompressedSize = 0;
        uint32_t internalAttributes = 0;
        uint32_t externalAttributes = 0;  // bit 0x10: folder; Unix mode in the high 16 bits
        bool directory = false;           // bit 0x10, or a name ending in '/'

        // The entry's Unix permission bits (0777 at most), 0 when it carries none.
        uint32_t unixPermissions() const;
    };

    CUnzipper() = default;
    virtual ~CUnzipper();
    CUnzipper(const CUnzipper&) = delete;
    CUnzipper& operator=(const CUnzipper&) = delete;

    // Unpacks `archivePath` into `targetFolder`, or, when that is null or
    // empty, into a folder beside the archive named after it without its
    // extension. `files` (may be null) receives the final path of every file
    // entry; folders add nothing. A null or empty archive path does nothing
    // and gives 0. On a failure what was written so far stays.
    int extractAll(const char* archivePath, const char* targetFolder, std::vector<std::string>* files);

    // An entry name that stays inside the output folder: not empty, no NUL,
    // not starting with '/', no drive ("C:"), no ".." element. `name` has
    // '/' separators.
    static bool isContainedName(const std::string& name);
    // Creates `path` and its missing parents unless it is a folder already.
    static bool ensureFolder(const std::string& path);
    // The same for the folder part of the file path `path`.
    static bool ensureParentFolder(const std::string& path);
    // Opens `path` for writing, emptied or created (a link is not followed);
    // a file the owner cannot write gets the owner's write right and one more
    // try. The descriptor, or -1.
    static int createOutputFile(const std::string& path);
    // Gives the open file the entry's DOS date and time, taken as local time,
    // as its modification time; the access time stays. False when the value
    // is no date or the system refuses.
    static bool setFileTimeFromDos(int fd, uint32_t dosDateTime);

private:
    // Fills `info` from the archive's current entry; minizip's result.
    int readEntryInfo(EntryInfo& info);
    int extractEntry(const EntryInfo& info, const std::string& path, std::vector<std::string>* files);
    void closeArchive();

    void* archive_ = nullptr;  // minizip's handle, only inside extractAll
    std::string outputFolder_;
};
