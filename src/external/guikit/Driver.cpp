/*
 * Loads a text script and plays it against the headless GUI. Loading splits each line into words,
 * fills in settings, expands includes in place and leaves one flat list of commands. Each call of
 * step then runs commands from pc_ on until one has to wait; entered_ and left_ carry that
 * command's wait over to the next call. Commands act through the DriverHost and the Actions table
 * and read results from the Screen. A failure notes the reason, dumps the screen and ends the
 * host's loop.
 */
#include "Driver.h"

#include "Forms.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace guikit {

namespace {
// How many more step calls an expect without "within" may wait after its first check.
constexpr int kDefaultWithin = 300;

// Each name here needs a branch in Driver::run, except include, which is used up while loading. A
// name without one would pass the loader and then do nothing.
bool isCommand(const std::string& w) {
    static const char* const names[] = {"frames", "expect", "act",   "answer", "activate", "quit",    "end",
                                        "fast",   "pace",   "print", "cursor", "window",   "gifttab", "type",
                                        "menu",   "field",  "step",  "link",   "include"};
    for (const char* n : names)
        if (w == n)
            return true;
    return false;
}
// The longest chain of included scripts (a script that includes itself
// stops there).
constexpr int kMaxIncludeDepth = 8;

// A form's id from its number or its name in Guikit.h (without "GUI_FORM_",
// in any case); -1 for neither.
int formIdOf(const std::string& word) {
    char* end = nullptr;
    const long number = std::strtol(word.c_str(), &end, 10);
    // The word counts as a number only if strtol used all of it: "12" gives 12, while "12a" is
    // looked up as a name. A negative number is returned as it is, and the loader refuses it.
    if (!word.empty() && end && *end == '\0')
        return static_cast<int>(number);
    std::string name;
    for (char ch : word)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
#define GUIKIT_FORM_BY_NAME(form, id) \
    if (name == #form) \
        return id;
    // Expands to one comparison for each form in the list; the word was put in upper case to match
    // the names there.
    GUIKIT_FORMS(GUIKIT_FORM_BY_NAME)
#undef GUIKIT_FORM_BY_NAME
    return -1;
}
}  // namespace

// False only for a quote left open. Quotes work at the start of a word: "a b" in quotes is one
// word, but a quote inside a bare word is an ordinary character. An empty pair of quotes gives an
// empty word.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // Inside quotes a backslash takes the next character as it stands, so \" is a
                // quote and \n is just the letter n.
                if (d == '\\' && i < line.size())
                    d = line[i++];
                word += d;
            }
            if (!closed)
                return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
                word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

constexpr char kShownPrefix[] = "shown:";

// Replaces each ${NAME} in `word` by its value among `given` (an include's
// NAME=VALUE words), else the environment's; false (with the name) when
// neither has it. ${shown:KEY} is left for the act.
bool expandSettings(std::string& word, const std::map<std::string, std::string>& given, std::string& missing) {
    for (size_t at = word.find("${"); at != std::string::npos; at = word.find("${", at)) {
        const size_t end = word.find('}', at + 2);
        // A "${" with no closing brace is left as plain text.
        if (end == std::string::npos)
            return true;
        const std::string name = word.substr(at + 2, end - at - 2);
        if (name.rfind(kShownPrefix, 0) == 0) {
            at = end + 1;
            continue;
        }
        const auto it = given.find(name);
        const char* value = it != given.end() ? it->second.c_str() : std::getenv(name.c_str());
        if (!value) {
            missing = name;
            return false;
        }
        // With ROOM=7, "r${ROOM}b" has at 1 and end 7, and becomes "r7b". The search goes on after
        // the inserted value, so a value that itself holds "${" is not expanded again and cannot
        // loop.
        word.replace(at, end + 1 - at, value);
        at += std::strlen(value);
    }
    return true;
}

// Starts the script from the beginning. When loading fails, the list still holds the commands read
// before the bad line.
bool Driver::loadFile(const std::string& path, std::string& error) {
    commands_.clear();
    pc_ = 0;
    entered_ = false;
    return appendFile(path, {}, 0, error);
}

bool Driver::loadText(const std::string& text, std::string& error) {
    commands_.clear();
    pc_ = 0;
    entered_ = false;
    return appendText(text, "", {}, 0, error);
}

bool Driver::appendFile(const std::string& path, const std::map<std::string, std::string>& given, int depth,
                        std::string& error) {
    // Binary mode may leave a carriage return at the end of a line; splitWords takes it as a
    // blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The folder keeps its slash, "a/b.txt" giving "a/", so that an included name can simply be
    // added to it. A path without a slash gives an empty folder.
    const size_t slash = path.rfind('/');
    return appendText(text.str(), slash == std::string::npos ? "" : path.substr(0, slash + 1), given, depth,
                      error);
}

bool Driver::appendText(const std::string& text, const std::string& folder,
                        const std::map<std::string, std::string>& given, int depth, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        Command c;
        // Counts within the script's own text, not within the flat list, so an included command
        // keeps the number it has in its own file.
        c.line = number;
        if (!splitWords(line, c.words)) {
            error = where + "unclosed quote";
            return false;
        }
        // An empty first word is fine to index, as a string's character at its size is the null
        // character; the line then fails as an unknown command.
        if (c.words.empty() || c.words[0][0] == '#')
            continue;
        // Settings are filled in after splitting, so a value with blanks in it stays one word.
        for (std::string& word : c.words) {
            std::string missing;
            if (!expandSettings(word, given, missing)) {
                error = where + "the setting " + missing + " is not set";
                return false;
            }
        }
        const std::vector<std::string>& w = c.words;
        if (!isCommand(w[0])) {
            error = where + "unknown command " + w[0];
            return false;
        }
        if (w[0] == "include") {
            // The included script sees only the settings on this line, then the environment. The
            // including script's own settings are passed on by naming them, as in ROOM=${ROOM},
            // which was expanded above.
            std::map<std::string, std::string> settings;
            for (size_t i = 2; i < w.size(); ++i) {
                const size_t eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) {
                    error = where + "include takes NAME=VALUE after the file, not " + w[i];
                    return false;
                }
                settings[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
            // The loaded script has depth 0, so eight includes can be nested below it; the include
            // in the script at depth 8 is refused.
            if (w.size() < 2 || depth >= kMaxIncludeDepth) {
                error = where + (w.size() < 2 ? "include needs a file" : "includes nested too deep");
                return false;
            }
            const std::string path = !w[1].empty() && w[1][0] == '/' ? w[1] : folder + w[1];
            if (!appendFile(path, settings, depth + 1, error)) {
                error = path + ", " + error;
                return false;
            }
            continue;
        }
        // A form named is held by its number.
        const size_t formWord = w[0] == "act" ? 1 : w[0] == "answer" && w.size() == 4 ? 3 : 0;
        // The form is word 1 of an act and word 3 of a four-word answer; 0 stands for no form, as
        // word 0 is the command itself. Turning names into numbers here reports a wrong name
        // before anything runs and lets run() use toInt.
        if (formWord && formWord < w.size()) {
            const int id = formIdOf(w[formWord]);
            if (id < 0) {
                error = where + "no form " + w[formWord];
                return false;
            }
            c.words[formWord] = std::to_string(id);
        }
        commands_.push_back(std::move(c));
    }
    return true;
}

// Commands that finish at once follow one another within a single call. Only frames and expect can
// hold the script back; the same command is then run again on the next call, with entered_ still
// set.
void Driver::step(DriverHost& host) {
    while (pc_ < commands_.size()) {
        const Command& c = commands_[pc_];
        if (!run(c, host))
            return;
        if (failed_)
            return;
        ++pc_;
        entered_ = false;
    }
}

void Driver::fail(const Command& c, const std::string& why, DriverHost& host) {
    screen_.note("FAIL line " + std::to_string(c.line) + ": " + why);
    screen_.note("shown at the failure:");
    screen_.dump();
    failed_ = true;
    // With pc_ at the end, later calls of step do nothing.
    pc_ = commands_.size();
    host.endLoop();
}

// True means the command is finished, also when it failed; false means it wants to be run again on
// the next step. step() clears entered_ between commands, so first is true only on a command's
// first run.
bool Driver::run(const Command& c, DriverHost& host) {
    const auto& w = c.words;
    const std::string& cmd = w[0];
    bool first = !entered_;
    entered_ = true;

    // "frames 2" returns false twice, taking left_ from 2 to 0, and lets the script go on at the
    // third call. Without a number it waits for one call, and with 0 not at all.
    if (cmd == "frames") {
        if (first)
            left_ = w.size() > 1 ? toInt(w[1]) : 1;
        if (left_ <= 0)
            return true;
        --left_;
        return false;
    }
    if (cmd == "expect") {
        // expect KEY = VALUE | KEY ~ TEXT | KEY closed [within N]
        std::vector<std::string> a(w.begin() + 1, w.end());
        int within = kDefaultWithin;
        // The limit is cut off first, so that only the condition is left to check: KEY = VALUE
        // within 50 goes from five words to three.
        if (a.size() >= 2 && a[a.size() - 2] == "within") {
            within = toInt(a.back());
            a.resize(a.size() - 2);
        }
        bool closedForm = a.size() == 2 && a[1] == "closed";
        // This has to come before matches, which reads a[1] and a[2].
        if (!closedForm && !(a.size() == 3 && (a[1] == "=" || a[1] == "~"))) {
            fail(c, "expect needs KEY = VALUE, KEY ~ TEXT or KEY closed", host);
            return true;
        }
        if (first)
            left_ = within;
        // A key ending in '*' stands for every item whose key starts so.
        std::string key = a[0];
        const bool anyKey = !key.empty() && key.back() == '*';
        const std::string prefix = anyKey ? key.substr(0, key.size() - 1) : key;
        auto matches = [&](const std::string& value) {
            return a[1] == "=" ? value == a[2] : value.find(a[2]) != std::string::npos;
        };
        bool met = false;
        if (!anyKey) {
            met = closedForm ? !screen_.has(key) : screen_.has(key) && matches(screen_.get(key));
        } else {
            // For closed, met starts true and one item with the prefix makes it false. The items
            // are ordered by key, so those with the prefix stand together from lower_bound on.
            met = closedForm;
            for (auto it = screen_.items().lower_bound(prefix);
                 it != screen_.items().end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
                if (closedForm) {
                    met = false;
                    break;
                }
                if (matches(it->second)) {
                    met = true;
                    // The note below then names the item that matched and not the pattern.
                    key = it->first;
                    break;
                }
            }
        }
        if (met) {
            screen_.note("ok " + key + (closedForm ? " closed" : " " + a[1] + " " + a[2]));
            return true;
        }
        // The condition is checked before the limit, so "within 0" still gets one look, and the
        // default of 300 gives 301.
        if (left_ <= 0) {
            fail(c,
                 "expected " + key + (closedForm ? " closed" : " " + a[1] + " " + a[2]) +
                     (screen_.has(key) ? ", shown: " + screen_.get(key) : ", not shown"),
                 host);
            return true;
        }
        --left_;
        return false;
    }
    if (cmd == "act") {
        if (w.size() < 3) {
            fail(c, "act needs FORM OP", host);
            return true;
        }
        int form = toInt(w[1]);
        Args args(w.begin() + 3, w.end());
        // ${shown:KEY}: what the item shows now.
        for (std::string& a : args)
            for (size_t at = a.find("${shown:"); at != std::string::npos; at = a.find("${shown:", at)) {
                // The 8 below is the length of "${shown:". If chat.tab shows 2,
                // "x${shown:chat.tab}" becomes "x2". This waits until the act runs because an
                // item's value can change with each command before it.
                const size_t end = a.find('}', at);
                if (end == std::string::npos)
                    break;
                const std::string key = a.substr(at + 8, end - at - 8);
                if (!screen_.has(key)) {
                    fail(c, key + " is not shown", host);
                    return true;
                }
                const std::string value = screen_.get(key);
                a.replace(at, end + 1 - at, value);
                at += value.size();
            }
        screen_.note("> act " + w[1] + " " + w[2]);
        std::string error;
        // The host gets the first try at a send. It has dealt with it when it returns true or
        // gives an error; false with no error passes the onSend on to the Actions table like other
        // operations.
        if (w[2] == "onSend" && (host.pressSend(form, error) || !error.empty())) {
            if (!error.empty())
                fail(c, error, host);
            return true;
        }
        if (!Actions::table().perform(form, w[2], host.listener(form), args, screen_, error))
            fail(c, error, host);
        return true;
    }
    if (cmd == "answer") {
        std::string op = w.size() > 1 ? w[1] : "ok";
        // An open message box is answered before a tip box.
        std::string box = screen_.has("msgbox.kind") ? "msgbox" : "tipbox";
        if (!screen_.has(box + ".kind")) {
            fail(c, "no box is open", host);
            return true;
        }
        // Read before the items are erased below, as the handler gets it as its argument.
        std::string kind = screen_.get(box + ".kind");
        const bool via = w.size() == 4 && w[2] == "via";
        if (w.size() > 2 && !via) {
            fail(c, "answer needs ok, 2 or cancel, then at most via FORM", host);
            return true;
        }
        const char* name = op == "ok" ? "onClickBtnOK" : op == "2" ? "onClickBtn2" : "onClickBtnCancel";
        screen_.note("> answer " + op + " to " + box + " kind " + kind + (via ? " via " + w[3] : ""));
        // The box closes when it is answered, before the program hears of it.
        for (const char* field : {".text", ".caption", ".style", ".kind"})
            screen_.erase(box + field);
        std::string error;
        // With via, the named form's onClickBtn gets the button's number: 0 for ok, 1 for cancel,
        // 2 for 2. Otherwise the message box's listener gets the box's kind, for a tip box as
        // well.
        const bool done =
            via ? Actions::table().perform(toInt(w[3]), "onClickBtn", host.listener(toInt(w[3])),
                                           {op == "ok"       ? "0"
                                            : op == "cancel" ? "1"
                                                             : "2"},
                                           screen_, error)
                : Actions::table().perform(GUI_FORM_MESSAGE_BOX, name, host.listener(GUI_FORM_MESSAGE_BOX), {kind},
                                           screen_, error);
        if (!done)
            fail(c, error, host);
        return true;
    }
    if (cmd == "activate" || cmd == "quit") {
        screen_.note("> " + cmd);
        std::string error;
        // Both commands go to the application's own listener and take no arguments.
        if (!Actions::table().perform(GUI_FORM_APPLICATION, cmd == "quit" ? "onExitRequest" : "onActivate",
                                      host.listener(GUI_FORM_APPLICATION), {}, screen_, error))
            fail(c, error, host);
        return true;
    }
    if (cmd == "cursor") {
        if (w.size() != 3) {
            fail(c, "cursor needs X Y", host);
            return true;
        }
        screen_.note("> cursor " + w[1] + " " + w[2]);
        host.setCursor(toInt(w[1]), toInt(w[2]));
        return true;
    }
    if (cmd == "window") {
        if (w.size() != 5) {
            fail(c, "window needs LEFT TOP RIGHT BOTTOM", host);
            return true;
        }
        host.setWindowRect({toInt(w[1]), toInt(w[2]), toInt(w[3]), toInt(w[4])});
        return true;
    }
    if (cmd == "gifttab") {
        if (w.size() != 2 || !host.showGiftTab(w[1]))
            fail(c, "gifttab needs gift, luxury or other", host);
        return true;
    }
    if (cmd == "type") {
        // The script's text is UTF-8, while the input forms hold code page 936.
        if (w.size() != 3 || !host.typeInput(w[1], fromUtf8(w[2])))
            fail(c, "type needs chat, big or small and a TEXT", host);
        return true;
    }
    if (cmd == "menu") {
        if (w.size() != 2) {
            fail(c, "menu needs a CAPTION", host);
            return true;
        }
        screen_.note("> menu " + w[1]);
        std::string error;
        if (!host.clickMenu(w[1], error))
            fail(c, error, host);
        return true;
    }
    if (cmd == "link") {
        if (w.size() != 2) {
            fail(c, "link needs the TEXT the link shows", host);
            return true;
        }
        screen_.note("> link " + w[1]);
        std::string error;
        // The text goes on unconverted, as the chat window compares it with link texts kept in
        // UTF-8.
        if (!host.clickLink(w[1], error))
            fail(c, error, host);
        return true;
    }
    if (cmd == "field") {
        if (w.size() != 3 || !host.setField(w[1], w[2]))
            fail(c, "field needs NAME VALUE: a field a form has and a value it takes", host);
        return true;
    }
    if (cmd == "step") {
        // The words are joined by single blanks, so a step's name needs no quotes.
        std::string name;
        for (size_t i = 1; i < w.size(); ++i)
            name += (i > 1 ? " " : "") + w[i];
        screen_.note("step " + name);
        return true;
    }
    if (cmd == "end") {
        screen_.note("> end");
        host.endLoop();
        return true;
    }
    if (cmd == "fast") {
        host.setPace(0);
        return true;
    }
    if (cmd == "pace") {
        host.setPace(w.size() > 1 ? toInt(w[1]) : 30);
        return true;
    }
    if (cmd == "print") {
        screen_.dump();
        return true;
    }
    return true;
}

}  // namespace guikit
