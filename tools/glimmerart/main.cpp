// glimmerart <folder>: writes the renderer's image set "Renderer" into
// <folder>: renderer.png (every image of ImageTable.def as a flat-coloured
// rectangle, or the top rows of one, packed in rows) and renderer.imageset
// naming their rectangles.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Art {
    const char* name;
    int width, height;
    uint32_t argb;
    int rows;  // coloured rows from the top
};

const Art kArt[] = {
#define GLIMMER_IMAGE(name, w, h, colour, rows) {#name, w, h, colour, rows},
#include "ImageTable.def"
#undef GLIMMER_IMAGE
};

constexpr int kAtlas = 512;  // a square texture of this size
constexpr int kGap = 2;      // pixels between images
constexpr int kBleed = 1;    // of them, each image's edge repeated on either side

struct Placed {
    const Art* art;
    int x, y;
};

bool pack(std::vector<Placed>& out) {
    int x = kGap, y = kGap, row = 0;
    for (const Art& a : kArt) {
        if (x + a.width + kGap > kAtlas) {
            x = kGap;
            y += row + kGap;
            row = 0;
        }
        if (y + a.height + kGap > kAtlas)
            return false;
        out.push_back(Placed{&a, x, y});
        x += a.width + kGap;
        row = a.height > row ? a.height : row;
    }
    return true;
}

bool writePng(const std::string& path, const std::vector<Placed>& placed) {
    std::vector<uint8_t> rgba(size_t(kAtlas) * kAtlas * 4, 0);
    for (const Placed& p : placed) {
        // Each image with its edge repeated one pixel into the gap round it,
        // so that filtering at its edges, stretched or not, sees its own colour.
        for (int row = -kBleed; row < p.art->height + kBleed; ++row) {
            const int from = row < 0 ? 0 : row >= p.art->height ? p.art->height - 1 : row;
            if (from >= p.art->rows)
                continue;
            for (int col = -kBleed; col < p.art->width + kBleed; ++col) {
                uint8_t* px = &rgba[(size_t(p.y + row) * kAtlas + size_t(p.x + col)) * 4];
                px[0] = uint8_t(p.art->argb >> 16);
                px[1] = uint8_t(p.art->argb >> 8);
                px[2] = uint8_t(p.art->argb);
                px[3] = uint8_t(p.art->argb >> 24);
            }
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kAtlas;
    image.height = kAtlas;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

bool writeImageset(const std::string& path, const std::vector<Placed>& placed) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    std::fprintf(f, "<!-- Written by glimmerart from its image table. -->\n");
    std::fprintf(f, "<Imageset Name=\"Renderer\" Imagefile=\"renderer.png\">\n");
    for (const Placed& p : placed)
        std::fprintf(f, "  <Image Name=\"%s\" XPos=\"%d\" YPos=\"%d\" Width=\"%d\" Height=\"%d\"/>\n", p.art->name,
                     p.x, p.y, p.art->width, p.art->height);
    std::fprintf(f, "</Imageset>\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glimmerart <folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::vector<Placed> placed;
    if (!pack(placed)) {
        std::fprintf(stderr, "glimmerart: the images do not fit a %d-pixel texture\n", kAtlas);
        return 1;
    }
    if (!writePng(folder + "renderer.png", placed) || !writeImageset(folder + "renderer.imageset", placed)) {
        std::fprintf(stderr, "glimmerart: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
