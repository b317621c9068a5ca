// The lines of the chat windows, drawn in the order in which they arrived,
// window by window, also when some of them wait for the records of the
// players they name.
//
// A line enters with a drawing step. One that needs no records is ready at
// once; one that waits gets a ticket, with which the transaction fetching
// its players hands the records in. A window's lines are drawn from the
// front: a ready line is drawn once every line before it is drawn; a line
// still waiting holds the later ones back until its records come or its wait
// runs out, and is then drawn from what it carries itself (names and ids, no
// badges), so that no line is lost and none overtakes another. With nothing
// waiting, a line is drawn before enter returns. Main thread only.
#pragma once

#include "Netweave/INet.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class CChatLineOrder {
public:
    // The windows whose lines keep their order among themselves.
    enum Window { kRoomChat, kSpeakers, kWindowCount };
    // Draws the line with its players' records, or with none (null) when its
    // wait ran out.
    using Draw = std::function<void(const Net::_tNetPlayerInfo* receiver, const Net::_tNetPlayerInfo* sender)>;
    using Clock = std::function<uint32_t()>;

    static constexpr uint32_t kDefaultWaitMs = 3000;

    // clock: milliseconds on a wrapping 32-bit scale (default: the process
    // tick count).
    explicit CChatLineOrder(Clock clock = Clock());

    // A new line that waits for its players, at the back of its window; its
    // ticket (never 0).
    uint32_t enter(Window window, Draw draw);
    // A new line that needs no records (its step gets none).
    void enterReady(Window window, Draw draw);
    // True while the ticket's line has not been drawn.
    bool isWaiting(uint32_t ticket) const;
    // The line's records have come: it is drawn as soon as it is at the front.
    void playersKnown(uint32_t ticket, const Net::_tNetPlayerInfo& receiver, const Net::_tNetPlayerInfo& sender);
    // Draws, front first, every line that is ready or whose wait ran out.
    void drawDue();

    void setWaitMs(uint32_t ms) { waitMs_ = ms; }
    uint32_t waitMs() const { return waitMs_; }
    void setClock(Clock clock);
    size_t waitingCount() const;

private:
    struct Line {
        uint32_t ticket = 0;
        uint32_t arrivedAt = 0;
        bool ready = false;
        Draw draw;
        std::unique_ptr<Net::_tNetPlayerInfo> receiver;  // set with the sender once both are known
        std::unique_ptr<Net::_tNetPlayerInfo> sender;
    };
    Line* find(uint32_t ticket);
    void push(Window window, Line line);
    void drawDue(std::deque<Line>& lines, uint32_t now);

    Clock clock_;
    uint32_t waitMs_ = kDefaultWaitMs;
    uint32_t lastTicket_ = 0;
    std::deque<Line> windows_[kWindowCount];
    bool drawing_ = false;
};
