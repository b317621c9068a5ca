// The archive helper over libarchive.
#include "Archkit.h"

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#define ARCHKIT_EXPORT __attribute__((visibility("default")))

namespace {

constexpr size_t kReadBlock = 64 * 1024;

// The entry's name as a relative path with '/' steps, or empty when it would
// leave the folder: absolute, with a drive, or with a ".." step.
std::string safeRelativeName(const char* raw) {
    if (!raw)
        return std::string();
    std::string name(raw);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name[0] == '/' || (name.size() > 1 && name[1] == ':'))
        return std::string();
    size_t start = 0;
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
            if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
                return true;
        }
        start = end + 1;
    }
    return false;
}

int copyData(archive* in, archive* out) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(in, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return ARCHIVE_OK;
        if (r < ARCHIVE_WARN)
            return r;
        if (archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN)
            return ARCHIVE_FATAL;
    }
}

int extract(const char* archivePath, const char* folderPath) {
    std::string folder(folderPath);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    archive* in = archive_read_new();
    archive_read_support_format_all(in);
    archive_read_support_filter_all(in);
    if (archive_read_open_filename(in, archivePath, kReadBlock) != ARCHIVE_OK) {
        archive_read_free(in);
        return kArchkitCannotOpen;
    }
    archive* out = archive_write_disk_new();
    // The folder itself may lie behind links; the steps below it are checked
    // by passesThroughLink.
    archive_write_disk_set_options(out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    archive_write_disk_set_standard_lookup(out);

    int result = kArchkitOk;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(in, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN) {
            result = kArchkitCannotOpen;
            break;
        }
        const mode_t type = archive_entry_filetype(entry);
        const std::string name = safeRelativeName(archive_entry_pathname(entry));
        if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry) || name.empty() ||
            passesThroughLink(folder, name)) {
            result = kArchkitEntryRefused;
            continue;
        }
        archive_entry_set_pathname(entry, (folder + '/' + name).c_str());
        if (archive_write_header(out, entry) < ARCHIVE_WARN ||
            (archive_entry_size(entry) > 0 && copyData(in, out) != ARCHIVE_OK) ||
            archive_write_finish_entry(out) < ARCHIVE_WARN) {
            if (result == kArchkitOk)
                result = kArchkitWriteFailed;
        }
    }
    archive_write_free(out);
    archive_read_free(in);
    return result;
}

}  // namespace

extern "C" ARCHKIT_EXPORT int _archkit_file_deco(int argc, const char* const* argv) {
    if (argc != 3 || !argv || !argv[0] || !argv[1] || !argv[2] ||
        std::strcmp(argv[0], kArchkitExtractCommand) != 0)
        return kArchkitBadCommand;
    return extract(argv[1], argv[2]);
}
