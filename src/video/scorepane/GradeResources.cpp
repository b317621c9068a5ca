#include "GradeResources.h"

#include "platform/Path.h"

#include <QFont>
#include <QFontDatabase>

namespace scorepane {

const std::array<const char*, kViewImageCount> kViewImageFiles = {
#define SCOREPANE_IMAGE_FILE(id, file) file,
    SCOREPANE_VIEW_IMAGES(SCOREPANE_IMAGE_FILE)
#undef SCOREPANE_IMAGE_FILE
};
const std::array<const char*, kPanelImageCount> kPanelImageFiles = {
#define SCOREPANE_IMAGE_FILE(id, file) file,
    SCOREPANE_PANEL_IMAGES(SCOREPANE_IMAGE_FILE)
#undef SCOREPANE_IMAGE_FILE
};

namespace {
constexpr char kResourceSubfolder[] = "GradeViewRes/";
}  // namespace

std::string resourceFolder() {
    std::string exe = plat::exePath();
    const size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + kResourceSubfolder;
}

bool loadImage(const std::string& folder, const char* file, QImage& image) {
    const std::string path = folder + file;
    if (!plat::fileExists(path))
        return false;
    QImage loaded;
    if (!loaded.load(QString::fromStdString(path)))
        return false;
    image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !image.isNull();
}

QString lyricFamily(const QString& requested) {
    const QString name = requested.left(kFontNameChars);
    if (!name.isEmpty() && QFontDatabase().families().contains(name, Qt::CaseInsensitive))
        return name;
    return name == QString::fromUtf16(kFamilyYahei) ? QString::fromUtf16(kFamilySong)
                                                    : QString::fromUtf16(kFamilyHei);
}

void installFontSubstitutes() {
    for (const char16_t* family : {kFamilySong, kFamilyHei})
        QFont::insertSubstitution(QString::fromUtf16(family), QString::fromLatin1(kInstalledCjkFamily));
}

}  // namespace scorepane
