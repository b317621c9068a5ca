// giftmaker FOLDER ARCHIVE.7z [NAME] [--jpeg-mask]: writes a small gift into
// FOLDER and packs it as ARCHIVE.7z.
#include "GiftMaker.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    GiftSpec spec;
    spec.jpegMask = args.removeAll(QStringLiteral("--jpeg-mask")) > 0;
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: giftmaker FOLDER ARCHIVE.7z [NAME] [--jpeg-mask]\n");
        return 2;
    }
    if (args.size() == 3)
        spec.name = args[2];
    if (!makeGift(spec, args[0]) || !packSevenZip(args[0], args[1])) {
        std::fprintf(stderr, "giftmaker: cannot write the gift\n");
        return 1;
    }
    return 0;
}
