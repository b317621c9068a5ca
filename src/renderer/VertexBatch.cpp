/*
 * Collects a frame's triangles in one vertex array, with a parallel list of runs saying how many
 * consecutive vertices share a texture. Both append methods reserve room through extend, which
 * keeps the sum of the run counts equal to count_; draw depends on that to find where a run
 * starts. Drawing order is the order of appending, so switching textures back and forth makes more
 * runs and more GL calls.
 */
#include "renderer/VertexBatch.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

namespace glimmer {

// For example 0x80FF0000 gives r 1, g 0, b 0 and a 128/255, about 0.5.
ColourF colourFromArgb(uint32_t argb) {
    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    return ColourF{channel(16), channel(8), channel(0), channel(24)};
}

const ColourQuad& whiteQuad() {
    static const ColourQuad quad(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    return quad;
}

const ColourQuad& greenQuad() {
    static const ColourQuad quad(0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u);
    return quad;
}

// The pointer holds until the next call, as growing may move the storage. With 6 slots all in use,
// 6 more vertices resize it to 12.
BatchVertex* VertexBatch::extend(uint32_t n) {
    if (runs_.empty() || runs_.back().texture != texture_)
        runs_.push_back(BatchRun{texture_, 0});
    runs_.back().count += n;
    if (count_ + n > vertices_.size())  // grows until it holds a busy frame, then stays
        vertices_.resize(std::max(vertices_.size() * 2, count_ + n));
    BatchVertex* out = vertices_.data() + count_;
    count_ += n;
    return out;
}

void VertexBatch::appendQuad(float x1, float y1, float x2, float y2, float s0, float t0, float s1, float t1,
                             const ColourQuad& colours) {
    // The corner colours come in column order, so index 2 is top-right, not bottom-right.
    const ColourF &tl = colours.c[0], &bl = colours.c[1], &tr = colours.c[2], &br = colours.c[3];
    BatchVertex* out = extend(6);
    out[0] = BatchVertex{s0, t0, tl.r, tl.g, tl.b, tl.a, x1, -y1};
    out[1] = BatchVertex{s0, t1, bl.r, bl.g, bl.b, bl.a, x1, -y2};
    out[2] = BatchVertex{s1, t1, br.r, br.g, br.b, br.a, x2, -y2};
    out[3] = BatchVertex{s1, t0, tr.r, tr.g, tr.b, tr.a, x2, -y1};
    out[4] = out[0];
    out[5] = out[2];
}

void VertexBatch::append(const InputVertex* vertices, uint32_t n) {
    BatchVertex* out = extend(n);
    for (uint32_t i = 0; i < n; ++i) {
        const InputVertex& v = vertices[i];
        out[i] = BatchVertex{v.s, v.t, v.colour.r, v.colour.g, v.colour.b, v.colour.a, v.x, -v.y};
    }
}

void VertexBatch::draw() const {
    size_t first = 0;
    for (const BatchRun& run : runs_) {
        if (run.texture != 0) {
            const BatchVertex* v = vertices_.data() + first;
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->s);
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->r);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->x);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(run.count));
        }
        // Skipped runs still occupy vertices, so the offset moves on for them too.
        first += run.count;
    }
}

void VertexBatch::clear() {
    runs_.clear();
    count_ = 0;
    // Vertices appended before the next setTexture land in a run that draw skips.
    texture_ = 0;
}

}  // namespace glimmer
