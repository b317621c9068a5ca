// Play mode's settings and the host the sprite item plays in: it pauses and
// ends the event loop as the item asks and, when a frame folder is set, saves
// every k-th frame of the view there as PNG ("frame_000012.png" after tick
// 12).
//
// Settings, from the environment:
//   GIFTFX_FRAMES_DIR     the frame folder (created when missing); unset: none
//   GIFTFX_FRAMES_EVERY   k, a whole number above 0 (default 1)
//   GIFTFX_PLAY_LIMIT_MS  play ends after this much play time (default 60000)
//
// Thread contract: GUI thread only.
#pragma once

#include "giftfx/play/SpriteItem.h"

#include <QProcessEnvironment>
#include <QString>

class QWidget;

struct PlaySettings {
    QString frameFolder;
    int frameEvery = 1;
    int playLimitMs = SpriteItem::kDefaultPlayLimitMs;
};

// A value that is not a whole number above 0 keeps its default.
PlaySettings readPlaySettings(const QProcessEnvironment& environment);

// The name of the frame saved after `tick`.
QString frameFileName(int tick);

class FrameSaver : public PlayHost {
public:
    // `view` is borrowed and outlives the saver's use.
    FrameSaver(QWidget* view, const PlaySettings& settings);
    void tickDone(int tick) override;

private:
    QWidget* view_;
    QString folder_;
    int every_;
};
