/*
 * Tests the start of the program at two levels. The first tests call the argument evaluation and
 * the screen choice directly, with a gift table built in memory. The later ones write a gift
 * configuration into a test installation, run the real program there and judge it by its exit code
 * and the lines it prints. The last test needs a virtual X server, because the offscreen platform
 * has only one screen.
 */
#include "giftfx/app/CommandLine.h"

#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace {

// The entries differ so that a mix-up shows: sleepms is 100 times the id, only gift 2 has a loop
// and only gift 3 a scale other than 1.
GiftTable sixGifts() {
    GiftTable gifts;
    for (int id = 1; id <= 6; ++id) {
        GiftConfigEntry e;
        e.id = id;
        e.name = QStringLiteral("gift%1").arg(id);
        e.source = QStringLiteral("./effect/g%1/g.json").arg(id);
        e.start = QStringLiteral("Start");
        e.loop = id == 2 ? QStringLiteral("Loop") : QString();
        e.sleepms = 100 * id;
        e.cxy = id == 3 ? 0.5 : 1.0;
        gifts[id] = e;
    }
    return gifts;
}

// A single argument is read as a number up to the first character that does not fit: "  +2x" is 2,
// "abc" is 0. Zero means update, a known id plays, and a negative, unknown or too large number
// exits. Two arguments or more are name, source, start, loop, scale and sleep time. "Loop" is the
// default only when start is missing too; with start alone, loop is empty. A scale of "x" reads as
// 0.0, "40ms" as 40, and a seventh argument is ignored.
TEST(CommandLine, FormsOfTheArguments) {
    const GiftTable gifts = sixGifts();
    const struct {
        QStringList arguments;
        StartMode mode;
        PlayValues values;
    } cases[] = {
        {{}, StartMode::Exit, {}},
        {{"-5"}, StartMode::Exit, {}},
        {{"0"}, StartMode::Update, {}},
        {{"abc"}, StartMode::Update, {}},
        {{"  +2x"}, StartMode::Play, {"gift2", "./effect/g2/g.json", "Start", "Loop", 200, 1.0}},
        {{"3"}, StartMode::Play, {"gift3", "./effect/g3/g.json", "Start", "", 300, 0.5}},
        {{"7"}, StartMode::Exit, {}},
        {{"99999999999"}, StartMode::Exit, {}},
        {{"n", "s"}, StartMode::Play, {"n", "s", "Start", "Loop", 0, 1.0}},
        {{"n", "s", "go"}, StartMode::Play, {"n", "s", "go", "", 0, 1.0}},
        {{"n", "s", "go", "again"}, StartMode::Play, {"n", "s", "go", "again", 0, 1.0}},
        {{"n", "s", "go", "again", " 0.25x"}, StartMode::Play, {"n", "s", "go", "again", 0, 0.25}},
        {{"n", "s", "go", "again", "x", "40ms", "more"}, StartMode::Play, {"n", "s", "go", "again", 40, 0.0}},
    };
    for (const auto& c : cases) {
        const QString name = c.arguments.join(u'|');
        const StartChoice choice = evaluateCommandLine(c.arguments, gifts);
        EXPECT_EQ(choice.mode, c.mode) << name.toStdString();
        // The other modes carry no values to play, so their rows leave them empty and only the
        // mode counts.
        if (c.mode != StartMode::Play)
            continue;
        EXPECT_EQ(choice.values.name, c.values.name) << name.toStdString();
        EXPECT_EQ(choice.values.source, c.values.source) << name.toStdString();
        EXPECT_EQ(choice.values.start, c.values.start) << name.toStdString();
        EXPECT_EQ(choice.values.loop, c.values.loop) << name.toStdString();
        EXPECT_EQ(choice.values.sleepMs, c.values.sleepMs) << name.toStdString();
        EXPECT_EQ(choice.values.scale, c.values.scale) << name.toStdString();
    }
}

TEST(CommandLine, TheWindowCoversTheScreenThatIsNotPrimary) {
    // A single screen is used even though it is the primary. With primary 0 the choice is screen
    // 1; otherwise it is the one just before the primary, so three screens with primary 2 give 1.
    const struct { int count, primary, chosen; } cases[] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 0}, {3, 2, 1}, {3, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(chooseScreen(c.count, c.primary), c.chosen) << c.count << " screens, primary " << c.primary;
}

// The start of the line the program prints for its window; the tests use it to tell whether a
// window came up.
const char kShown[] = "window shown:";

class Program : public ::testing::Test {
protected:
    // Runs before each test, so the configuration is in place when the program starts. Only gift 3
    // has a cxy, so the others show the default scale of 1.
    void SetUp() override {
        QByteArray config = "<config version=\"4\" baseurl=\"http://127.0.0.1/\">";
        for (int id = 1; id <= 6; ++id)
            config += "<gift id=\"" + QByteArray::number(id) + "\" url=\"g.7z\" name=\"gift" +
                      QByteArray::number(id) +
                      "\" source=\"./effect/g/g.json\" start=\"Start\" loop=\"\" sleepms=\"20\"" +
                      (id == 3 ? " cxy=\"0.5\"" : "") + "/>";
        installation.writeConfig("giftfx_lm.xml", config + "</config>");
    }

    GiftfxInstallation installation;
};

TEST_F(Program, CommandLinesThatEndAtOnceGiveMinusOneWithoutAWindow) {
    for (const QStringList& arguments : {QStringList(), QStringList{"-5"}, QStringList{"7"}}) {
        const ProgramResult r = installation.run(arguments);
        ASSERT_TRUE(r.exited) << arguments.join(' ').toStdString();
        // The exit status keeps only the low 8 bits, so -1 arrives as 255.
        EXPECT_EQ(r.exitCode, 255) << arguments.join(' ').toStdString();
        EXPECT_FALSE(r.output.contains(kShown)) << r.output.toStdString();
    }
}

TEST_F(Program, ATextArgumentStartsUpdateMode) {
    // Without a network configuration there is nothing to fetch and nothing to wait for.
    const ProgramResult r = installation.run({"abc"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.output.contains(kShown)) << r.output.toStdString();
    // Update mode shows the window but must not go on to play a gift.
    EXPECT_FALSE(r.output.contains("sprite")) << r.output.toStdString();
}

TEST_F(Program, AGiftPlaysFromItsEntryInAFramelessTopMostTranslucentWindow) {
    const struct {
        QStringList arguments;
        const char* sprite;
    } cases[] = {
        {{"3"}, R"(sprite name "gift3" source "./effect/g/g.json" start "Start" loop "" sleepms 20 scale 0.5)"},
        {{"1"}, R"(sprite name "gift1" source "./effect/g/g.json" start "Start" loop "" sleepms 20 scale 1)"},
        {{"rose", "./r.json"},
         R"(sprite name "rose" source "./r.json" start "Start" loop "Loop" sleepms 0 scale 1)"},
        {{"rose", "./r.json", "Go"},
         R"(sprite name "rose" source "./r.json" start "Go" loop "" sleepms 0 scale 1)"},
    };
    // Ids take their values from the configuration, while a name with a source bypasses it and
    // gets sleepms 0 and scale 1.
    for (const auto& c : cases) {
        const std::string name = c.arguments.join(' ').toStdString();
        // The installation has no such documents: play ends at once with 1.
        const ProgramResult r = installation.run(c.arguments);
        EXPECT_TRUE(r.exited) << name << r.output.toStdString();
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_TRUE(r.output.contains(c.sprite)) << name << r.output.toStdString();
        // The offscreen platform has one screen of 800 x 600.
        EXPECT_TRUE(r.output.contains("screen 0 of 1 (primary 0): 0,0 800x600")) << r.output.toStdString();
        const unsigned flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::ToolTip;
        // The whole flag value is compared as one hexadecimal number, so an extra window flag
        // fails the test as much as a missing one.
        EXPECT_TRUE(r.output.contains(
            QStringLiteral("window shown: 0,0 800x600 flags 0x%1 translucent 1").arg(flags, 0, 16)))
            << r.output.toStdString();
    }
}

// A virtual X server with two screens of different sizes; the display
// number is empty when Xvfb is not there.
class TwoScreens {
public:
    TwoScreens() {
        // With -displayfd 1 the server picks a free display number itself and writes it to its
        // standard output, so parallel runs do not collide on a fixed number.
        server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24",
                                               "-screen", "1", "800x600x24"});
        if (!server_.waitForStarted(5000))
            return;
        // Output may arrive in pieces, so this waits until a full line is there, and gives up when
        // nothing comes for 5 seconds.
        while (!server_.canReadLine() && server_.waitForReadyRead(5000)) {
        }
        display_ = QString::fromLatin1(server_.readLine()).trimmed();
    }
    // The server lives as long as this object, so programs that use the display have to finish
    // before it goes out of scope.
    ~TwoScreens() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

TEST_F(Program, WithTwoScreensTheWindowCoversTheOneThatIsNotPrimary) {
    TwoScreens screens;
    if (screens.display().isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    // The X screen a client connects to is its primary; screen 0 is 640 x 480,
    // screen 1 800 x 600.
    const struct {
        const char* screen;
        const char* covered;
    } cases[] = {{".0", "0,0 800x600"}, {".1", "0,0 640x480"}};
    // Both rows expect screen 1 with primary 0, because the X screen named in DISPLAY becomes Qt's
    // screen 0. Connecting to ".0" therefore covers the 800 x 600 screen, and connecting to ".1"
    // the 640 x 480 one.
    for (const auto& c : cases) {
        QProcessEnvironment env;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QStringLiteral(":") + screens.display() + QLatin1String(c.screen));
        const ProgramResult r = installation.run({"1"}, kShown, 10000, env);
        EXPECT_TRUE(r.output.contains(QStringLiteral("screen 1 of 2 (primary 0): ") + c.covered))
            << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("window shown: ") + c.covered)) << r.output.toStdString();
    }
}

}  // namespace
