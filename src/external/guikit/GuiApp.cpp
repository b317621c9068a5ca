/*
 * Runs a GUI without a display: windows, boxes and settings are kept as named text items on one
 * Screen that the forms share. createGui() builds the single root and loads any script named by
 * the environment or the command line; the program then registers listeners by form id and calls
 * run(). Each frame calls the application listener first and then steps the driver, which acts on
 * the root as its host. A scripted send or click finds the form's listener, calls it directly and
 * leaves its return value in "act.result". destroyGui() ends the root and the forms it owns.
 */
#include "GuiApp.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace guikit {

GuiApp::GuiApp(std::FILE* out)
    : screen_(out),
      driver_(screen_),
      login_(screen_),
      lobbyList_(screen_),
      friendList_(screen_),
      confirm_(screen_),
      notice_(screen_),
      loginFrame_(screen_),
      myInfo_(screen_),
      gifts_(screen_),
      roomControl_(screen_),
      speaker_(screen_),
      frameBar_(screen_),
      floating_(screen_),
      lobbyTabs_(screen_),
      roomList_(screen_),
      greenRoomList_(screen_),
      privateInvite_(screen_),
      roomManager_(screen_),
      setup_(screen_),
      setSound_(screen_) {
    // The platform layer now holds a pointer to a member of this object, so the destructor has to
    // take it back before the member goes away.
    plat::setClipboard(&clipboard_);
}

GuiApp::~GuiApp() {
    // Another clipboard may have been installed since construction; only our own is taken out, so
    // that one stays in use.
    if (plat::clipboard() == &clipboard_)
        plat::setClipboard(nullptr);
    if (ownOut_) {
        // Members are destroyed after this body, screen_ among them. Detaching the file first
        // keeps the screen from holding a stream that is already closed.
        screen_.setOut(nullptr);
        std::fclose(ownOut_);
    }
}

// A busy clipboard refuses and leaves opened_ as it was. Opening it again while it is already open
// succeeds.
bool ScreenClipboard::open() {
    if (busy_)
        return false;
    opened_ = true;
    return true;
}

// Without a successful open() this does nothing, and neither does setText(), so a refused copy
// leaves the earlier "clipboard" item in place.
void ScreenClipboard::empty() {
    if (opened_)
        screen_.set("clipboard", "");
}

void ScreenClipboard::setText(const std::string& text) {
    if (opened_)
        screen_.set("clipboard", toUtf8(text.c_str()));
}

void GuiApp::setSpeakerShown(bool shown) {
    speakerShown_ = shown;
    screen_.set("speaker.shown", shown ? "1" : "0");
}

void GuiApp::configureFromEnvironment() {
    if (const char* fast = std::getenv("GUIKIT_FAST"); fast && std::string(fast) == "1")
        pace_ = 0;
    // An unset or empty variable keeps the stream given to the constructor, and so does a file
    // that cannot be opened. The ownOut_ test makes a second call keep the file opened by the
    // first instead of leaking it.
    if (const char* out = std::getenv("GUIKIT_OUT"); out && *out && !ownOut_)
        if ((ownOut_ = std::fopen(out, "ae"))) {
            // Line buffering hands each finished line to the file at once, so another process can
            // follow the output while this one runs.
            std::setvbuf(ownOut_, nullptr, _IOLBF, 0);
            screen_.setOut(ownOut_);
        }
    std::string path;
    if (const char* env = std::getenv("GUIKIT_SCRIPT"))
        path = env;
    // Linux lists the program's arguments here, each ended by a zero byte, which is why getline
    // splits on '\0'. This finds the arguments without needing main()'s argv. If the file cannot
    // be opened, the loop ends at once and the path from the environment stands.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    const std::string prefix = "guikit-script=";
    // The argument wins over GUIKIT_SCRIPT, and the last matching one wins over earlier ones:
    // "guikit-script=a.txt" gives the path "a.txt".
    while (std::getline(cmdline, arg, '\0'))
        if (arg.compare(0, prefix.size(), prefix) == 0)
            path = arg.substr(prefix.size());
    // A failure is kept rather than reported here, and run() announces it. The fallback text makes
    // sure scriptError_ is not empty after a failed load, since run() takes empty to mean no
    // error.
    if (!path.empty() && !loadScriptFile(path, scriptError_) && scriptError_.empty())
        scriptError_ = "cannot read the script " + path;
}

bool GuiApp::loadScriptText(const std::string& text, std::string& error) { return driver_.loadText(text, error); }

bool GuiApp::loadScriptFile(const std::string& path, std::string& error) {
    screen_.note("script " + path);
    return driver_.loadFile(path, error);
}

void GuiApp::run() {
    screen_.note("main loop starts");
    // A script that failed to load ends the run before its first frame, with a FAIL line in the
    // output, rather than leaving the program running with no script to stop it.
    if (!scriptError_.empty()) {
        screen_.note("FAIL " + scriptError_);
        quitRequested_ = true;
    }
    auto next = std::chrono::steady_clock::now();
    while (!quitRequested_) {
        ++frames_;
        // The listener is looked up anew in each frame, so registering or removing one takes
        // effect without restarting the loop.
        if (auto* app = dynamic_cast<IGuiApplicationListener*>(listener(GUI_FORM_APPLICATION)))
            app->onFrame();
        // When onFrame() asked to quit, the driver must not play another script step in this
        // frame.
        if (quitRequested_)
            break;
        driver_.step(*this);
        // Deadlines are added to the previous deadline, not to the current time, so small delays
        // do not pile up. At a pace of 30 the step is 1000000 / 30 = 33333 microseconds. A frame
        // that overran resets the deadline to now; otherwise the loop would rush through frames to
        // catch up.
        if (pace_ > 0) {
            next += std::chrono::microseconds(1000000 / pace_);
            auto now = std::chrono::steady_clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;
        } else {
            // Keeps the deadline current while there is no pause, so that a pace set later starts
            // from now and not from a time long past.
            next = std::chrono::steady_clock::now();
        }
    }
    // Clearing the request at the end, not at the start, lets a quit() made before run() still
    // count and allows run() to be called again.
    quitRequested_ = false;
    screen_.note("main loop ends after " + std::to_string(frames_) + " frames");
}

void GuiApp::quit() { quitRequested_ = true; }

IGuiPrivateVideo* GuiApp::openPrivateVideo(int userId) {
    // The lookup adds an empty slot for a new user, which is filled just below. Later calls for
    // the same user return the same window until it is closed.
    std::unique_ptr<PrivateVideoForm>& form = privateVideos_[userId];
    if (!form)
        form = std::make_unique<PrivateVideoForm>(screen_, "privatevideo." + std::to_string(userId));
    return form.get();
}

void GuiApp::closePrivateVideo(int userId) {
    if (!privateVideos_.erase(userId))
        return;
    // The window object is already gone here; its items are removed by name, such as
    // "privatevideo.42.mute" for user 42. A window item with a suffix not in this list would stay
    // on the screen.
    const std::string name = "privatevideo." + std::to_string(userId);
    for (const char* item : {".caption", ".buttons", ".mute", ".video", ".frame", ".grade"})
        screen_.erase(name + item);
}

void GuiApp::closeAllPrivateVideos() {
    // Closing erases the map entry, which would invalidate an iterator held across the call, so
    // each round starts again from begin().
    while (!privateVideos_.empty())
        closePrivateVideo(privateVideos_.begin()->first);
}

// The address of a member serves as a handle: it is not null, is unique to this root and differs
// from the render window's. It is meant for comparing, not for reading through.
GuiWindow GuiApp::getMainWindow() { return reinterpret_cast<GuiWindow>(&mainWindow_); }

bool GuiApp::getCursorPos(GuiPoint* point) {
    if (!point)
        return false;
    *point = cursor_;
    return true;
}

bool GuiApp::getWindowRect(GuiWindow window, GuiRect* rect) {
    if (!rect || window != getMainWindow())
        return false;
    *rect = windowRect_;
    return true;
}

// Turns position and size into edges: x 10, y 20, width 800, height 600 become the rectangle
// 10,20,810,620. A size of zero is accepted, a negative one is refused, and the repaint flag has
// no effect.
bool GuiApp::moveWindow(GuiWindow window, int x, int y, int width, int height, bool) {
    if (window != getMainWindow() || width < 0 || height < 0)
        return false;
    setWindowRect({x, y, x + width, y + height});
    return true;
}

bool GuiApp::postSysCommand(GuiWindow window, int command, intptr_t) {
    if (window != getMainWindow())
        return false;
    // Other commands to the main window are accepted, with true as the result, but change nothing.
    if (command == GUI_SC_MINIMIZE)
        screen_.set("window.state", "minimized");
    return true;
}

void GuiApp::setWindowRect(const GuiRect& r) {
    windowRect_ = r;
    screen_.set("window", std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                              "," + std::to_string(r.bottom));
}

GuiWindow GuiApp::getRenderWindow() { return reinterpret_cast<GuiWindow>(&renderWindow_); }

void GuiApp::showWaitBox(GuiWindow, const char* text, const char* caption) {
    screen_.set("waitbox.caption", toUtf8(caption));
    screen_.set("waitbox.text", toUtf8(text));
}

void GuiApp::hideWaitBox() {
    screen_.erase("waitbox.caption");
    screen_.erase("waitbox.text");
}

// Does not wait for an answer: the box is recorded as four items and 0 is returned at once. The
// items stay until closeMessageBox(), and a second box overwrites the first.
int GuiApp::showMessageBox(GuiWindow, const char* text, const char* caption, int style, int kind, int last) {
    (void)last;
    screen_.set("msgbox.caption", toUtf8(caption));
    screen_.set("msgbox.style", std::to_string(style));
    screen_.set("msgbox.kind", std::to_string(kind));
    screen_.set("msgbox.text", toUtf8(text));
    return 0;
}

void GuiApp::closeMessageBox() {
    for (const char* field : {"msgbox.caption", "msgbox.style", "msgbox.kind", "msgbox.text"})
        screen_.erase(field);
}

int GuiApp::showTipBox(GuiWindow, const char* text, const char* caption, int style, int kind) {
    screen_.set("tipbox.caption", toUtf8(caption));
    screen_.set("tipbox.style", std::to_string(style));
    screen_.set("tipbox.kind", std::to_string(kind));
    screen_.set("tipbox.text", toUtf8(text));
    return 0;
}

void GuiApp::showNoticeBox(GuiWindow, const char* text, const char* caption, int style) {
    // The whole notice is one item, so style 1, caption "Hi" and text "Bye" read "1 Hi | Bye". A
    // null caption or text counts as empty.
    screen_.set("noticebox",
                std::to_string(style) + " " + toUtf8(caption ? caption : "") + " | " + toUtf8(text ? text : ""));
}

void GuiApp::closeTipBox() {
    for (const char* field : {"tipbox.caption", "tipbox.style", "tipbox.kind", "tipbox.text"})
        screen_.erase(field);
}

void GuiApp::showFrame(const char* name) { screen_.set("frame", toUtf8(name)); }

void GuiApp::update(uint32_t) {}

// A form has one listener at a time: a new one replaces the old, and null removes the entry.
void GuiApp::registerListener(int formId, IGuiListener* listener) {
    if (listener)
        listeners_[formId] = listener;
    else
        listeners_.erase(formId);
}

bool GuiApp::showGiftTab(const std::string& tab) {
    static const std::pair<const char*, GiftsForm::Tab> kTabs[] = {
        {"gift", GiftsForm::Tab::Gift}, {"luxury", GiftsForm::Tab::Luxury}, {"other", GiftsForm::Tab::Other}};
    for (const auto& t : kTabs)
        if (tab == t.first) {
            gifts_.showTab(t.second);
            return true;
        }
    return false;
}

bool GuiApp::typeInput(const std::string& input, const std::string& text) {
    if (input == "chat")
        chat_.typeInput(text);
    else if (input == "big" || input == "small")
        speakerSend_.typeInput(text, input == "big" ? SpeakerSendForm::kBig : SpeakerSendForm::kSmall);
    else
        return false;
    return true;
}

namespace {

// Hands the record to the send of listener L, with its result as
// act.result; false when the form has no listener of that kind.
template <class L>
bool sendTo(IGuiListener* listener, const GuiChatSendRecord* record, Screen& screen) {
    auto* l = dynamic_cast<L*>(listener);
    if (!l)
        return false;
    // With an empty input the listener is not called and "act.result" keeps its old value, yet the
    // press still counts as having reached a listener.
    if (record)
        screen.set("act.result", std::to_string(l->onSend(record)));
    return true;
}

}  // namespace

bool GuiApp::pressSend(int formId, std::string& error) {
    // Other forms have no send button here; they give false with the error text left untouched.
    if (formId != GUI_FORM_CHAT && formId != GUI_FORM_SPEAKER && formId != GUI_FORM_SPEAKER_SEND)
        return false;
    // The record is large; the input is empty when it holds nothing to send.
    auto record = std::make_unique<GuiChatSendRecord>();
    const bool filled =
        formId == GUI_FORM_CHAT ? chat_.fillSendRecord(*record) : speakerSend_.fillSendRecord(*record);
    screen_.note(filled ? "send " + std::to_string(record->kind) : "send: the input is empty");
    const GuiChatSendRecord* sent = filled ? record.get() : nullptr;
    IGuiListener* l = listener(formId);
    // Each form needs its own listener interface, so a listener of the wrong kind is treated like
    // a missing one. The two speaker forms share the record filled from speakerSend_.
    const bool reached = formId == GUI_FORM_CHAT      ? sendTo<IGuiChat::IListener>(l, sent, screen_)
                         : formId == GUI_FORM_SPEAKER ? sendTo<IGuiSpeaker::IListener>(l, sent, screen_)
                                                      : sendTo<IGuiSpeakerSend::IListener>(l, sent, screen_);
    if (!reached)
        error = "no listener of form " + std::to_string(formId);
    return reached;
}

bool GuiApp::clickMenu(const std::string& caption, std::string& error) {
    // The "menu.rows" item doubles as the sign that a menu is open.
    if (!screen_.has("menu.rows")) {
        error = "no menu is open";
        return false;
    }
    const int id = menu_.idOf(caption);
    if (id < 0) {
        error = "the menu has no item " + caption + " (" + screen_.get("menu.rows") + ")";
        return false;
    }
    // Closed before the listener runs, so that a menu the listener opens in reply is not closed by
    // this click. The id was taken beforehand.
    menu_.close();
    auto* l = dynamic_cast<IGuiMenu::IListener*>(listener(GUI_FORM_GAME_MENU));
    if (!l) {
        error = "no listener of form " + std::to_string(GUI_FORM_GAME_MENU);
        return false;
    }
    screen_.set("act.result", std::to_string(l->onClickedMenuItem(id)));
    return true;
}

bool GuiApp::clickLink(const std::string& shown, std::string& error) {
    auto* l = dynamic_cast<IGuiChat::IListener*>(listener(GUI_FORM_CHAT));
    if (!l) {
        error = "no listener of form " + std::to_string(GUI_FORM_CHAT);
        return false;
    }
    int result = 0;
    if (!chat_.clickLink(shown, *l, result, error))
        return false;
    screen_.set("act.result", std::to_string(result));
    return true;
}

// False means an unknown name or a refused value. Names starting with "setup." go to the setup
// form without that prefix, so "setup.x" arrives there as "x".
bool GuiApp::setField(const std::string& name, const std::string& value) {
    const std::string setup = "setup.";
    if (name.compare(0, setup.size(), setup) == 0)
        return setup_.setField(name.substr(setup.size()), value);
    if (name == "chat.tab") {
        if (value != "0" && value != "1" && value != "2")
            return false;
        chat_.selectTab(toInt(value));
        return true;
    }
    // Empty text or a character other than a digit or minus is turned down before conversion;
    // after that pickTarget() decides.
    if (name == "chat.target")
        return !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos &&
               chat_.pickTarget(toInt(value));
    if (name == "chat.colour") {
        // Accepts exactly eight hexadecimal digits, such as "00ff80FF", or an empty value, which
        // is passed on as well.
        const bool hex =
            value.size() == 8 && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (!hex && !value.empty())
            return false;
        chat_.pickColour(value);
        return true;
    }
    return false;
}

IGuiListener* GuiApp::listener(int formId) {
    // Uses find() because operator[] would add a null entry for every form asked about.
    auto it = listeners_.find(formId);
    return it == listeners_.end() ? nullptr : it->second;
}

void GuiApp::setConfigFolder(const char* folder) { screen_.set("config.folder", toUtf8(folder)); }

void GuiApp::setRegisterInfo(const char* configFolder, const char* userPartial, const char* songUrl,
                             const char* rankingUrl, const char* registerUrl, const char* registUrl) {
    screen_.set("register.config", toUtf8(configFolder));
    screen_.set("register.partial", toUtf8(userPartial));
    screen_.set("register.song", toUtf8(songUrl));
    screen_.set("register.ranking", toUtf8(rankingUrl));
    screen_.set("register.url", toUtf8(registerUrl));
    screen_.set("register.regist", toUtf8(registUrl));
}

}  // namespace guikit

namespace {
guikit::GuiApp* g_root = nullptr;
}

extern "C" {

GUIKIT_API IGuiApplication* createGui() {
    // Only one root exists at a time: a second call gets null until destroyGui() has run.
    if (g_root)
        return nullptr;
    // The root is stored before it is configured, so destroyGui() can release it from then on.
    g_root = new guikit::GuiApp(stdout);
    g_root->configureFromEnvironment();
    return g_root;
}

GUIKIT_API void destroyGui() {
    // Calling this without a root is harmless, as deleting null does nothing. Resetting the
    // pointer is what lets createGui() build a new root.
    delete g_root;
    g_root = nullptr;
}
}
