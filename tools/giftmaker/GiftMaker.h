// Makes small gifts of our own for the gift effect program: an armature
// document with two bones, an atlas (a PNG texture, or a JPEG with a PNG
// mask), and particle lists whose texture is a file or embedded in the list,
// packed as a 7z archive like the effect packages the program downloads.
//
// Thread contract: plain functions; any thread (images are drawn without a
// screen).
#pragma once

#include <QString>

struct GiftSpec {
    // The armature, its animation and the document's base name.
    QString name = QStringLiteral("gift");
    // Frames of the movement "Start"; "Loop" has half as many.
    int frames = 10;
    // The atlas texture as a JPEG with a "_mask.png" beside it, composed by
    // the program on first load.
    bool jpegMask = false;
};

// Writes the gift's files into `folder` (created when missing): <name>.json,
// <name>_atlas.plist with its texture, <name>_fire.plist (texture file
// fire.png) and <name>_snow.plist (texture embedded, gzip and Base64).
bool makeGift(const GiftSpec& spec, const QString& folder);

// Packs every file below `folder` (names relative to it) into a 7z archive.
bool packSevenZip(const QString& folder, const QString& archive);

// The PNG bytes compressed with zlib (`gzip` false) or gzip, then Base64, as
// a particle list embeds its texture.
QByteArray embeddedTexture(const QByteArray& png, bool gzip);
