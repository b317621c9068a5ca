// Runs the real Giftfx program in a temporary installation:
// <root>/Program/Bin is its working folder, <root>/Media/Karavo/Config holds
// its configuration files.
#pragma once

#include "QtLeaks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

struct ProgramResult {
    bool exited = false;  // ended by itself (else it was stopped by the test)
    int exitCode = 0;
    QString output;  // what it wrote to its standard error
};

class GiftfxInstallation {
public:
    GiftfxInstallation() {
        EXPECT_TRUE(dir_.isValid());
        EXPECT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Program/Bin")));
        EXPECT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Media/Karavo/Config")));
    }

    QString root() const { return dir_.path(); }
    QString workFolder() const { return dir_.filePath(QStringLiteral("Program/Bin")); }
    QString configFile(const QString& name) const {
        return dir_.filePath(QStringLiteral("Media/Karavo/Config/") + name);
    }
    QString effectFile(const QString& name) const { return workFolder() + QStringLiteral("/effect/") + name; }

    void writeConfig(const QString& name, const QByteArray& text) const { writeFile(configFile(name), text); }

    // Puts the program (the built one, or the one of `folder`) into the
    // working folder, where a gift's documents are found beside it (a link,
    // or a copy across file systems).
    void installProgram(const QString& folder = QCoreApplication::applicationDirPath()) {
        const QString built = folder + QStringLiteral("/Giftfx");
        const QString placed = workFolder() + QStringLiteral("/Giftfx");
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(placed).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(built, placed)) << placed.toStdString();
        }
        program_ = placed;
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs the program with `arguments`. With `untilOutput` set, the program
    // is stopped once its output holds that text; otherwise it must end by
    // itself within `timeoutMs`.
    // `environment` adds to or replaces variables of the test's own.
    ProgramResult run(const QStringList& arguments, const QString& untilOutput = QString(), int timeoutMs = 10000,
                      const QProcessEnvironment& environment = QProcessEnvironment()) const {
        QProcess process;
        process.setWorkingDirectory(workFolder());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("giftfx.debug=true"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root());
        const QString suppressions = dir_.filePath(QStringLiteral("lsan.supp"));
        writeFile(suppressions, kQtOffscreenLeaks);
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
        env.insert(environment);
        process.setProcessEnvironment(env);
        process.start(program_, arguments);
        ProgramResult result;
        if (!process.waitForStarted(5000)) {
            ADD_FAILURE() << "Giftfx did not start";
            return result;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (process.waitForFinished(20)) {
                result.exited = true;
                break;
            }
            result.output += QString::fromUtf8(process.readAllStandardError());
            if (!untilOutput.isEmpty() && result.output.contains(untilOutput))
                break;
        }
        result.output += QString::fromUtf8(process.readAllStandardError());
        if (!result.exited) {
            process.kill();
            process.waitForFinished(5000);
        } else {
            result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
        }
        return result;
    }

private:
    QTemporaryDir dir_;
    QString program_ = QCoreApplication::applicationDirPath() + QStringLiteral("/Giftfx");
};
