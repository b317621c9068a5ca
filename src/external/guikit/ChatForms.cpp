#include "ChatForms.h"

#include "Forms.h"

namespace guikit {

namespace {

std::string utf8(const char* text) { return text ? toUtf8(text) : std::string(); }

}  // namespace

ChatPiece textPiece(const char* font, const char* colour, const char* text) {
    ChatPiece p;
    p.kind = ChatPiece::kText;
    p.font = utf8(font);
    p.colour = utf8(colour);
    p.text = utf8(text);
    return p;
}

ChatPiece imagePiece(const char* set, const char* image) {
    ChatPiece p;
    p.kind = ChatPiece::kImage;
    p.set = utf8(set);
    p.image = utf8(image);
    return p;
}

ChatPiece linkPiece(const char* font, const char* normal, const char* hover, const char* click, const char* shown,
                    const char* link) {
    ChatPiece p;
    p.kind = ChatPiece::kLink;
    p.font = utf8(font);
    p.colour = utf8(normal);
    p.hover = utf8(hover);
    p.click = utf8(click);
    p.text = utf8(shown);
    p.value = utf8(link);
    return p;
}

std::string describePiece(const ChatPiece& p) {
    switch (p.kind) {
        case ChatPiece::kText: return "text|" + p.font + "|" + p.colour + "|" + p.text;
        case ChatPiece::kImage: return "image|" + p.set + "|" + p.image;
        case ChatPiece::kLink:
            return "link|" + p.font + "|" + p.colour + "|" + p.hover + "|" + p.click + "|" + p.text + "|" +
                   p.value;
        case ChatPiece::kAnimation: return "anim|" + p.set + "|" + p.image;
    }
    return std::string();
}

std::string readPiece(const ChatPiece& p) {
    switch (p.kind) {
        case ChatPiece::kText: return p.text;
        case ChatPiece::kImage: return "{" + p.image + "}";
        case ChatPiece::kLink: return "<" + p.text + ">";
        case ChatPiece::kAnimation: return "{~" + p.image + "}";
    }
    return std::string();
}

// ---- lines --------------------------------------------------------------------

ChatLine& ChatLines::current() {
    // Pieces without an open line start one of their own.
    if (lines_.empty() || lines_.back().closed) {
        lines_.emplace_back();
        screen_.set(prefix_ + ".count", std::to_string(lines_.size()));
    }
    return lines_.back();
}

void ChatLines::begin(int flag) {
    if (depth_++ > 0)
        return;
    lines_.emplace_back();
    lines_.back().beginFlag = flag;
    screen_.set(prefix_ + ".count", std::to_string(lines_.size()));
}

void ChatLines::append(ChatPiece piece) {
    ChatLine& line = current();
    line.pieces.push_back(std::move(piece));
    screen_.set(key(lines_.size() - 1) + "." + std::to_string(line.pieces.size()),
                describePiece(line.pieces.back()));
}

void ChatLines::end(int flag) {
    if (depth_ > 0 && --depth_ > 0)
        return;
    ChatLine& line = current();
    line.endFlag = flag;
    line.closed = true;
    std::string text;
    for (const ChatPiece& p : line.pieces)
        text += readPiece(p);
    const std::string k = key(lines_.size() - 1);
    screen_.set(k + ".flag", std::to_string(line.beginFlag) + "," + std::to_string(flag));
    screen_.set(k, text);
}

void ChatLines::clear() {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string k = key(i);
        screen_.erase(k);
        screen_.erase(k + ".flag");
        for (size_t j = 0; j < lines_[i].pieces.size(); ++j)
            screen_.erase(k + "." + std::to_string(j + 1));
    }
    lines_.clear();
    depth_ = 0;
    screen_.set(prefix_ + ".count", "0");
    screen_.set(prefix_ + ".cleared", std::to_string(++clears_));
}

// ---- the room chat window -------------------------------------------------------

ChatWindowForm::ChatWindowForm(Screen& s) : screen_(s) {
    for (int c = 0; c < kChannels; ++c)
        channels_.emplace_back(s, "chat." + std::to_string(c));
}

ChatLines* ChatWindowForm::channel(int channel) {
    return channel >= 0 && channel < kChannels ? &channels_[channel] : nullptr;
}

const std::vector<ChatLine>& ChatWindowForm::lines(int channel) const {
    static const std::vector<ChatLine> none;
    return channel >= 0 && channel < kChannels ? channels_[channel].lines() : none;
}

void ChatWindowForm::beginLine(int c, int flag) {
    if (ChatLines* lines = channel(c))
        lines->begin(flag);
}

void ChatWindowForm::appendLink(int c, const char* font, const char* normal, const char* hover, const char* click,
                                const char* shown, const char* link) {
    if (ChatLines* lines = channel(c))
        lines->append(linkPiece(font, normal, hover, click, shown, link));
}

void ChatWindowForm::appendImage(int c, const char* set, const char* image) {
    if (ChatLines* lines = channel(c))
        lines->append(imagePiece(set, image));
}

void ChatWindowForm::appendText(int c, const char* font, const char* colour, const char* text) {
    if (ChatLines* lines = channel(c))
        lines->append(textPiece(font, colour, text));
}

void ChatWindowForm::endLine(int c, int flag) {
    if (ChatLines* lines = channel(c))
        lines->end(flag);
}

void ChatWindowForm::clearChannel(int c) {
    if (ChatLines* lines = channel(c))
        lines->clear();
}

void ChatWindowForm::addChatTarget(const int* id, const char* nickname) {
    if (id)
        screen_.set("chat.target." + std::to_string(*id), utf8(nickname));
}

void ChatWindowForm::enableChatTarget(const int* id, const bool* on) {
    if (id && on)
        screen_.set("chat.target." + std::to_string(*id) + ".on", *on ? "1" : "0");
}

void ChatWindowForm::reset() { screen_.set("chat.resets", std::to_string(++resets_)); }

void ChatWindowForm::setRoomRow(const CRoomData* row) {
    if (row)
        screen_.set("chat.room", rowName(row) + " (" + std::to_string(rowId(row)) + ")");
}

void ChatWindowForm::selectTab(int tab) {
    tab_ = tab;
    screen_.set("chat.tab", std::to_string(tab));
}

// ---- the lobby and loudspeaker windows ------------------------------------------------

void LobbyChatForm::appendLink(const char* font, const char* normal, const char* hover, const char* click,
                               const char* shown, const char* link) {
    lines_.append(linkPiece(font, normal, hover, click, shown, link));
}

void LobbyChatForm::appendImage(const char* set, const char* image) { lines_.append(imagePiece(set, image)); }

void LobbyChatForm::appendAnimation(const char* set, const char* image, const char* definition) {
    ChatPiece p = imagePiece(set, image);
    p.kind = ChatPiece::kAnimation;
    p.value = utf8(definition);
    lines_.append(std::move(p));
}

void LobbyChatForm::appendText(const char* font, const char* colour, const char* text) {
    lines_.append(textPiece(font, colour, text));
}

void SpeakerForm::appendLink(const char* font, const char* normal, const char* hover, const char* click,
                             const char* shown, const char* link) {
    lines_.append(linkPiece(font, normal, hover, click, shown, link));
}

void SpeakerForm::appendImage(const char* set, const char* image) { lines_.append(imagePiece(set, image)); }

void SpeakerForm::appendText(const char* font, const char* colour, const char* text) {
    lines_.append(textPiece(font, colour, text));
}

}  // namespace guikit
