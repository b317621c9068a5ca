/*
 * Turns the messages of a message-only window into calls on the player that owns it. Graph events
 * arrive as posted messages that carry the player's pointer, and a periodic timer compares the
 * playing position with an end time. Both paths either restart a looping player or end it: a
 * completed graph restarts from 0.0, while a reached end time goes back to the stored start. The
 * timer path does nothing until a first event message has made the player known.
 */
#include "PlayerWnd.h"

#include "GraphMgr.h"
#include "player/IPlayer.h"
#include "platform/ThreadMessage.h"

namespace player {

CPlayerWnd::CPlayerWnd() { window_ = plat::createMessageWindow(&CPlayerWnd::procedure, this); }

CPlayerWnd::~CPlayerWnd() {
    stopTimer();
    if (window_)
        plat::destroyMessageWindow(window_);
}

void CPlayerWnd::SetTimer(double start, double end) {
    if (end <= 0 || !window_)
        return;
    plat::setWindowTimer(window_, kEndTimer, kEndTimerPeriodMs);
    timerRunning_ = true;
    start_ = start;
    end_ = end;
}

void CPlayerWnd::stopTimer() {
    if (window_ && timerRunning_)
        plat::killWindowTimer(window_, kEndTimer);
    timerRunning_ = false;
}

intptr_t CPlayerWnd::procedure(void* context, uint32_t window, uint32_t message, uintptr_t wparam,
                               intptr_t lparam) {
    auto* self = static_cast<CPlayerWnd*>(context);
    if (message > plat::kUserMessage) {
        if (!self->player_)
            self->player_ = reinterpret_cast<PlayerWindowHost*>(lparam);
        PlayerWindowHost* p = self->player_;
        if (message == kGraphEventMessage && p) {
            switch (p->GetGraphEvent()) {
                case kGraphEventComplete:
                    if (p->IsLoop()) {
                        p->SetCurPos(0.0);
                        p->Play();
                    } else {
                        p->EndPlay();
                    }
                    break;
                case kGraphEventBufferingEnded: p->RaiseStatus(STATUS_PLAYING); break;
                case kGraphEventBufferingStarted: p->RaiseStatus(STATUS_BUFFERINGDATA); break;
                case kGraphEventError: p->RaiseStatus(STATUS_ERROR); break;
                default: break;
            }
        }
        return 0;
    }
    if (message == kCloseMessage) {
        self->stopTimer();
        plat::destroyMessageWindow(window);
        // Clearing the handle keeps the destructor from destroying the same window a second time.
        self->window_ = 0;
    } else if (message == plat::kTimerMessage && wparam == kEndTimer) {
        self->onTimer();
    }
    return 0;
}

void CPlayerWnd::onTimer() {
    if (!player_)
        return;
    const double position = player_->GetCurPos();
    // The position is looked at only on ticks: with an end of 10.0 and a position of 9.9, playback
    // goes on until the next tick.
    if (position < end_)
        return;
    // At or past the end time: a looping player goes back to the start,
    // any other ends.
    player_->Pause();
    if (player_->IsLoop()) {
        player_->SetCurPos(start_);
        player_->Play();
    } else {
        // Stopped before EndPlay, so that no further tick ends the same playback again.
        stopTimer();
        player_->EndPlay();
    }
}

}  // namespace player
