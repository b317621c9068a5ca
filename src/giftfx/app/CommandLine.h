// The gift effect program's command line and the screen its window covers.
//
// Thread contract: plain functions; any thread.
#pragma once

#include "giftfx/app/GiftConfig.h"

#include <QString>
#include <QStringList>

// What the sprite item is given to play.
struct PlayValues {
    QString name;
    QString source;
    QString start;
    QString loop;
    int sleepMs = 0;
    double scale = 1.0;
};

enum class StartMode {
    Exit,    // the program ends at once with -1
    Update,  // effect-package update
    Play,    // plays `values`
};

struct StartChoice {
    StartMode mode = StartMode::Exit;
    PlayValues values;
};

// Evaluates the arguments after the program name: none, or a negative number,
// exits; 0 (or a text that does not start with a number) updates; a gift
// number plays that gift of `gifts` (exits when it is not there); two to six
// arguments give name, source, start, loop, scale and sleep time directly.
StartChoice evaluateCommandLine(const QStringList& arguments, const GiftTable& gifts);

// The exit code of the cases that end at once.
constexpr int kExitRefused = -1;

// The index of the screen the window covers among `count` screens: with two
// or more, screen 1, or screen 0 when the primary is screen 1; else the
// primary.
int chooseScreen(int count, int primary);
