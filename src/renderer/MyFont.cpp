#include "renderer/MyFont.h"

#include "renderer/Log.h"
#include "renderer/SceneDraw.h"

#include <algorithm>
#include <cstdlib>

namespace glimmer {

const char kGlyphPagePrefix[] = "MyFont";
const char kGlyphFilePrefix[] = "GlimmerFont";

namespace {

constexpr int64_t kStart = 2;         // a page fills from (2, 2)
constexpr int64_t kRowEnd = 4;        // room kept after a glyph's advance at the right edge
constexpr int64_t kRowGap = 2;        // between rows
constexpr int64_t kLineExtra = 4;     // a row is the line height and this much
constexpr int64_t kGlyphGap = 6;      // between a glyph's advance and the next glyph
constexpr int64_t kSideMargin = 2;    // left and right of the ink, in the glyph's rectangle
constexpr int64_t kBottomMargin = 3;  // below the line, in the glyph's rectangle
constexpr char kTempFolder[] = "/tmp";

std::string pageName(size_t k) { return kGlyphPagePrefix + std::to_string(k); }

// A glyph's advance at `scale`: narrow characters overlap their neighbours' margins.
int32_t advanceOf(int32_t w, bool narrow, float scale) {
    if (narrow)
        return truncPixels(static_cast<double>(scale * static_cast<float>(w - 2) + 0.5f));
    return truncPixels(static_cast<double>(static_cast<float>(w) * scale));
}

}  // namespace

std::string glyphName(char16_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

bool glyphCode(const std::string& name, char16_t& c) {
    const auto* b = reinterpret_cast<const unsigned char*>(name.data());
    auto follows = [](unsigned char v) { return (v & 0xC0) == 0x80; };
    unsigned v = 0;
    if (name.size() == 1 && b[0] < 0x80)
        v = b[0];
    else if (name.size() == 2 && (b[0] & 0xE0) == 0xC0 && follows(b[1]))
        v = (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    else if (name.size() == 3 && (b[0] & 0xF0) == 0xE0 && follows(b[1]) && follows(b[2]))
        v = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    else
        return false;
    // Only the shortest form names a glyph.
    if ((name.size() == 2 && v < 0x80) || (name.size() == 3 && v < 0x800))
        return false;
    c = static_cast<char16_t>(v);
    return true;
}

MyFont::MyFont(ImagesetRegistry& registry, std::unique_ptr<GlyphPainter> painter, const char* pageFolder)
    : registry_(registry),
      painter_(std::move(painter)),
      savePages_(pageFolder != nullptr),
      folder_(pageFolder ? pageFolder : ""),
      canvas_(kGlyphPageSize, kGlyphPageSize),
      generation_(registry.generation()) {}

std::string MyFont::pageFolder() const {
    if (!savePages_)
        return {};
    std::string folder = folder_;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : kTempFolder;
    }
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

void MyFont::index(char16_t c, const Imageset* page, const Rect& source) {
    std::unique_ptr<Block>& block = index_[c >> 8];
    if (!block)
        block = std::make_unique<Block>();
    (*block)[c & 0xFF] = Glyph{page, source, source.width(), source.height(), isNarrow(c)};
}

void MyFont::discard() {
    for (Imageset* page : pages_)
        registry_.destroyImageset(page->name());
    pages_.clear();
    for (std::unique_ptr<Block>& block : index_)
        if (block)
            block->fill(Glyph{});
    generation_ = registry_.generation();
}

void MyFont::refresh() {
    // A set was entered or removed by someone else: the pages are whatever
    // sets now carry their names.
    if (registry_.generation() != generation_)
        reindex();
}

void MyFont::reindex() {
    pages_.clear();
    for (std::unique_ptr<Block>& block : index_)
        if (block)
            block->fill(Glyph{});
    for (size_t k = 0;; ++k) {
        Imageset* page = registry_.findImageset(pageName(k));
        if (!page)
            break;
        pages_.push_back(page);
        for (const auto& entry : page->images()) {
            char16_t c;
            if (glyphCode(entry.first, c) && !find(c))
                index(c, page, entry.second->source);
        }
    }
    generation_ = registry_.generation();
}

Imageset* MyFont::openPage() {
    canvas_.clear();
    Imageset* page = registry_.createImageset(pageName(pages_.size()));
    pages_.push_back(page);
    generation_ = registry_.generation();
    return page;
}

void MyFont::finishPage() {
    const size_t k = pages_.size() - 1;
    if (savePages_) {
        std::string path = pageFolder() + kGlyphFilePrefix + std::to_string(k) + ".png";
        if (!canvas_.savePng(path))
            log("MyFont: cannot save %s", path.c_str());
    }
    if (const auto upload = registry_.loader().upload)
        pages_[k]->setTexture(upload(canvas_.bgra(), kGlyphPageSize, kGlyphPageSize), kGlyphPageSize,
                              kGlyphPageSize, true);
}

bool MyFont::load(uint32_t textColour, const std::u16string& characters, const char* fontFamily,
                  uint32_t glowColour) {
    const auto glowAlpha = static_cast<uint32_t>(static_cast<float>(glowColour >> 24) * kGlowShare);
    const GlyphColours colours{textColour, (glowColour & 0xFFFFFFu) | glowAlpha << 24};
    discard();
    if (!painter_ || !painter_->open(fontFamily, kGlyphPixels)) {
        log("MyFont::load: no font for \"%s\"", fontFamily ? fontFamily : "");
        return false;
    }
    Imageset* page = openPage();
    // rowHeight only grows, across rows and pages: always at least the
    // tallest glyph placed, no row overlaps the one above, at the cost of a
    // few pixels per row between glyphs of one font and size.
    int64_t x = kStart, y = kStart, rowHeight = 0;
    for (char16_t c : characters) {
        if (find(c))
            continue;  // painted once
        const GlyphMetrics m = painter_->prepare(c);
        rowHeight = std::max<int64_t>(rowHeight, int64_t(m.height) + kLineExtra);
        if (kGlyphPageSize < x + m.advance + kRowEnd) {
            x = kStart;
            y += rowHeight + kRowGap;
        }
        // A glyph whose rectangle would pass the bottom opens the next page
        // (one taller than a page takes a fresh page as it is).
        const bool fresh = x == kStart && y == kStart;
        if (!fresh && kGlyphPageSize < y + m.height + kLineExtra) {
            if (pages_.size() == kMaxGlyphPages) {
                logRaw("MyFont::load error 1.\r\n");
                // The unfinished page goes: its characters are missing.
                registry_.destroyImageset(page->name());
                reindex();
                return false;
            }
            finishPage();
            page = openPage();
            x = kStart;
            y = kStart;
        }
        painter_->paint(canvas_, static_cast<int32_t>(x), static_cast<int32_t>(y), colours);
        const int64_t last = kGlyphPageSize - 1;
        Rect r = rectFrom(std::max<int64_t>(0, x + m.inkLeft - kSideMargin), y,
                          std::min<int64_t>(last, x + m.inkRight + kSideMargin),
                          std::min<int64_t>(last, y + m.height + kBottomMargin));
        r.x2 = std::max(r.x2, r.x1 - 1);
        r.y2 = std::max(r.y2, r.y1 - 1);
        page->defineImage(glyphName(c), r);
        index(c, page, r);
        x += m.advance + kGlyphGap;
    }
    finishPage();
    return true;
}

TextSize MyFont::measure(const char16_t* text, size_t length, float scale) {
    refresh();
    if (!text)
        return {};
    int64_t width = 0;
    int32_t height = 0;
    for (size_t i = 0; i < length; ++i) {
        const Glyph* g = find(text[i]);
        if (!g)
            continue;
        height = std::max(height, truncPixels(static_cast<double>(static_cast<float>(g->h) * scale)));
        width += advanceOf(g->w, g->narrow, scale);
    }
    return TextSize{farClamp(width), height};
}

void MyFont::draw(Pen& pen, const Rect& clip, VertexBatch& batch, const char16_t* text, size_t length, float scale,
                  const ColourQuad& colours) {
    refresh();
    if (!text)
        return;
    for (size_t i = 0; i < length; ++i) {
        const Glyph* g = find(text[i]);
        if (!g)
            continue;
        const int64_t w = truncPixels(static_cast<double>(static_cast<float>(g->w) * scale));
        const int64_t h = truncPixels(static_cast<double>(static_cast<float>(g->h) * scale));
        drawImage(batch, colours, *g->page, g->source, rectFrom(pen.x, pen.y, pen.x + w - 1, pen.y + h - 1),
                  &clip);
        pen.x = farClamp(int64_t(pen.x) + advanceOf(g->w, g->narrow, scale));
    }
}

const Rect* MyFont::glyphRect(char16_t c) {
    refresh();
    const Glyph* g = find(c);
    return g ? &g->source : nullptr;
}

}  // namespace glimmer
