// The loudspeaker's lucky-gift broadcast line.
#pragma once

#include "Netweave/INet.h"

#include <string>

class CSpeaker {
public:
    virtual ~CSpeaker() = default;

    virtual void onSystemSpeakLuck(const std::string& text, const Net::_tNetPlayerInfo& player) = 0;
};
