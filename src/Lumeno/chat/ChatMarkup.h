// The chat markup: every chat, loudspeaker, system and gift line is one small
// XML document
//   <msg version="2.0.2" type="0"><txt .../><img .../><link .../></msg>\n
// in code page 936 from end to end (the reader takes the bytes unchanged).
// This file holds its writers, the conversion of old plain text, the link
// values and the code-page-936 text helpers they need; the readers are the
// markup operator's renderers (chat/IMOperater.h).
#pragma once

#include <cstddef>
#include <string>

namespace chatmarkup {

constexpr char kVersion[] = "2.0.2";
// The head of every ordinary line, and its tail.
constexpr char kHead[] = "<msg version=\"2.0.2\" type=\"0\">";
constexpr char kTail[] = "</msg>\n";
// What marks a text as markup: a text without it is old plain text.
constexpr char kMarker[] = "<msg version=";
// The image set of faces, badges, icons and dice.
constexpr char kImageSet[] = "chat_imageset";
// The font every text piece of a message is drawn in.
constexpr char kTextPieceFont[] = "simhei_chat";
// Link prefixes; each ends with a colon.
constexpr char kUserPrefix[] = "user:";
constexpr char kLinkPrefix[] = "link:";
constexpr char kRoomPrefix[] = "room:";
constexpr size_t kPrefixLength = 5;

// The plain-text conversion's output holds at most this many bytes.
constexpr size_t kPlainTextMarkupLimit = 65535;
// A face code of old plain text: "[a/N]", N from 1 to 126 without leading zeros.
constexpr int kFirstFace = 1;
constexpr int kLastFace = 126;

// ---- writers (each appends to `out`, or replaces it) ----------------------

// Replaces out with the head.
void beginMsg(std::string& out);
// <txt type="txt" fontid="F" colour="C" fontsize="">TEXT</txt>: the text as
// it stands (callers escape free text first).
void appendTxt(std::string& out, const std::string& fontId, const std::string& colour, const std::string& text);
// <img type="img" set="S" image="I" src="" />
void appendImg(std::string& out, const std::string& set, const std::string& image);
// <link type="link" show="SHOW" link="TARGET" />: both as they stand.
void appendLink(std::string& out, const std::string& show, const std::string& target);
void endMsg(std::string& out);

// The markup of an old plain-text message (UTF-8): its text in black pieces
// (fontid 1), its valid face codes as faces of the image set; at most
// kPlainTextMarkupLimit bytes, cut on a whole character.
std::string convertPlainText(const char* plainTextUtf8);

// ---- link values ------------------------------------------------------------

// shown = NAME(ID), link = user:(ID)NAME.
void makeUserLink(const std::string& name, int id, std::string& shown, std::string& link);
// shown = "...去看看", link = room:(ID).
void makeRoomLink(int roomId, std::string& shown, std::string& link);
// Takes a user link apart: the id between the first "(" and the ")" after it,
// the nickname after that ")" (looking at no more than the first 255 bytes
// after the prefix). False, leaving both unchanged, without the parentheses.
bool parseUserLink(const std::string& link, int& id, std::string& nickname);

// ---- code page 936 ----------------------------------------------------------

// True for a byte that starts a two-byte character.
inline bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// The length of the longest prefix of text[0, length) that holds at most
// maxBytes bytes and ends on a whole character.
size_t wholePrefix(const char* text, size_t length, size_t maxBytes);
// Cuts the text to at most maxBytes bytes, on a whole character.
void cutWhole(std::string& text, size_t maxBytes);
// The first place at or after `from` (a character boundary) where `needle`
// starts on a character boundary, or npos: a byte pair of two characters
// never counts as a match.
size_t findWhole(const std::string& text, const std::string& needle, size_t from = 0);

}  // namespace chatmarkup
