// Everything the renderer draws goes through one vertex batch: textured,
// per-vertex coloured triangles in runs of one texture, handed to GL once per
// frame. Owned and used by the render thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimmer {

// A colour, each channel 0.0 to 1.0; opaque white by default.
struct ColourF {
    float r = 1, g = 1, b = 1, a = 1;
};
// An ARGB word (alpha in the top byte) as a colour.
ColourF colourFromArgb(uint32_t argb);

// The colours of a rectangle's corners: top-left, bottom-left, top-right, bottom-right.
struct ColourQuad {
    ColourF c[4];
    ColourQuad() = default;
    explicit ColourQuad(const ColourF& all) : c{all, all, all, all} {}
    ColourQuad(uint32_t topLeft, uint32_t bottomLeft, uint32_t topRight, uint32_t bottomRight)
        : c{colourFromArgb(topLeft), colourFromArgb(bottomLeft), colourFromArgb(topRight),
            colourFromArgb(bottomRight)} {}
};
static_assert(sizeof(ColourF) == 16 && sizeof(ColourQuad) == 64, "colour layouts");

// The two quads the drawing code shares.
const ColourQuad& whiteQuad();  // all corners 0xFFFFFFFF
const ColourQuad& greenQuad();  // all corners 0xFF00FF00

// A vertex as GL reads it; y is stored negated (window rows run downward).
struct BatchVertex {
    float s, t;
    float r, g, b, a;
    float x, y;
};
static_assert(sizeof(BatchVertex) == 32, "the vertex layout handed to GL");

struct BatchRun {
    uint32_t texture;
    uint32_t count;
};

// A vertex as the drawing code gives it.
struct InputVertex {
    float x, y, s, t;
    ColourF colour;
};

class VertexBatch {
public:
    void setTexture(uint32_t texture) { texture_ = texture; }
    // Appends n vertices to the run of the current texture (a new run when
    // the last run has another texture).
    void append(const InputVertex* vertices, uint32_t n);
    // The same for a rectangle: its two triangles (top-left, bottom-left,
    // bottom-right; top-right, top-left, bottom-right) written straight in
    // the GL layout, from its corners, texture corners and corner colours.
    void appendQuad(float x1, float y1, float x2, float y2, float s0, float t0, float s1, float t1,
                    const ColourQuad& colours);
    // Issues the batch to GL, one glDrawArrays per run; runs without a
    // texture are skipped. The batch is left as it is.
    void draw() const;
    // Empties the batch, keeping its memory; the current texture becomes 0.
    void clear();

    const std::vector<BatchRun>& runs() const { return runs_; }
    const BatchVertex* vertices() const { return vertices_.data(); }
    size_t vertexCount() const { return count_; }
    uint32_t texture() const { return texture_; }

private:
    // Room for n more vertices at the end of the current texture's run.
    BatchVertex* extend(uint32_t n);

    uint32_t texture_ = 0;
    std::vector<BatchRun> runs_;
    std::vector<BatchVertex> vertices_;  // storage, kept between frames; the first count_ are queued
    size_t count_ = 0;
};

}  // namespace glimmer
