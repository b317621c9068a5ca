// The gift effect program's inputs besides its command line: the gift
// configuration (its version, base URL and one entry per gift), the network
// configuration's two addresses and the version document.
//
// Thread contract: plain functions over the caller's data; any thread.
#pragma once

#include <QIODevice>
#include <QString>

#include <cstddef>
#include <map>
#include <string>

struct GiftConfigEntry {
    int id = 0;
    // The configuration's base URL followed directly by the gift's "url".
    QString url;
    // MD5 of the effect package archive.
    QString md5;
    QString name;
    QString source;
    QString start;
    QString loop;
    int sleepms = 0;
    double cxy = 1.0;
};

// Gift number to entry, in ascending order.
using GiftTable = std::map<int, GiftConfigEntry>;

// Where the files lie, relative to the program's working folder: the
// client starts it in the program folder, Program/Bin of the installation.
constexpr const char* kGiftConfigPath = "../../Media/Karavo/Config/giftfx_lm.xml";
constexpr const char* kCandidateConfigPath = "../../Media/Karavo/Config/giftfx_lm_new.xml";
// The network configuration is the client's own (its servers, and the
// addresses of the gift updates).
constexpr const char* kNetConfigPath = "../../Media/Karavo/Config/netconfig.xml";

// Reads a gift configuration into *version and *table (a later entry of an id
// replaces an earlier one). False only when the file cannot be opened;
// malformed XML keeps what was read before the fault.
bool readGiftConfig(const QString& path, int* version, GiftTable* table);
bool readGiftConfig(QIODevice& device, int* version, GiftTable* table);

// The addresses of the version document and of the candidate configuration.
struct NetConfig {
    std::string versionUrl;
    std::string configUrl;
};
// Fills *config from the network configuration; true as soon as both
// addresses are known, false when the file cannot be opened or ends first.
bool readNetConfig(const QString& path, NetConfig* config);
bool readNetConfig(QIODevice& device, NetConfig* config);

// The remote version in a version document of `length` bytes: the decimal
// number after its first three bytes (the byte-order mark); 0 for fewer than
// four bytes. Reading stops at a NUL byte.
int parseVersion(const char* body, size_t length);

// `path` made absolute against the working folder.
QString absolutePath(const char* path);
