/*
 * Keeps one queue of lines per window and draws each queue from its front. Both ways of entering
 * go through push, which stamps the arrival time and then tries to draw; playersKnown finds its
 * line by ticket, stores the records and tries again. Nothing here runs on a timer, so an expired
 * wait is noticed only at the next drawDue call.
 */
#include "chat/ChatLineOrder.h"

#include "platform/Sync.h"

CChatLineOrder::CChatLineOrder(Clock clock) { setClock(std::move(clock)); }

void CChatLineOrder::setClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock([] { return plat::tickCount(); });
}

uint32_t CChatLineOrder::enter(Window window, Draw draw) {
    // Ticket 0 marks lines that have none, so the counter skips it when it wraps: after 4294967295
    // comes 1.
    if (++lastTicket_ == 0)
        lastTicket_ = 1;
    Line line;
    line.ticket = lastTicket_;
    line.draw = std::move(draw);
    push(window, std::move(line));
    return lastTicket_;
}

void CChatLineOrder::enterReady(Window window, Draw draw) {
    Line line;
    line.ready = true;
    line.draw = std::move(draw);
    push(window, std::move(line));
}

void CChatLineOrder::push(Window window, Line line) {
    line.arrivedAt = clock_();
    windows_[window].push_back(std::move(line));
    // A line that arrives behind one whose wait has run out draws it.
    drawDue();
}

CChatLineOrder::Line* CChatLineOrder::find(uint32_t ticket) {
    // Lines from enterReady carry ticket 0, and without this test a search for 0 would return one
    // of them.
    if (ticket == 0)
        return nullptr;
    for (auto& lines : windows_)
        for (Line& line : lines)
            if (line.ticket == ticket)
                return &line;
    return nullptr;
}

bool CChatLineOrder::isWaiting(uint32_t ticket) const { return const_cast<CChatLineOrder*>(this)->find(ticket); }

void CChatLineOrder::playersKnown(uint32_t ticket, const Net::_tNetPlayerInfo& receiver,
                                  const Net::_tNetPlayerInfo& sender) {
    Line* line = find(ticket);
    // Records that come after the line was drawn, or a second time, are dropped.
    if (!line || line->ready)
        return;
    line->ready = true;
    line->receiver = std::make_unique<Net::_tNetPlayerInfo>(receiver);
    line->sender = std::make_unique<Net::_tNetPlayerInfo>(sender);
    drawDue();
}

void CChatLineOrder::drawDue() {
    // A line drawn from inside a drawing step waits for the outer run.
    if (drawing_)
        return;
    drawing_ = true;
    const uint32_t now = clock_();
    for (auto& lines : windows_)
        drawDue(lines, now);
    drawing_ = false;
}

void CChatLineOrder::drawDue(std::deque<Line>& lines, uint32_t now) {
    while (!lines.empty()) {
        Line& front = lines.front();
        // The unsigned difference survives the wrap of the clock: arrived at 0xFFFFFF00 and now
        // 0x100 gives 512 ms.
        if (!front.ready && now - front.arrivedAt < waitMs_)
            return;
        // The line leaves the queue before its step runs, so isWaiting is already false inside the
        // step.
        Line line = std::move(front);
        lines.pop_front();
        if (line.draw)
            line.draw(line.receiver.get(), line.sender.get());
    }
}

size_t CChatLineOrder::waitingCount() const {
    size_t n = 0;
    for (const auto& lines : windows_)
        n += lines.size();
    return n;
}
