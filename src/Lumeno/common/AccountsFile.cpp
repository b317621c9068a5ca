/*
 * Stores and reads one login account as a small XML file whose password is XORed with a key kept
 * in a second file. Reading goes from the file's bytes through parseText to readDocument, which
 * finds the elements by position, so the order in which saveAccountsFile appends them is part of
 * the format. Saving and reading need the same key, normally obtained first from
 * accountScrambleKey. loadAccountsFile adds the creation of a missing file and the account from
 * the command line.
 */
#include "common/AccountsFile.h"

#include "common/HexDigit.h"
#include "common/SavedFiles.h"
#include "platform/Path.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kMaxBytes = 127;

// Compares with the six characters directly; isspace must not be given the negative values that
// code-page bytes take where char is signed.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Decimal reading: leading digits (after an optional sign), 0 when none.
int32_t decimal(const char* text) {
    if (!text)
        return 0;
    long long value = 0;
    bool negative = false;
    const char* p = text;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Past the int32 range value is pinned at 0x80000000, so more digits cannot overflow it.
        // Negated, the pin is exactly the smallest int32; left positive, it is lowered by one
        // below. "2147483648" gives 2147483647, "-2147483648" gives itself and "12ab" gives 12.
        if (value > 0x7fffffffLL)
            value = 0x80000000LL;
    }
    if (negative)
        value = -value;
    if (value > 0x7fffffffLL)
        value = 0x7fffffffLL;
    return static_cast<int32_t>(value);
}

void clearAll(SavedAccount& out) {
    out.account.clear();
    out.password.clear();
    out.status = 0;
    out.line = 0;
}

// Walks the document by position: root, its first child, that one's children.
// True when all four values were read.
bool readDocument(TiXmlDocument& doc, const std::string& key, SavedAccount& out) {
    TiXmlElement* root = doc.FirstChildElement();
    // Takes the first node of whatever type and checks no element names. A comment in this place
    // has no children, so the document is refused.
    TiXmlNode* user = root ? root->FirstChild() : nullptr;
    TiXmlNode* first = user ? user->FirstChild() : nullptr;
    TiXmlElement* name = first ? first->ToElement() : nullptr;
    if (!name) {
        clearAll(out);
        return false;
    }
    const char* usr = name->Attribute("Usr");
    std::string account = usr ? usr : "";

    TiXmlElement* pwd = name->NextSiblingElement();
    if (!pwd) {
        clearAll(out);
        return false;
    }
    const char* scrambled = pwd->Attribute("Pwd");
    std::string password;
    if (scrambled && *scrambled) {
        password = unscrambleAccountPassword(scrambled, key);
        // Empty here means an odd length, a bad digit, an empty key or a first byte that decodes
        // to zero. An empty Pwd attribute does not come this way and reads as no password.
        // out.line keeps its former value on this path, while the other failures reset it.
        if (password.empty()) {
            out.account.clear();
            out.password.clear();
            out.status = 0;
            return false;
        }
    }
    TiXmlElement* status = pwd->NextSiblingElement();
    if (!status) {
        clearAll(out);
        return false;
    }
    TiXmlElement* line = status->NextSiblingElement();
    if (!line) {
        clearAll(out);
        return false;
    }
    // Nothing is stored before all four elements are found. A missing Usr or Flag attribute is no
    // failure: it reads as empty text or 0.
    out.account = account;
    out.password = password;
    out.status = decimal(status->Attribute("Flag"));
    out.line = decimal(line->Attribute("Flag"));
    return true;
}

}  // namespace

std::string trimBlanks(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    // In all-blank text the first loop has already brought begin up to end, so this loop does not
    // run and the result is empty.
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string accountKeySettingPath(const std::string& accountsPath) { return accountsPath + ".key"; }

std::string accountScrambleKey(const std::string& settingPath) {
    std::string key;
    // Bytes after the 37th, such as a line end added by an editor, are ignored.
    if (plat::readWholeFile(settingPath, key) && key.size() >= kAccountKeyLength)
        return key.substr(0, kAccountKeyLength);
    static const char kPrintable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kAccountKeyLength] = {};
    std::ifstream source("/dev/urandom", std::ios::binary);
    if (!source.read(reinterpret_cast<char*>(random), sizeof random))
        return std::string();
    key.clear();
    // The - 1 keeps the terminating zero out of the 62 characters: a random byte of 200 gives
    // index 14, which is 'O'.
    for (unsigned char r : random)
        key += kPrintable[r % (sizeof kPrintable - 1)];
    // A key that could not be saved is not handed out, since a password scrambled with it could
    // not be read back in the next run.
    return saveProgramFile(settingPath, key, 0600) ? key : std::string();
}

std::string scrambleAccountPassword(const std::string& text, const std::string& key) {
    static const char digits[] = "0123456789abcdef";
    const size_t keyLength = key.size();
    if (keyLength == 0)
        return std::string();
    size_t n = std::min(text.size(), kMaxBytes);
    std::string hex;
    hex.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // The key starts over when the text is longer than it. For example 'a' (0x61) under the
        // key byte 'K' (0x4b) gives 0x2a, written as "2a".
        unsigned char b = static_cast<unsigned char>(text[i]) ^ static_cast<unsigned char>(key[i % keyLength]);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string unscrambleAccountPassword(const std::string& hex, const std::string& key) {
    const size_t keyLength = key.size();
    if (hex.size() % 2 || keyLength == 0)
        return std::string();
    std::string out;
    size_t pairs = std::min(hex.size() / 2, kMaxBytes);
    for (size_t i = 0; i < pairs; ++i) {
        int high = hexDigit(hex[2 * i]), low = hexDigit(hex[2 * i + 1]);
        // One bad digit discards the bytes decoded so far, so no partial password is returned.
        // Pairs after a decoded zero or beyond the 127th are not examined.
        if (high < 0 || low < 0)
            return std::string();
        char b = static_cast<char>((high << 4 | low) ^ static_cast<unsigned char>(key[i % keyLength]));
        if (b == 0)
            break;
        out += b;
    }
    return out;
}

bool saveAccountsFile(const std::string& path, const std::string& key, const std::string& account,
                      const std::string& password, int32_t status, int32_t line) {
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("UserInfo");
    // LinkEndChild passes ownership to the parent, so doc frees all these nodes and none is
    // deleted here.
    doc.LinkEndChild(root);
    auto* user = new TiXmlElement("User");
    root->LinkEndChild(user);
    auto* name = new TiXmlElement("UserName");
    name->SetAttribute("Usr", trimBlanks(account).c_str());
    user->LinkEndChild(name);
    auto* pwd = new TiXmlElement("PassWord");
    // The temporary string lives until the end of the statement, and SetAttribute copies its text.
    // For other statuses the element is still written, with an empty value, because readDocument
    // counts on its place.
    pwd->SetAttribute("Pwd", status == 2 || status == 3 ? scrambleAccountPassword(password, key).c_str() : "");
    user->LinkEndChild(pwd);
    auto* flag = new TiXmlElement("Status");
    flag->SetAttribute("Flag", status);
    user->LinkEndChild(flag);
    auto* lineElement = new TiXmlElement("Line");
    lineElement->SetAttribute("Flag", line);
    user->LinkEndChild(lineElement);
    return saveProgramXml(path, doc, 0600);
}

namespace {

// The file holds code-page text: read as single bytes, never as UTF-8 whose
// lead bytes would swallow a closing quote or the terminating zero. The parser
// may still look a few bytes past the end of a malformed text, so it is given
// a zero-padded copy.
bool parseText(std::string text, TiXmlDocument& doc) {
    text.append(8, '\0');
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !doc.Error();
}

}  // namespace

void parseAccounts(const char* xml, const std::string& key, SavedAccount& out) {
    TiXmlDocument doc;
    // Null is read as empty text, which TinyXML reports as an error, so out is cleared.
    if (!parseText(xml ? xml : "", doc)) {
        clearAll(out);
        return;
    }
    readDocument(doc, key, out);
}

bool readAccountsFile(const std::string& path, const std::string& key, SavedAccount& out) {
    TiXmlDocument doc;
    std::string text;
    if (!plat::readWholeFile(path, text) || !parseText(std::move(text), doc)) {
        clearAll(out);
        return false;
    }
    return readDocument(doc, key, out);
}

void loadAccountsFile(const std::string& path, const std::string& key, SavedAccount& out, std::string* commandId,
                      std::string* commandPassword) {
    // If the new file cannot be written either, the read below fails and clears out.
    if (FILE* probe = std::fopen(path.c_str(), "rb"))
        std::fclose(probe);
    else
        saveAccountsFile(path, key, "", "", 0, 0);
    // After a failed read the command line's account is neither used nor cleared.
    if (!readAccountsFile(path, key, out))
        return;
    // A lone id or password is ignored and left in place. Status and line stay as read from the
    // file. Clearing the pair makes it count once: a later load with the same strings gives the
    // file's account.
    if (commandId && commandPassword && !commandId->empty() && !commandPassword->empty()) {
        out.account = *commandId;
        out.password = *commandPassword;
        commandId->clear();
        commandPassword->clear();
    }
}
