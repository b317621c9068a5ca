// The command-line record that the main program hands the log uploader: one
// line of ';'-separated fields. Parsing is pure and keeps no state.
#pragma once

#include <cstdint>
#include <string>

namespace logship {

// Field 0 of the record.
enum Mode : int16_t {
    kModeCollectLogs = 1,  // gather today's and yesterday's logs into an archive and upload it
    kModeUploadFile = 2,   // upload one given file (the last recording)
};

struct Record {
    int16_t mode = 0;    // field 0, compared as 16 bits
    std::string host;    // field 1: log server name or dotted address
    uint16_t port = 0;   // field 2, used as 16 bits
    int32_t userId = 0;  // field 3
    std::string folder;  // field 4: mode 1 the program folder (holding "log"), mode 2 the file's folder
    std::string file;    // field 5: mode 1 the folder of the module logs, mode 2 the file name
    std::string tag;     // field 6: mode 2 the song name followed by its score
};

// The line as the fields are cut from it: in fields 0 to 5 every '"'
// followed by a blank becomes '"' followed by ';' and every '/' becomes '\';
// field 6 on (the song's name and score) stays as written, so a song's
// name keeps its '/' and its quotes.
std::string rewriteCommandLine(std::string line);

// Cuts an already rewritten line at ';' (neighbouring separators count as
// one, so an empty field is skipped and the later ones move up), drops every
// line feed from each field and fills the fields in order; later fields are
// ignored, missing ones stay empty or 0.
Record parseRecord(const std::string& rewritten);

// A decimal field as the record reads it: leading blanks, an optional sign,
// digits up to the first other character; 0 when there are none, and the
// nearest 32-bit limit when the digits do not fit.
int32_t decimalField(const std::string& text);

// A folder or file field as a path of this system: '\' separates folders,
// as '/' does.
std::string fieldPath(const std::string& field);

// `name` inside `folder` (the name alone when the folder is empty).
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace logship
