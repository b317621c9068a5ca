// Texture atlases: one SpriteSheet per loaded atlas property list, holding its
// frames (a name and a rectangle in the texture) and the texture as a pixmap.
// A texture shipped as a JPEG colour image plus a PNG mask is composed once
// into the texture file next to the atlas.
//
// Thread contract: GUI thread only (pixmaps); not locked.
#pragma once

#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <map>
#include <memory>

class SpriteSheet;

struct SpriteFrame {
    QString name;
    // The picture's rectangle in the texture, in texture pixels.
    QRect rect;
    QPoint offset;
    // The size of the untrimmed picture.
    QSize sourceSize;
    // Stored turned by a quarter turn in the texture.
    bool rotated = false;
    // The sheet that holds the frame (not owned).
    SpriteSheet* sheet = nullptr;
};

// The frame formats an atlas's metadata can name.
enum AtlasFormat {
    kAtlasFormatNumbers = 0,  // x, y, width, height, offsets and original size
    kAtlasFormatTexts = 1,    // frame, offset, sourceSize geometry texts
    kAtlasFormatRotated = 2,  // as 1, plus rotated
    kAtlasFormatSprite = 3,   // spriteSize, spriteOffset, spriteSourceSize, textureRect, textureRotated
    kAtlasFormatLast = kAtlasFormatSprite,
};

class SpriteSheet {
public:
    explicit SpriteSheet(const QString& name = QString()) : name_(name) {}

    // Reads the atlas at `path` and loads its texture; false when the atlas
    // cannot be opened, its texture name points outside the atlas folder, or
    // the texture does not load.
    bool load(const QString& path);
    // Adds the frames of an atlas's top-level values.
    void addFramesFromDictionary(const QVariantList& values);

    // The frame of that name, or null; valid while the sheet lives.
    const SpriteFrame* frame(const QString& frameName) const;
    bool hasFrame(const QString& frameName) const { return frames_.contains(frameName); }
    const QMap<QString, SpriteFrame>& frames() const { return frames_; }

    const QString& name() const { return name_; }
    const QString& textureFileName() const { return textureFileName_; }
    const QPixmap& pixmap() const { return pixmap_; }

private:
    QMap<QString, SpriteFrame> frames_;
    QString name_;
    QString textureFileName_;
    QPixmap pixmap_;
};

class SpriteFrameCache {
public:
    // The process-wide cache, created on first use; it deletes its sheets at
    // process exit.
    static SpriteFrameCache* instance();

    // Loads the atlas at `path` and registers its sheet under the atlas's file
    // name, replacing a sheet of that name. True when registered.
    bool addSpriteFramesWithFile(const QString& path);

    SpriteSheet* sheet(const QString& sheetName) const;
    bool contains(const QString& sheetName) const { return sheets_.count(sheetName) != 0; }
    QString textureFileName(const QString& sheetName) const { return textureNames_.value(sheetName); }
    // Registers a new empty sheet under a name not registered yet.
    SpriteSheet* createSheet(const QString& sheetName);

    // Deletes every sheet.
    void clear();

private:
    std::map<QString, std::unique_ptr<SpriteSheet>> sheets_;
    QMap<QString, QString> textureNames_;
};
