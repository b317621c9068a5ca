// giftmaker FOLDER ARCHIVE.7z [NAME] [--jpeg-mask] [--kind bouquet|easings|sparks]:
//     writes a small gift into FOLDER and packs it as ARCHIVE.7z.
// giftmaker --install ROOT: lays out our gifts and their gift list under ROOT
//     (ROOT/Program/Bin/effect, ROOT/Media/Karavo/Config/giftfx_lm.xml).
#include "GiftMaker.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Returns the exit status 2 so that main can end with it directly; a gift that could not be
// written or installed ends with 1 instead.
int usage() {
    std::fprintf(stderr,
                 "usage: giftmaker FOLDER ARCHIVE.7z [NAME] [--jpeg-mask] [--kind bouquet|easings|sparks]\n"
                 "       giftmaker --install ROOT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. Without a choice in the environment, offscreen lets the tool run with no
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--install")) {
        if (args.size() != 2)
            return usage();
        if (!installGifts(args[1])) {
            std::fprintf(stderr, "giftmaker: cannot install the gifts\n");
            return 1;
        }
        return 0;
    }

    GiftSpec spec;
    // Options are taken out of the list wherever they stand, so that only FOLDER, ARCHIVE and NAME
    // remain to be counted and indexed below.
    spec.jpegMask = args.removeAll(QStringLiteral("--jpeg-mask")) > 0;
    const int kind = args.indexOf(QStringLiteral("--kind"));
    if (kind >= 0) {
        // With --kind as the last argument, value() yields an empty string, which matches no kind
        // and ends in usage(); the two-element erase below therefore stays within the list.
        const QString value = args.value(kind + 1);
        if (value == QLatin1String("bouquet"))
            spec.kind = GiftKind::Bouquet;
        else if (value == QLatin1String("easings"))
            spec.kind = GiftKind::Easings;
        else if (value == QLatin1String("sparks"))
            spec.kind = GiftKind::Sparks;
        else
            return usage();
        args.erase(args.begin() + kind, args.begin() + kind + 2);
    }
    if (args.size() < 2 || args.size() > 3)
        return usage();
    if (args.size() == 3)
        spec.name = args[2];
    // The folder has to be filled before it is packed; a failed makeGift skips the packing.
    if (!makeGift(spec, args[0]) || !packSevenZip(args[0], args[1])) {
        std::fprintf(stderr, "giftmaker: cannot write the gift\n");
        return 1;
    }
    return 0;
}
