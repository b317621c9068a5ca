// The script driver of the headless GUI: plays a user's actions and checks
// what the user would see, one step per frame of the main loop.
//
// A script is a text file, one command a line; '#' starts a comment line,
// words are separated by blanks and "double quotes" keep blanks in a word.
//   frames N                 let N frames pass
//   expect KEY = VALUE       wait until the item shows exactly VALUE
//   expect KEY ~ TEXT        wait until the item's value contains TEXT
//   expect KEY closed        wait until the item is no longer shown
//     (each expect may end with "within N": at most N frames, default 300;
//     a KEY ending in '*' stands for any item whose key starts so, and the
//     item that meets it is named in the "ok" line)
//   act FORM OP ARGS...      call operation OP of form FORM's listener
//                            (any listener operation, by its name; its
//                            result shows as act.result); onSend of the
//                            chat input (5) and the loudspeaker window and
//                            input (11, 13) is the send button: the form
//                            hands its send record, nothing while its
//                            input is empty, and takes no words (any given
//                            are not read)
//   type chat|big|small TEXT the user types TEXT into the chat input, or
//                            into the loudspeaker input for a big or a
//                            small loudspeaker (replacing what it held)
//   cursor X Y               the mouse cursor moves to (X, Y)
//   window L T R B           the main window is placed at that rectangle
//   gifttab gift|luxury|other  the user turns the gift form to that page
//   answer ok|2|cancel [via FORM]
//                            answer the open message box (else the tip box)
//                            through form 66's listener, with its kind; with
//                            "via FORM", through that form's tips listener
//                            instead (the box's own: button 0 for ok, 1 for
//                            cancel, 2)
//   menu CAPTION             click the open context menu's item of that
//                            caption (as menu.rows shows it): the menu
//                            closes, form 14's listener gets the item's id
//   link TEXT                click the chat window's link that shows TEXT
//                            (the newest line's, channels in order): form
//                            5's listener gets its value, the
//                            private-microphone links their own operations
//   field NAME VALUE         the user sets a field of a form: chat.tab (0
//                            the room, 1 private, 2 family), chat.target (a
//                            user of the chat's target list, -2 the whole
//                            room), chat.colour (AARRGGBB, the colour of
//                            what she types) or a field of the setup dialog
//                            (setup.input, setup.output, setup.camera,
//                            setup.micvolume, setup.musicvolume,
//                            setup.micmonitor, setup.miceffect,
//                            setup.softwaremix, setup.reverb; see SetupForm)
//   step NAME...             a step of the scene is reached: writes
//                            "step NAME..." (a summary counts them)
//   activate                 the main window becomes active
//   quit                     the user closes the main window
//   end                      the main loop ends at once
//   fast | pace N            frames as fast as possible | N frames a second
//   print                    write every shown item to the console
//   include FILE [NAME=VALUE...]
//                            the commands of the script FILE (beside this
//                            one unless the path is absolute), in whose
//                            words ${NAME} is the VALUE given
// A FORM is a form's number or its name in Guikit.h (GUIKIT_FORMS) in any
// case: "act room_control onJoinMicOrder 1" is "act 23 onJoinMicOrder 1".
// ${NAME} in a word is the value of the environment setting NAME (a script
// naming one that is not set does not load); ${shown:KEY} in an act's
// argument is what the item KEY shows when the act runs (the act fails
// while it is not shown).
// A failed expectation or action writes a "FAIL" line and ends the loop.
#pragma once

#include "Screen.h"
#include "guikit/Guikit.h"

#include <map>
#include <string>
#include <vector>

namespace guikit {

// What the driver needs of the GUI root.
class DriverHost {
public:
    virtual ~DriverHost() = default;
    virtual IGuiListener* listener(int formId) = 0;
    virtual void endLoop() = 0;
    virtual void setPace(int framesPerSecond) = 0;  // 0: as fast as possible
    virtual void setCursor(int x, int y) = 0;
    virtual void setWindowRect(const GuiRect& rect) = 0;
    // False for a page the gift form does not have.
    virtual bool showGiftTab(const std::string& tab) = 0;
    // False for an input that is not "chat", "big" or "small".
    virtual bool typeInput(const std::string& input, const std::string& text) = 0;
    // The send button of form formId: false when the form has none (error
    // empty) or no listener (error set); true once pressed.
    virtual bool pressSend(int formId, std::string& error) = 0;
    // Clicks the open menu's item of that caption: false (with `error`)
    // when no menu is open or it has no such item.
    virtual bool clickMenu(const std::string& caption, std::string& error) = 0;
    // False for a field the forms do not have, or a value it cannot take.
    virtual bool setField(const std::string& name, const std::string& value) = 0;
    // Clicks the chat window's link that shows `shown`: false (with `error`)
    // when no chat line has one.
    virtual bool clickLink(const std::string& shown, std::string& error) {
        error = "no chat window";
        (void)shown;
        return false;
    }
};

class Driver {
public:
    explicit Driver(Screen& screen) : screen_(screen) {}

    // Reads the script; false (with `error`) when it cannot be read or holds
    // a line that is not a command.
    bool loadFile(const std::string& path, std::string& error);
    bool loadText(const std::string& text, std::string& error);

    // Runs the script up to its next wait; called once a frame.
    void step(DriverHost& host);

    bool active() const { return pc_ < commands_.size(); }
    bool failed() const { return failed_; }

private:
    struct Command {
        int line = 0;
        std::vector<std::string> words;
    };
    // Appends the commands of a script (`folder`: where its includes are
    // found; `given`: its include's settings).
    bool appendFile(const std::string& path, const std::map<std::string, std::string>& given, int depth,
                    std::string& error);
    bool appendText(const std::string& text, const std::string& folder,
                    const std::map<std::string, std::string>& given, int depth, std::string& error);
    // Runs one command; false while it waits for a later frame.
    bool run(const Command& c, DriverHost& host);
    void fail(const Command& c, const std::string& why, DriverHost& host);

    Screen& screen_;
    std::vector<Command> commands_;
    size_t pc_ = 0;
    bool entered_ = false;
    int left_ = 0;
    bool failed_ = false;
};

// Splits a script line into words ('"' quotes, '\' escapes inside quotes).
bool splitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace guikit
