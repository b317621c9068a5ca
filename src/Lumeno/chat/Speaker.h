// The loudspeaker's lucky-gift broadcast line.
#pragma once

#include "Netweave/INet.h"

#include <string>

class CSpeakerSet;

class CSpeaker {
public:
    virtual ~CSpeaker() = default;

    // A system loudspeaker line (the lobby's announcement) with the user's
    // loudspeaker settings.
    virtual void showSystemSpeaker(const std::string& text, CSpeakerSet* settings) {
        (void)text;
        (void)settings;
    }

    virtual void onSystemSpeakLuck(const std::string& text, const Net::_tNetPlayerInfo& player) = 0;
};
