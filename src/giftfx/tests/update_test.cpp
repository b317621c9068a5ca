// Update mode through the real program, the real download manager and nginx
// on 127.0.0.1 serving the version document, the gift list and packages made
// by the gift maker.
#include "ProgramRun.h"

#include "GiftMaker.h"
#include "LoopHttp.h"

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

const QByteArray kMark = "\xEF\xBB\xBF";

struct Package {
    QString file;  // name under the server's packages/
    QString md5;
};

class Update : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(www.isValid());
        nginx = std::make_unique<loophttp::Nginx>(www.path().toStdString());
        std::string error;
        ASSERT_TRUE(nginx->start(&error)) << error;
        installation.writeConfig("netconfig.xml", "<Net><GiftfxVersion Addr=\"" + url("/version.txt") +
                                                      "\"/><Giftfx Addr=\"" + url("/giftfx_lm.xml") +
                                                      "\"/></Net>");
    }

    QByteArray url(const char* target) const { return QByteArray::fromStdString(nginx->url(target)); }

    // A gift package on the server.
    Package servePackage(const QString& file, const QString& gift) {
        GiftSpec spec;
        spec.name = gift;
        const QString made = www.filePath("made/" + file);
        EXPECT_TRUE(makeGift(spec, made));
        QDir().mkpath(www.filePath("packages"));
        EXPECT_TRUE(packSevenZip(made, www.filePath("packages/" + file)));
        return {file, md5Of(www.filePath("packages/" + file))};
    }

    static QString md5Of(const QString& path) {
        return QString::fromLatin1(
            QCryptographicHash::hash(GiftfxInstallation::readFile(path), QCryptographicHash::Md5).toHex());
    }

    // A gift list of `version` naming the packages (gift ids from 1).
    QByteArray giftList(int version, const std::vector<Package>& packages) const {
        QByteArray xml =
            "<config version=\"" + QByteArray::number(version) + "\" baseurl=\"" + url("/packages/") + "\">";
        int id = 0;
        for (const Package& p : packages)
            xml += "<gift id=\"" + QByteArray::number(++id) + "\" url=\"" + p.file.toUtf8() + "\" md5=\"" +
                   p.md5.toUtf8() + "\" name=\"g\" source=\"./effect/g/g.json\" start=\"Start\"/>";
        return xml + "</config>";
    }

    void serveVersion(int version) {
        GiftfxInstallation::writeFile(www.filePath("version.txt"), kMark + QByteArray::number(version) + "\r\n");
    }

    // How many times the server was asked for `target`.
    int requests(const std::string& target) const {
        int n = 0;
        for (const std::string& line : nginx->accessLines())
            if (line.rfind("GET " + target + " ", 0) == 0)
                ++n;
        return n;
    }

    ProgramResult update() const { return installation.run({"0"}, QString(), 20000); }

    QTemporaryDir www;
    std::unique_ptr<loophttp::Nginx> nginx;
    GiftfxInstallation installation;
};

TEST_F(Update, TheSameVersionChecksThePackagesAndUnpacksWhatIsMissing) {
    const Package rose = servePackage("rose.7z", "rose");
    const Package star = servePackage("star.7z", "star");
    serveVersion(12);
    installation.writeConfig("giftfx_lm.xml", giftList(12, {rose, star}));

    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(requests("/giftfx_lm.xml"), 0);
    EXPECT_EQ(md5Of(installation.effectFile("rose.7z")), rose.md5);
    EXPECT_TRUE(QFile::exists(installation.effectFile("rose/rose.json")));
    EXPECT_TRUE(QFile::exists(installation.effectFile("star/star_atlas.plist")));

    // A second run finds everything in place and downloads nothing.
    const ProgramResult again = update();
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(requests("/packages/rose.7z"), 1);
    EXPECT_EQ(requests("/packages/star.7z"), 1);
}

// A package named outside ASCII travels percent-encoded and lands under its
// own name in the effect folder, where it is unpacked.
TEST_F(Update, APackageWithANonAsciiNameIsFetchedAndUnpackedUnderItsName) {
    const Package star = servePackage(QString::fromUtf16(u"星光.7z"), "star");
    serveVersion(12);
    installation.writeConfig("giftfx_lm.xml", giftList(12, {star}));

    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(requests("/packages/%E6%98%9F%E5%85%89.7z"), 1);
    EXPECT_EQ(md5Of(installation.effectFile(QString::fromUtf16(u"星光.7z"))), star.md5);
    EXPECT_TRUE(QFile::exists(installation.effectFile(QString::fromUtf16(u"星光/star.json"))));
}

// A package the download manager refuses (an address past its 1023 bytes)
// fails the update; the other packages are still brought up to date.
TEST_F(Update, APackageTheManagerRefusesFailsTheUpdateAndTheRestGoOn) {
    const Package star = servePackage("star.7z", "star");
    serveVersion(12);
    const Package refused{QString(1100, u'a') + ".7z", star.md5};
    installation.writeConfig("giftfx_lm.xml", giftList(12, {refused, star}));

    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QFile::exists(installation.effectFile("star/star.json")));
}

TEST_F(Update, ANewListOfTheAnnouncedVersionReplacesTheOld) {
    const Package rose = servePackage("rose.7z", "rose");
    serveVersion(13);
    const QByteArray fresh = giftList(13, {rose});
    GiftfxInstallation::writeFile(www.filePath("giftfx_lm.xml"), fresh);
    installation.writeConfig("giftfx_lm.xml", giftList(12, {}));
    // A candidate of the same size left by an earlier run is not taken for the new one.
    QByteArray stale = fresh;
    stale.replace("version=\"13\"", "version=\"11\"");
    installation.writeConfig("giftfx_lm_new.xml", stale);

    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(GiftfxInstallation::readFile(installation.configFile("giftfx_lm.xml")), fresh);
    EXPECT_FALSE(QFile::exists(installation.configFile("giftfx_lm_new.xml")));
    EXPECT_TRUE(QFile::exists(installation.effectFile("rose/rose.json")));
}

TEST_F(Update, AListOfAnotherVersionChangesNothing) {
    const Package rose = servePackage("rose.7z", "rose");
    serveVersion(13);
    GiftfxInstallation::writeFile(www.filePath("giftfx_lm.xml"), giftList(14, {rose}));
    const QByteArray old = giftList(12, {});
    installation.writeConfig("giftfx_lm.xml", old);

    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(GiftfxInstallation::readFile(installation.configFile("giftfx_lm.xml")), old);
    EXPECT_EQ(requests("/packages/rose.7z"), 0);
    EXPECT_FALSE(QDir(installation.effectFile("rose")).exists());
}

TEST_F(Update, APackageWhoseFolderIsGoneIsUnpackedWithoutADownload) {
    const Package rose = servePackage("rose.7z", "rose");
    serveVersion(12);
    installation.writeConfig("giftfx_lm.xml", giftList(12, {rose}));
    QDir().mkpath(installation.effectFile(""));
    ASSERT_TRUE(QFile::copy(www.filePath("packages/rose.7z"), installation.effectFile("rose.7z")));

    const ProgramResult r = update();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(requests("/packages/rose.7z"), 0);
    EXPECT_TRUE(QFile::exists(installation.effectFile("rose/rose.json")));
}

TEST_F(Update, TwoGiftsOfOnePackageDownloadItOnce) {
    const Package rose = servePackage("rose.7z", "rose");
    serveVersion(12);
    installation.writeConfig("giftfx_lm.xml", giftList(12, {rose, rose}));

    const ProgramResult r = update();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(requests("/packages/rose.7z"), 1);
    EXPECT_TRUE(QFile::exists(installation.effectFile("rose/rose.json")));
}

TEST_F(Update, APackageThatIsNot7zIsDownloadedButNotUnpacked) {
    const Package zip = servePackage("rose.zip", "rose");
    serveVersion(12);
    installation.writeConfig("giftfx_lm.xml", giftList(12, {zip}));

    const ProgramResult r = update();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(md5Of(installation.effectFile("rose.zip")), zip.md5);
    EXPECT_FALSE(QDir(installation.effectFile("rose")).exists());
}

TEST_F(Update, ADamagedPackageIsNeverUnpacked) {
    Package rose = servePackage("rose.7z", "rose");
    const Package star = servePackage("star.7z", "star");
    serveVersion(12);
    rose.md5 = QString(32, u'0');  // the list names another archive than the server has
    installation.writeConfig("giftfx_lm.xml", giftList(12, {rose, star}));

    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_GE(requests("/packages/rose.7z"), 1);
    EXPECT_FALSE(QFile::exists(installation.effectFile("rose.7z")));
    EXPECT_FALSE(QDir(installation.effectFile("rose")).exists());
    EXPECT_TRUE(QFile::exists(installation.effectFile("star/star.json")));
}

// A package whose second entry the unpacker refuses (a ".." step): no half
// folder stays behind to pass for the unpacked package, so every run tries
// it again (and fails again), and the package put right on the server then
// unpacks.
TEST_F(Update, APackageWithARefusedEntryLeavesNoHalfFolder) {
    QDir().mkpath(www.filePath("packages"));
    const QString hostile = www.filePath("packages/rose.7z");
    {
        archive* a = archive_write_new();
        ASSERT_EQ(archive_write_set_format_7zip(a), ARCHIVE_OK);
        ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(hostile).constData()), ARCHIVE_OK);
        for (const char* name : {"rose.json", "../outside.txt"}) {
            archive_entry* entry = archive_entry_new();
            archive_entry_set_pathname(entry, name);
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, 2);
            ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK);
            ASSERT_EQ(archive_write_data(a, "{}", 2), 2);
            archive_entry_free(entry);
        }
        ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
        archive_write_free(a);
    }
    serveVersion(12);
    installation.writeConfig("giftfx_lm.xml", giftList(12, {{"rose.7z", md5Of(hostile)}}));
    for (int run = 1; run <= 2; ++run) {
        const ProgramResult r = update();
        ASSERT_TRUE(r.exited) << r.output.toStdString();
        EXPECT_EQ(r.exitCode, 1) << "run " << run;
        EXPECT_FALSE(QDir(installation.effectFile("rose")).exists()) << "run " << run;
        EXPECT_FALSE(QDir(installation.effectFile("rose.unpacking")).exists()) << "run " << run;
        EXPECT_FALSE(QFile::exists(installation.effectFile("outside.txt"))) << "run " << run;
    }
    const Package rose = servePackage("rose.7z", "rose");
    installation.writeConfig("giftfx_lm.xml", giftList(12, {rose}));
    const ProgramResult fixed = update();
    EXPECT_EQ(fixed.exitCode, 0) << fixed.output.toStdString();
    EXPECT_TRUE(QFile::exists(installation.effectFile("rose/rose.json")));
}

TEST_F(Update, GiftsThatNameNoSafePackageAreSkipped) {
    const Package star = servePackage("star.7z", "star");
    serveVersion(12);
    const std::vector<Package> gifts = {{"..", star.md5}, {"", star.md5}, {"star.7z", "not-an-md5"}, star};
    installation.writeConfig("giftfx_lm.xml", giftList(12, gifts));

    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QFile::exists(installation.effectFile("star/star.json")));
    EXPECT_EQ(QDir(installation.effectFile("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"star", "star.7z"}));
}

// An empty version document leaves the download manager nothing to store:
// it drops the task without reporting it, and update mode gives up on it.
TEST_F(Update, AVersionDownloadTheManagerNeverReportsEndsUpdateMode) {
    installation.writeConfig("giftfx_lm.xml", giftList(12, {}));
    GiftfxInstallation::writeFile(www.filePath("version.txt"), QByteArray());
    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(requests("/version.txt"), 1);
}

TEST_F(Update, AMissingVersionDocumentEndsUpdateMode) {
    installation.writeConfig("giftfx_lm.xml", giftList(12, {}));
    const ProgramResult r = update();
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 1);
}

}  // namespace
