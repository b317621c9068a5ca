// The room's A/V configuration text and the loss counter of the singer's stream.
#include "store/GameInfo.h"

#include "common/FrameConfig.h"
#include "common/GameLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

AvConfig AvConfig::defaults() {
    AvConfig c;
    c.vt = 0;
    c.vw = 320;
    c.vh = 240;
    c.vf = 10;
    c.vr = 10;
    c.vb = 1;
    c.at = 1;
    c.as = 44100;
    c.ac = 2;
    c.abs = 16;
    c.ar = 48000;
    c.ab = 1;
    c.abt = 1000;
    return c;
}

bool AvConfig::operator==(const AvConfig& o) const {
    return vt == o.vt && vw == o.vw && vh == o.vh && vf == o.vf && vr == o.vr && vb == o.vb && at == o.at &&
           as == o.as && ac == o.ac && abs == o.abs && ar == o.ar && ab == o.ab && abt == o.abt;
}

namespace {

// A decimal number as the C library reads it (a text without digits is 0),
// held within the range of an int.
int64_t toNumber(const char* text) {
    long long v = std::strtoll(text, nullptr, 10);
    return std::clamp<long long>(v, INT32_MIN, INT32_MAX);
}

int toInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool attrIs1(const TiXmlElement* e, const char* name) {
    const char* a = e->Attribute(name);
    return a && toNumber(a) == 1;
}

bool readAttr(const TiXmlElement* e, const char* name, int64_t& out) {
    const char* a = e->Attribute(name);
    if (!a)
        return false;
    out = toNumber(a);
    return true;
}

// The decimal text of child `name` of `parent`; 0 when either is missing.
int childValue(const TiXmlElement* parent, const char* name) {
    if (!parent)
        return 0;
    const TiXmlElement* e = parent->FirstChildElement(name);
    if (!e || !e->GetText())
        return 0;
    return toInt(toNumber(e->GetText()));
}

void readVideo(const TiXmlElement* cfg, const char* name, AvConfig& c) {
    const TiXmlElement* v = cfg->FirstChildElement(name);
    c.vt = childValue(v, "t");
    c.vw = childValue(v, "w");
    c.vh = childValue(v, "h");
    c.vf = childValue(v, "f");
    c.vr = childValue(v, "r");
    c.vb = childValue(v, "b");
}

void readAudio(const TiXmlElement* cfg, AvConfig& c) {
    const TiXmlElement* a = cfg->FirstChildElement("a");
    c.at = childValue(a, "t");
    c.as = childValue(a, "s");
    c.ac = childValue(a, "c");
    c.abs = childValue(a, "bs");
    c.ar = childValue(a, "r");
    c.ab = childValue(a, "b");
    c.abt = childValue(a, "bt");
}

std::string describe(const AvConfig& c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "{v %d %d %d %d %d %d; a %d %d %d %d %d %d %d}", c.vt, c.vw, c.vh, c.vf, c.vr,
                  c.vb, c.at, c.as, c.ac, c.abs, c.ar, c.ab, c.abt);
    return buf;
}

}  // namespace

int CGameInfo::ChangeAvCfgFromNetChar(const std::string& text) {
    TiXmlDocument doc;
    if (!parseXmlText(doc, text)) {
        GAME_LOG(ERROR_GAME_TAG, "CGameInfo::ChangeAvCfgFromNetChar - Parse av config error:", text);
        return -1;
    }

    AvConfig player{}, vj{}, priv{};
    bool mute = false;
    if (const TiXmlElement* cfg = doc.FirstChildElement("cfg")) {
        mute = attrIs1(cfg, "mute");
        if (cfg->Attribute("u"))
            avAutoSwitch = attrIs1(cfg, "u");
        // Seconds and minutes to milliseconds; a value beyond the range of an
        // int is held at its end.
        int64_t v = 0;
        if (readAttr(cfg, "i", v))
            avCheckInterval = toInt(v * 1000);
        if (readAttr(cfg, "c", v))
            avBadSamples = toInt(v);
        if (readAttr(cfg, "t", v))
            avLossThreshold = toInt(v);
        if (readAttr(cfg, "d0", v))
            avHoldAfterAuto = toInt(v * 60000);
        if (readAttr(cfg, "d1", v))
            avHoldAfterManual = toInt(v * 60000);
        if (cfg->Attribute("fec"))
            avFec = attrIs1(cfg, "fec");

        if (avAutoSwitch) {
            if (avCheckInterval < 5000 || avCheckInterval >= 300000)
                avCheckInterval = 5000;
            if (avBadSamples < 1 || avBadSamples > 20)
                avBadSamples = 3;
            if (avLossThreshold < 5 || avLossThreshold > 49)
                avLossThreshold = 10;
            if (avHoldAfterAuto < 180000 || avHoldAfterAuto > 3600000)
                avHoldAfterAuto = 600000;
            if (avHoldAfterManual < 180000 || avHoldAfterManual > 3600000)
                avHoldAfterManual = 600000;
        }

        readVideo(cfg, "v", player);
        readVideo(cfg, "vjv", vj);
        readVideo(cfg, "pv", priv);
        readAudio(cfg, player);
        readAudio(cfg, vj);
        readAudio(cfg, priv);
    }

    if (player == avc_player && vj == avc_vj && priv == avc_private && mute == avMute) {
        GAME_LOG(GAME_TAG, "CGameInfo::ChangeAvCfgFromNetChar - Same av config. ", describe(player), " ",
                 describe(vj), " ", describe(priv));
        return 0;
    }

    const bool valid = player.vw > 0 && player.vh > 0 && vj.vw > 0 && vj.vh > 0 && priv.vw > 0 && priv.vh > 0 &&
                       player.as > 0 && player.ac > 0 && player.ar > 0 && player.abt > 0;
    if (valid) {
        avc_player = player;
        avc_vj = vj;
        avc_private = priv;
        avMute = mute;
        return 1;
    }
    GAME_LOG(ERROR_GAME_TAG, "CGameInfo::ChangeAvCfgFromNetChar - av config error.", " avc_player.vw=", player.vw,
             " avc_player.vh=", player.vh, " avc_vj.vw=", vj.vw, " avc_vj.vh=", vj.vh, " avc_private.vw=", priv.vw,
             " avc_private.vh=", priv.vh, " avc_player.as=", player.as, " avc_player.ar=", player.ar,
             " avc_player.ac=", player.ac, " avc_player.abt=", player.abt);
    return -2;
}

void CGameInfo::trackAvSequence(int sequence) {
    if (sequence < 0)
        return;
    if (!lossStarted) {
        lossStarted = true;
        lossFirstSeq = lossLastSeq = sequence;
        lossCount = 0;
        return;
    }
    // Only the numbers between the last one seen and this one are lost: the
    // one that arrived is not (counted, every other number lost would give a
    // ratio of 1, which is never stored, and a heavy loss would go unseen).
    const int64_t gap = int64_t(sequence) - lossLastSeq - 1;
    if (gap > 0)
        lossCount = static_cast<int>(std::min<int64_t>(int64_t(lossCount) + gap, INT32_MAX));
    lossLastSeq = sequence;
    const int64_t span = int64_t(sequence) - lossFirstSeq;
    if (span <= 0)
        return;
    float ratio = static_cast<float>(lossCount) / static_cast<float>(span);
    if (ratio < 1.0f)
        lossRatio = ratio;
}
