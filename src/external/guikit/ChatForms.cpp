/*
 * Turns the program's calls on the chat windows into lines of pieces and shows them as text items
 * on a Screen, where a script can read them. An append call builds a ChatPiece, with its strings
 * converted to UTF-8, and hands it to a ChatLines, which gathers the pieces between begin and end
 * and publishes the whole text at the end. Typed input goes the other way: a form keeps it
 * unconverted and gives it out through fillSendRecord. A clicked link leads back to the listener
 * through clickLink and chatLinkClicked.
 */
#include "ChatForms.h"

#include "Forms.h"

#include <algorithm>
#include <cstring>

namespace guikit {

namespace {

// The null test has to come first, as the behaviour of a std::string made from a null pointer is
// undefined.
std::string utf8(const char* text) { return text ? toUtf8(text) : std::string(); }

// Copies text into a record's field, cut on a whole code page 936 character
// to leave room for the terminator.
template <size_t N>
void copyField(char (&field)[N], const std::string& text) {
    size_t n = 0;
    while (n < text.size()) {
        // A byte from 0x81 up leads a two-byte character. With N = 4 there is room for three
        // bytes: of two such characters only the first is kept, since 2 + 2 > 3, so no half
        // character is left at the end. A lead byte with nothing after it counts as one byte.
        const size_t width = static_cast<unsigned char>(text[n]) >= 0x81 && n + 1 < text.size() ? 2 : 1;
        if (n + width > N - 1)
            break;
        n += width;
    }
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Zero-fills a send record and sets what every input puts in it.
void startSendRecord(GuiChatSendRecord& record, int kind, int receiverId) {
    // Fields that neither this nor the caller sets stay zero, so a loudspeaker record has an empty
    // receiverName. The memset needs the record to stay a plain struct.
    std::memset(&record, 0, sizeof record);
    record.flag = 1;
    record.kind = kind;
    record.receiverId = receiverId;
}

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

// An animation's definition is left out, so it can be read only from the piece's value, while a
// link's value is the last part shown.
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
    // The reference holds only until the next line is added, as lines_ may then move its elements.
    return lines_.back();
}

void ChatLines::begin(int flag) {
    // Only the outermost begin adds a line. For begin, begin, end, end the depth goes 1, 2, 1, 0:
    // the first begin's flag is kept, the second's is dropped, and the line closes at the last end
    // with that end's flag.
    if (depth_++ > 0)
        return;
    lines_.emplace_back();
    lines_.back().beginFlag = flag;
    screen_.set(prefix_ + ".count", std::to_string(lines_.size()));
}

void ChatLines::append(ChatPiece piece) {
    ChatLine& line = current();
    line.pieces.push_back(std::move(piece));
    // Pieces are shown as they arrive, before the line is closed, and count from 1: the second
    // piece of channel 0's first line is chat.0.1.2. The stored piece is described because the
    // parameter has been moved from.
    screen_.set(key(lines_.size() - 1) + "." + std::to_string(line.pieces.size()),
                describePiece(line.pieces.back()));
}

void ChatLines::end(int flag) {
    // At depth 0 this goes on too, so a line that append opened without a begin can be closed. If
    // the last line is closed already, current() starts an empty one, which is closed at once.
    if (depth_ > 0 && --depth_ > 0)
        return;
    ChatLine& line = current();
    line.endFlag = flag;
    line.closed = true;
    // The joined text is published only here, so a script waiting for the line's item never meets
    // a half-built line.
    std::string text;
    for (const ChatPiece& p : line.pieces)
        text += readPiece(p);
    const std::string k = key(lines_.size() - 1);
    screen_.set(k + ".flag", std::to_string(line.beginFlag) + "," + std::to_string(flag));
    screen_.set(k, text);
}

void ChatLines::clear() {
    // The item keys are worked out from the lines and their piece counts, so the items have to be
    // erased while lines_ still holds them; otherwise old pieces would stay on the screen.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string k = key(i);
        screen_.erase(k);
        screen_.erase(k + ".flag");
        for (size_t j = 0; j < lines_[i].pieces.size(); ++j)
            screen_.erase(k + "." + std::to_string(j + 1));
    }
    lines_.clear();
    // A begin still waiting for its end is forgotten, so that the next begin opens a new line.
    depth_ = 0;
    screen_.set(prefix_ + ".count", "0");
    // This count keeps rising, so a second clear can be told from the first although both leave a
    // line count of 0.
    screen_.set(prefix_ + ".cleared", std::to_string(++clears_));
}

// ---- the room chat window -------------------------------------------------------

ChatWindowForm::ChatWindowForm(Screen& s) : screen_(s) {
    // The channels are all made here and none is added later, so the pointers channel() gives out
    // stay valid as long as the form does.
    for (int c = 0; c < kChannels; ++c)
        channels_.emplace_back(s, "chat." + std::to_string(c));
}

ChatLines* ChatWindowForm::channel(int channel) {
    // Null for an index outside 0 to 3; the callers then do nothing.
    return channel >= 0 && channel < kChannels ? &channels_[channel] : nullptr;
}

const std::vector<ChatLine>& ChatWindowForm::lines(int channel) const {
    // The result is a reference, so the empty list has to outlive the call.
    static const std::vector<ChatLine> none;
    return channel >= 0 && channel < kChannels ? channels_[channel].lines() : none;
}

// The parameter is c because one named channel would hide the method called below.
void ChatWindowForm::beginLine(int c, int flag) {
    if (ChatLines* lines = channel(c))
        lines->begin(flag);
}

void ChatWindowForm::appendLink(int c, const char* font, const char* normal, const char* hover, const char* click,
                                const char* shown, const char* link) {
    if (ChatLines* lines = channel(c))
        lines->append(linkPiece(font, normal, hover, click, shown, link));
}

namespace {

// The user id that ends a link value, after `prefix`; false when the value
// does not start with it or no id follows.
bool linkId(const std::string& value, const char* prefix, int& id) {
    const size_t n = std::strlen(prefix);
    // An empty rest is refused here because std::stoll would throw on it.
    if (value.compare(0, n, prefix) != 0 || value.size() == n)
        return false;
    const std::string digits = value.substr(n);
    // The largest int, 2147483647, has ten digits. The length limit keeps std::stoll in range, and
    // 2147483648, also ten digits long, is turned down by the test after it.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10)
        return false;
    const long long v = std::stoll(digits);
    if (v > 0x7fffffffLL)
        return false;
    id = static_cast<int>(v);
    return true;
}

}  // namespace

// A prefix counts only with a whole number after it: "watch:12" calls onPrivateMicWatch(12), while
// "watch:12a" matches no prefix and goes to onClickedLink unchanged in meaning, as an ordinary
// link.
int chatLinkClicked(IGuiChat::IListener& listener, const std::string& value) {
    int id = 0;
    if (linkId(value, "watch:", id))
        return listener.onPrivateMicWatch(id);
    for (const char* answer : {"Y:", "N:"}) {
        const int yes = answer[0] == 'Y' ? 1 : 0;
        if (linkId(value, (std::string("request:") + answer).c_str(), id))
            return listener.onPrivateMicRequest(id, yes);
        if (linkId(value, (std::string("invite:") + answer).c_str(), id))
            return listener.onPrivateMicInvite(id, yes);
    }
    // The converted text is held in a local so that the pointer stays valid during the listener's
    // call.
    const std::string text = fromUtf8(value);
    return listener.onClickedLink(text.c_str());
}

bool ChatWindowForm::clickLink(const std::string& shown, IGuiChat::IListener& listener, int& result,
                               std::string& error) {
    for (const ChatLines& lines : channels_) {
        const std::vector<ChatLine>& all = lines.lines();
        // Lines are searched from the newest back, but channel by channel: an old link in channel
        // 0 is taken before a newer one with the same text in channel 1.
        for (auto line = all.rbegin(); line != all.rend(); ++line)
            for (const ChatPiece& piece : line->pieces)
                if (piece.kind == ChatPiece::kLink && piece.text == shown) {
                    // Returning straight after the call matters: a listener that adds or clears
                    // lines would leave these iterators invalid.
                    result = chatLinkClicked(listener, piece.value);
                    return true;
                }
    }
    error = "no chat line has a link " + shown;
    return false;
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

// The screen item doubles as the list of targets: pickTarget looks the id up there and takes the
// name from it.
void ChatWindowForm::addChatTarget(const int* id, const char* nickname) {
    if (id)
        screen_.set("chat.target." + std::to_string(*id), utf8(nickname));
}

void ChatWindowForm::enableChatTarget(const int* id, const bool* on) {
    if (id && on)
        screen_.set("chat.target." + std::to_string(*id) + ".on", *on ? "1" : "0");
}

void ChatWindowForm::reset() {
    // Only the target goes back to the whole room; the tab, the input and the colours are kept.
    targetId_ = kWholeRoom;
    targetName_.clear();
    screen_.set("chat.resets", std::to_string(++resets_));
}

void ChatWindowForm::setRoomRow(const CRoomData* row) {
    if (row)
        screen_.set("chat.room", rowName(row) + " (" + std::to_string(rowId(row)) + ")");
}

void ChatWindowForm::setInputFont(const _tChatFontInfo* font) {
    if (!font)
        return;
    inputColour_ = font->colour;
    screen_.set("chat.font", utf8(font->sizeLabel) + "|" + utf8(font->fontName) + "|" + utf8(font->colour));
}

void ChatWindowForm::selectChatTarget(int id, const char* nickname) {
    targetId_ = id;
    // The name is kept as the program gave it, for the send record; only the shown copy is UTF-8.
    targetName_ = nickname ? nickname : "";
    screen_.set("chat.selected", std::to_string(id) + " " + utf8(nickname));
}

bool ChatWindowForm::fillSendRecord(GuiChatSendRecord& record) {
    if (input_.empty())
        return false;
    // Tabs 0 to 2 are the room, private and family lines.
    static constexpr int kKindOfTab[] = {3, 1, 2};
    // The range test guards the array and makes an unknown tab a room line: tab 7 gives kind 3
    // like tab 0, while tab 1 gives 1.
    startSendRecord(record, tab_ >= 1 && tab_ <= 2 ? kKindOfTab[tab_] : kKindOfTab[0], targetId_);
    copyField(record.receiverName, targetName_);
    std::string markup(GuiChatSendRecord::kTextSize, '\0');
    int size = static_cast<int>(markup.size());
    // When the markup cannot be built, the input goes out as typed: "{abc}" names no QQFace, so
    // the record's text is {abc}. On success size holds the length written, and the string is cut
    // to it.
    if (getInputMessage(markup.data(), &size))
        markup.resize(static_cast<size_t>(size));
    else
        markup = input_;
    copyField(record.text, markup);
    return true;
}

bool ChatWindowForm::getInputMessage(char* buffer, int* size) {
    std::string markup = "<msg version=\"2.0.2\" type=\"0\">";
    std::string run;
    // Writes the plain text gathered so far as one txt element. It has to run before each face and
    // once at the end to keep text and faces in order; an empty run writes nothing, so two faces
    // side by side have no element between them.
    auto flush = [&] {
        if (run.empty())
            return;
        std::string escaped;
        // Going byte by byte suits code page 936, where the second byte of a character is 0x40 or
        // more and so is never one of these four signs.
        for (char c : run) {
            switch (c) {
                case '&': escaped += "&amp;"; break;
                case '<': escaped += "&lt;"; break;
                case '>': escaped += "&gt;"; break;
                case '"': escaped += "&quot;"; break;
                default: escaped += c;
            }
        }
        markup += "<txt type=\"txt\" fontid=\"1\" colour=\"" + colour() + "\" fontsize=\"\">" + escaped + "</txt>";
        run.clear();
    };
    for (size_t i = 0; i < input_.size(); ++i) {
        const size_t close = input_[i] == '{' ? input_.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            run += input_[i];
            continue;
        }
        // For "hi{QQFace1}" i is 2 and close is 10, so the name is the 7 characters from 3 on.
        // Setting i to close below lets the loop go on after the brace.
        const std::string name = input_.substr(i + 1, close - i - 1);
        if (name.compare(0, 6, "QQFace") != 0)
            return false;
        flush();
        markup += "<img type=\"img\" set=\"chat_imageset\" image=\"" + name + "\" src=\"\" />";
        i = close;
    }
    flush();
    markup += "</msg>\n";
    copyOut(markup, buffer, size);
    return true;
}

void ChatWindowForm::getInputText(char* buffer, int* size) { copyOut(input_, buffer, size); }

void ChatWindowForm::setInputText(const char* text) {
    input_ = text ? text : "";
    screen_.set("chat.input", utf8(input_.c_str()));
}

void ChatWindowForm::notifyRepeatedLine(bool on) {
    if (on)
        screen_.set("chat.repeated", std::to_string(++repeated_));
}

void ChatSetForm::show(const char* name, const bool* on) {
    if (on)
        screen_.set(std::string("chatset.") + name, *on ? "1" : "0");
}

void ChatSetForm::setAutoReplyText(const char* text) { screen_.set("chatset.text", utf8(text)); }

void SpeakerSendForm::insertFace(const char* a, const char* b, const char* c) {
    screen_.set("speakersend.face." + std::to_string(++faces_), utf8(a) + "|" + utf8(b) + "|" + utf8(c));
}

bool SpeakerSendForm::checkText(const char* text, int* size) {
    (void)size;
    // A null text passes the check, and size is neither read nor changed.
    return !text || std::string(text).find("{?}") == std::string::npos;
}

void SpeakerSendForm::getText(char* buffer, int* size) { copyOut(text_, buffer, size); }

void SpeakerSendForm::setText(const char* text) {
    text_ = text ? text : "";
    screen_.set("speakersend.text", utf8(text_.c_str()));
}

// The kind stays until the next typeInput; a setText from the program replaces only the text.
void SpeakerSendForm::typeInput(const std::string& text, int kind) {
    kind_ = kind;
    screen_.set("speakersend.kind", std::to_string(kind));
    setText(text.c_str());
}

bool SpeakerSendForm::fillSendRecord(GuiChatSendRecord& record) const {
    if (text_.empty())
        return false;
    startSendRecord(record, kind_, 0);
    copyField(record.text, text_);
    return true;
}

// With *size 5, "abcdefg" puts "abcd" and the terminator in the buffer and sets *size to 4. On a
// null pointer or a size of 0 or less nothing is written, not even *size.
void copyOut(const std::string& text, char* buffer, int* size) {
    if (!buffer || !size || *size <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(*size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    *size = static_cast<int>(n);
}

void ChatWindowForm::selectTab(int tab) {
    tab_ = tab;
    screen_.set("chat.tab", std::to_string(tab));
}

bool ChatWindowForm::pickTarget(int id) {
    if (id == kWholeRoom) {
        // The whole room needs no entry in the list and is shown by its id alone, without a name.
        targetId_ = kWholeRoom;
        targetName_.clear();
        screen_.set("chat.selected", std::to_string(id));
        return true;
    }
    const std::string key = "chat.target." + std::to_string(id);
    if (!screen_.has(key))
        return false;
    // The item holds UTF-8, so the name is turned back first: selectChatTarget converts it again
    // for display.
    selectChatTarget(id, fromUtf8(screen_.get(key)).c_str());
    return true;
}

// The colour is looked up when the markup is built, so a pick also applies to text typed before
// it.
void ChatWindowForm::pickColour(const std::string& colour) {
    pickedColour_ = colour;
    screen_.set("chat.colour", colour);
}

// ---- the lobby and loudspeaker windows ------------------------------------------------

void LobbyChatForm::appendLink(const char* font, const char* normal, const char* hover, const char* click,
                               const char* shown, const char* link) {
    lines_.append(linkPiece(font, normal, hover, click, shown, link));
}

void LobbyChatForm::appendImage(const char* set, const char* image) { lines_.append(imagePiece(set, image)); }

void LobbyChatForm::appendAnimation(const char* set, const char* image, const char* definition) {
    ChatPiece p = imagePiece(set, image);
    // The kind has to change before append, which describes and shows the piece at once.
    p.kind = ChatPiece::kAnimation;
    p.value = utf8(definition);
    lines_.append(std::move(p));
}

void LobbyChatForm::appendText(const char* font, const char* colour, const char* text) {
    lines_.append(textPiece(font, colour, text));
}

// These calls work without beginLine too: ChatLines then opens a line itself, and endLine closes
// it.
void SpeakerForm::appendLink(const char* font, const char* normal, const char* hover, const char* click,
                             const char* shown, const char* link) {
    lines_.append(linkPiece(font, normal, hover, click, shown, link));
}

void SpeakerForm::appendImage(const char* set, const char* image) { lines_.append(imagePiece(set, image)); }

void SpeakerForm::appendText(const char* font, const char* colour, const char* text) {
    lines_.append(textPiece(font, colour, text));
}

}  // namespace guikit
