// The archive helper that the gift effect program and the main program load
// by name (lib<name>.so): one export that unpacks an archive into a folder.
#pragma once

extern "C" {
// Called with argc 3 and argv {"x", archive path, destination folder}, the
// paths in the file system's encoding. Unpacks every directory and regular
// file of the archive under the folder, keeping the archive's folders.
// Entries that would land outside the folder (absolute names, ".." steps,
// links, paths through a link) and entries of other kinds are left out.
// Returns 0 when every entry was unpacked, else one of the ArchkitResult
// codes.
int _archkit_file_deco(int argc, const char* const* argv);
}

enum ArchkitResult {
    kArchkitOk = 0,
    kArchkitBadCommand = 1,    // not argc 3 with the command "x"
    kArchkitCannotOpen = 2,    // the archive cannot be opened or read
    kArchkitEntryRefused = 3,  // an entry was left out as unsafe or of another kind
    kArchkitWriteFailed = 4,   // an entry could not be written
};

using ArchkitFileDecoFn = int (*)(int, const char* const*);
constexpr const char* kArchkitLibraryName = "Archkit";
constexpr const char* kArchkitFileDecoName = "_archkit_file_deco";
constexpr const char* kArchkitExtractCommand = "x";
