/*
 * Turns a layout XML file into the renderer's record. loadLayout picks the file, reads its text
 * and lets readLayout fill a copy of the record, which replaces the caller's only on success.
 * readLayout takes the root's attributes first, then the grouped elements through a table of
 * readers, and last the rectangles by name. A group or rectangle that is absent keeps its earlier
 * values, while an attribute absent from an element that is present takes the default its reader
 * passes.
 */
#include "renderer/Layout.h"

#include "renderer/Log.h"
#include "renderer/XmlFile.h"
#include "platform/Path.h"

#include <tinyxml.h>

#include <cstring>

namespace glimmer {
namespace {

constexpr int32_t kAdjustMsDefault = 300;
constexpr int32_t kTimeStepFallback = 100;

// Runs for each file with a valid root, so an attribute left out replaces the record's value with
// the default given here: without LeftWidth the field becomes 0, not the built-in 150.
void readRoot(const TiXmlElement& e, RendererConfig& c) {
    c.leftWidth = intAttribute(e, "LeftWidth", 0);
    c.pixelsPerMs = floatAttribute(e, "PixelsPerMs", 0);
    c.wordGap = intAttribute(e, "WordGap", 0);
    c.smallWordGap = intAttribute(e, "SmallWordGap", 0);
    c.timeStep = intAttribute(e, "TimeStep", 0);
    c.moveCursorWidth = intAttribute(e, "MoveCursorWidth", 0);
    c.moveCursorMs = intAttribute(e, "MoveCursorMs", 0);
    c.adjustMs = intAttribute(e, "AdjustMs", kAdjustMsDefault);
    c.floating = switchAttribute(e, "Floating");
    c.pitchStep = floatAttribute(e, "PitchStep", 0);
}

// The grouped elements, each read only when present.
void readLyricEval(const TiXmlElement& e, RendererConfig& c) {
    c.lyricEvalMin = floatAttribute(e, "Min", 0);
    c.lyricEvalCounter = intAttribute(e, "Counter", 0);
}
void readEvalState(const TiXmlElement& e, RendererConfig& c) {
    c.evalStateCounter = intAttribute(e, "Counter", 0);
}
void readBackColor(const TiXmlElement& e, RendererConfig& c) {
    c.backColorWave = colourAttribute(e, "Wave");
    c.backColorLyric = colourAttribute(e, "Lyric");
}
void readFontScale(const TiXmlElement& e, RendererConfig& c) {
    c.lyricScale = floatAttribute(e, "LyricScale", 0);
    c.timeStampFontScale = floatAttribute(e, "TimeStampFontScale", 0);
    c.tipFontScale = floatAttribute(e, "TipFontScale", 0);
}
void readPanel(const TiXmlElement& e, RendererConfig& c) {
// Field and attribute name come from the one list in the header, so a switch added there is read
// here too.
#define GLIMMER_READ_PANEL(field, name) c.panel.field = switchAttribute(e, name);
    GLIMMER_LAYOUT_PANELS(GLIMMER_READ_PANEL)
#undef GLIMMER_READ_PANEL
}
void readFontColor(const TiXmlElement& e, RendererConfig& c) {
    c.textColor = colourAttribute(e, "Color");
    c.glowColor = colourAttribute(e, "Glow");
    c.tipColor = colourAttribute(e, "TipColor");
    c.timeStampColor = colourAttribute(e, "TimeStampColor");
}
void readAnchor(const TiXmlElement& e, RendererConfig& c) {
    c.anchorType = intAttribute(e, "AnchorType", 0);
    c.leftMargin = intAttribute(e, "LeftMargin", 0);
    c.topMargin = intAttribute(e, "TopMargin", 0);
    c.rightMargin = intAttribute(e, "RightMargin", 0);
    c.bottomMargin = intAttribute(e, "BottomMargin", 0);
}
void readFps(const TiXmlElement& e, RendererConfig& c) { c.fps = floatAttribute(e, "value", 0); }
void readProgressEffect(const TiXmlElement& e, RendererConfig& c) {
    c.progressBase = floatAttribute(e, "base", 0);
    c.progressSpeed = floatAttribute(e, "speed", 0);
}

// Ties a child element's name to the function that reads it.
struct Group {
    const char* name;
    void (*read)(const TiXmlElement&, RendererConfig&);
};
// In reading order; the time step is checked right after EvalState.
constexpr Group kGroups[] = {
    {"LyricEval", readLyricEval},
    {"EvalState", readEvalState},
    {"BackColor", readBackColor},
    {"FontScale", readFontScale},
    {"Panel", readPanel},
    {"FontColor", readFontColor},
    {"Anchor", readAnchor},
    {"FPS", readFps},
    {"ProgressEffect", readProgressEffect},
};

// Expands to one exact, case-sensitive comparison per listed rectangle. The result points into c;
// an unknown name gives null.
Rect* rectNamed(RendererConfig& c, const std::string& name) {
#define GLIMMER_FIND_RECT(field, text) \
    if (name == text) \
        return &c.field;
    GLIMMER_LAYOUT_RECTS(GLIMMER_FIND_RECT)
#undef GLIMMER_FIND_RECT
    return nullptr;
}

}  // namespace

Rect rectOf(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto corner = [](int32_t a, int32_t b) {
        // Summed in 64 bits so that large values cannot overflow before the clamp. x 10 and width
        // 100 give x2 109; a width of 0 gives x2 = x - 1, an empty rectangle.
        int64_t v = int64_t(a) + int64_t(b) - 1;
        return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return Rect{x, y, corner(x, width), corner(y, height)};
}

const char* layoutFileName(int32_t mode, bool desktop) {
    if (mode == 1)
        return desktop ? "game_desktop.xml" : "game.xml";
    return desktop ? "ktv_desktop.xml" : "ktv.xml";
}

// Writes straight into `config`, but both failures return before the first write.
bool readLayout(const char* text, size_t size, RendererConfig& config, const std::string& path, bool quiet) {
    TiXmlDocument doc;
    if (!parseXml(text, size, doc, path, quiet))
        return false;
    const TiXmlElement* root = doc.FirstChildElement("RendererConfig");
    if (!root)
        return false;
    RendererConfig& c = config;
    readRoot(*root, c);
    for (const Group& g : kGroups) {
        if (const TiXmlElement* e = root->FirstChildElement(g.name))
            g.read(*e, c);
        // Tests the table's name, not the element, so it runs even when the file has no EvalState.
        // A missing TimeStep was read as 0 and becomes 100 here.
        if (std::strcmp(g.name, "EvalState") == 0 && c.timeStep < 1)
            c.timeStep = kTimeStepFallback;
    }
    for (const TiXmlElement* r = root->FirstChildElement("Rect"); r; r = r->NextSiblingElement("Rect")) {
        // Unknown names are skipped; when a name occurs twice, the later element wins.
        Rect* target = rectNamed(c, textAttribute(*r, "Name"));
        if (!target)
            continue;
        int32_t x = intAttribute(*r, "XPos", 0), y = intAttribute(*r, "YPos", 0);
        int32_t w = intAttribute(*r, "Width", 0), h = intAttribute(*r, "Height", 0);
        *target = rectOf(x, y, w, h);
    }
    return true;
}

bool loadLayout(const char* configFolder, int32_t mode, bool desktop, RendererConfig& config) {
    if (!configFolder || !*configFolder)
        return false;
    std::string narrow = std::string(configFolder) + layoutFileName(mode, desktop);
    std::string path, text;
    if (!fileSystemPath(narrow, path) || !plat::readWholeFile(path, text)) {
        logRawf("open file error: %s\n", narrow.c_str());
        return false;
    }
    // A failed read leaves the record as it was.
    RendererConfig next = config;
    if (!readLayout(text.data(), text.size(), next, path))
        return false;
    // `next` began as a copy, so whatever the file did not touch carries over.
    config = next;
    return true;
}

}  // namespace glimmer
