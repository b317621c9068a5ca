// The archive helper over libarchive.
#include "Archkit.h"

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/SystemLibrary.h"

// Keeps the export visible to a lookup by name even when the library is built with hidden symbols.
#define ARCHKIT_EXPORT __attribute__((visibility("default")))

namespace {

constexpr size_t kReadBlock = 64 * 1024;

// libarchive's functions, opened at the first archive unpacked: the program
// that loads this library at its start would otherwise load libarchive and
// the compression libraries it links then too.
// clang-format off
#define ARCHKIT_CALLS(X) \
    X(lib, archive_read_new) \
    X(lib, archive_read_support_format_all) \
    X(lib, archive_read_support_filter_all) \
    X(lib, archive_read_open_filename) \
    X(lib, archive_read_next_header) \
    X(lib, archive_read_data_block) \
    X(lib, archive_read_free) \
    X(lib, archive_write_disk_new) \
    X(lib, archive_write_disk_set_options) \
    X(lib, archive_write_disk_set_standard_lookup) \
    X(lib, archive_write_header) \
    X(lib, archive_write_data_block) \
    X(lib, archive_write_finish_entry) \
    X(lib, archive_write_free) \
    X(lib, archive_entry_filetype) \
    X(lib, archive_entry_pathname) \
    X(lib, archive_entry_hardlink) \
    X(lib, archive_entry_set_pathname) \
    X(lib, archive_entry_size)
// clang-format on

struct ArchiveCalls {
    ARCHKIT_CALLS(PLAT_SYSTEM_CALL_MEMBER)
};

// Null when libarchive or one of its functions is missing.
const ArchiveCalls* archiveCalls() {
    // Runs once, on the first call, even with several threads calling. A failure is kept as well:
    // the null stays for the life of the process, and later archives fail without another try at
    // loading.
    static const std::unique_ptr<const ArchiveCalls> calls = [] {
        auto c = std::make_unique<ArchiveCalls>();
        plat::SystemLibrary lib("libarchive.so.13");  // its interface version since 3.0
        ARCHKIT_CALLS(PLAT_SYSTEM_CALL_BIND)
        return lib.complete() ? std::move(c) : nullptr;
    }();
    return calls.get();
}

// The entry's name as a relative path with '/' steps, or empty when it would
// leave the folder: absolute, with a drive, or with a ".." step.
std::string safeRelativeName(const char* raw) {
    if (!raw)
        return std::string();
    std::string name(raw);
    // Backslashes become '/' before the checks, so that "..\a" is recognised as a step up and not
    // taken for one odd file name.
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name[0] == '/' || (name.size() > 1 && name[1] == ':'))
        return std::string();
    size_t start = 0;
    // Compares whole steps, so "a/../b" is refused while "..a" passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return std::string();
        start = end + 1;
    }
    return name;
}

// Whether any step of `relative` below `folder` already exists as a link.
bool passesThroughLink(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (end > start) {
            path += '/';
            path.append(relative, start, end - start);
            struct stat info;
            // lstat looks at the step itself, where stat would follow the link and not report it.
            // A step that does not exist yet counts as no link.
            if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
                return true;
        }
        start = end + 1;
    }
    return false;
}

// Moves one entry's data from `in` to `out` block by block, each at its own offset, so gaps in a
// sparse file survive. libarchive's codes fall with severity: `< ARCHIVE_WARN` lets warnings pass
// and stops at failed or fatal.
int copyData(const ArchiveCalls* calls, archive* in, archive* out) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = calls->archive_read_data_block(in, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return ARCHIVE_OK;
        if (r < ARCHIVE_WARN)
            return r;
        if (calls->archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN)
            return ARCHIVE_FATAL;
    }
}

int extract(const char* archivePath, const char* folderPath) {
    std::string folder(folderPath);
    // "/out//" becomes "/out"; the size check keeps "/" itself from turning into an empty string.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    const ArchiveCalls* calls = archiveCalls();
    if (!calls)
        return kArchkitCannotOpen;
    archive* in = calls->archive_read_new();
    calls->archive_read_support_format_all(in);
    calls->archive_read_support_filter_all(in);
    if (calls->archive_read_open_filename(in, archivePath, kReadBlock) != ARCHIVE_OK) {
        calls->archive_read_free(in);
        return kArchkitCannotOpen;
    }
    archive* out = calls->archive_write_disk_new();
    // The folder itself may lie behind links; the steps below it are checked
    // by passesThroughLink.
    calls->archive_write_disk_set_options(out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    calls->archive_write_disk_set_standard_lookup(out);

    // One code stands for the whole run: a read error replaces whatever was there, a refusal
    // replaces an earlier write failure, and a write failure is noted only while the result is
    // still kArchkitOk. A write failure on entry 2 and a refusal on entry 3 thus return
    // kArchkitEntryRefused.
    int result = kArchkitOk;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = calls->archive_read_next_header(in, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN) {
            result = kArchkitCannotOpen;
            break;
        }
        const mode_t type = calls->archive_entry_filetype(entry);
        const std::string name = safeRelativeName(calls->archive_entry_pathname(entry));
        // A hard link can carry a regular file's type, so it needs a test of its own. The link
        // check runs per entry, against the folder as the entries before it left it.
        if ((type != AE_IFREG && type != AE_IFDIR) || calls->archive_entry_hardlink(entry) || name.empty() ||
            passesThroughLink(folder, name)) {
            result = kArchkitEntryRefused;
            continue;
        }
        // The disk writer creates the file at the entry's own pathname, so that is replaced by the
        // checked name under the folder.
        calls->archive_entry_set_pathname(entry, (folder + '/' + name).c_str());
        if (calls->archive_write_header(out, entry) < ARCHIVE_WARN ||
            (calls->archive_entry_size(entry) > 0 && copyData(calls, in, out) != ARCHIVE_OK) ||
            calls->archive_write_finish_entry(out) < ARCHIVE_WARN) {
            if (result == kArchkitOk)
                result = kArchkitWriteFailed;
        }
    }
    // Freeing the writer also closes it, which sets folder times held back until their contents
    // were written. Entries already unpacked stay, whatever the result.
    calls->archive_write_free(out);
    calls->archive_read_free(in);
    return result;
}

}  // namespace

extern "C" ARCHKIT_EXPORT int _archkit_file_deco(int argc, const char* const* argv) {
    // The count is tested before argv is read, and a bad call returns before libarchive is loaded.
    if (argc != 3 || !argv || !argv[0] || !argv[1] || !argv[2] ||
        std::strcmp(argv[0], kArchkitExtractCommand) != 0)
        return kArchkitBadCommand;
    return extract(argv[1], argv[2]);
}
