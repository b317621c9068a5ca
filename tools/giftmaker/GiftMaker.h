// Makes small gifts of our own for the gift effect program: an armature
// document, an atlas (a PNG texture, or a JPEG with a PNG mask) and particle
// lists whose texture is a file or embedded in the list, packed as a 7z
// archive like the effect packages the program downloads, and installed with
// a gift list so that `Giftfx <n>` plays each.
//
// The kinds between them take every path of playback: nested bones and a
// bone whose parent is missing, a rotated atlas frame, a texture piece with
// its pivot, a display switch, an alpha fade, every easing curve, both
// particle modes (texture from a file, gzip and zlib data, a config name with
// a flipped y), a display index that restarts particles, and a loop.
//
// Thread contract: plain functions; any thread (images are drawn without a
// screen).
#pragma once

#include <QString>

#include <vector>

enum class GiftKind {
    // "body" (z 1, heart and leaf, switching) with "glow" (two particle
    // systems) under it and "stem" under that; "petal" (a rotated frame)
    // under a bone that does not exist; "fade" (alpha 255 to 0).
    Bouquet,
    // One bone per easing curve, sliding 60 to the right.
    Easings,
    // A gravity fountain and a radius halo that restarts half way; played
    // with its loop.
    Sparks,
};

struct GiftSpec {
    // The armature, its animation and the document's base name.
    QString name = QStringLiteral("gift");
    GiftKind kind = GiftKind::Bouquet;
    // Frames of the movement "Start"; "Loop" has half as many.
    int frames = 10;
    // The atlas texture as a JPEG with a "_mask.png" beside it, composed by
    // the program on first load.
    bool jpegMask = false;
};

// Where the bouquet's bones rest (armature coordinates, y upwards) and what
// their sprites show, for the tests that look at the frames.
constexpr double kBodyX = 200, kBodyY = 150;
constexpr double kFadeX = 320, kFadeY = 150;
// The atlas frames are kFrameSize square.
constexpr int kFrameSize = 32;

// Writes the gift's files into `folder` (created when missing): <name>.json,
// <name>_atlas.plist with its texture, and its particle lists with their
// textures (<name>_fire.plist with fire.png and <name>_snow.plist embedding
// its texture, for a bouquet).
bool makeGift(const GiftSpec& spec, const QString& folder);

// Packs every file below `folder` (names relative to it) into a 7z archive.
bool packSevenZip(const QString& folder, const QString& archive);

// The PNG bytes compressed with zlib (`gzip` false) or gzip, then Base64, as
// a particle list embeds its texture.
QByteArray embeddedTexture(const QByteArray& png, bool gzip);

struct InstalledGift {
    int id;
    GiftSpec spec;
    // Its "loop" entry: the sparks play their loop movement.
    QString loop;
    int sleepMs;
};

// The gifts installGifts() lays out, in gift-number order.
std::vector<InstalledGift> ourGifts();

// Lays out an installation under `root`: each gift of ourGifts() unpacked in
// Program/Bin/effect/<name>/ beside its archive <name>.7z, and the gift list
// Media/Karavo/Config/giftfx_lm.xml naming them with their MD5s under
// `baseUrl`.
bool installGifts(const QString& root, const QString& baseUrl = QStringLiteral("http://127.0.0.1/gifts/"));
