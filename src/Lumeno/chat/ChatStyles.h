// What the chat objects read at start-up: the style pairs and fonts of the
// style files (gui_chat.xml, gui_speaker.xml: root "chat"), the animated
// faces of chat_ani.cfg, and the rank table that gives a player's badge and
// name colour.
#pragma once

#include "Netweave/INet.h"

#include <map>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// A font id of the markup and a colour (AARRGGBB, as written).
struct ChatStyle {
    std::string fontId;
    std::string colour;
};

// A font of the GUI library and its colours.
struct ChatTextFont {
    std::string name;
    std::string colour;
};
struct ChatLinkFont {
    std::string name;
    std::string normal;
    std::string hover;
    std::string click;
};
struct ChatFonts {
    ChatTextFont text;         // TxtFont: the renderer's own texts
    ChatLinkFont userLink;     // UserLinkFont: "user:" links
    ChatLinkFont contentLink;  // ContentLinkFont: links inside markup
    ChatLinkFont roomLink;     // RoomLinkFont: "room:" links
};

// Face name to its definition line (the line as read, with a line feed).
using AnimatedFaces = std::map<std::string, std::string>;

// Loads a style file; false when it cannot be read or parsed.
bool loadChatStyleFile(const std::string& path, TiXmlDocument& doc);
// The first child of `parent` named `name`, or null (for a null parent too).
const TiXmlElement* chatChild(const TiXmlElement* parent, const char* name);
// Copies the attribute when the element has it; leaves `to` as it was else.
void copyChatAttribute(const TiXmlElement* element, const char* name, std::string& to);

// Reads the fonts under chat/SysFont, each attribute converted from UTF-8
// (absent attributes store empty text); nothing when chat or SysFont is
// missing.
void readChatFonts(const TiXmlElement* chat, ChatFonts& fonts);

// One line of chat_ani.cfg: when it is one element with a Name, stores the
// line and a line feed under that name (replacing an earlier one) and
// returns true.
bool addAnimatedFaceLine(const std::string& line, AnimatedFaces& faces);
// Every line of the file (none when it cannot be opened).
void readAnimatedFaces(const std::string& path, AnimatedFaces& faces);

// The badge and name colour of a player's rank (beauty flag first, then the
// rank bands); nothing is written for a player without a rank.
void chatRankImage(const Net::_tNetPlayerInfo& player, std::string& image, std::string& colour);
