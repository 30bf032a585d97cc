// The sound player against a recording backend: the order of its media
// commands, rewinding, the 300 ms repeat and the error messages.
#include <gtest/gtest.h>

#include "fakesound.h"
#include "formfixture.h"
#include "framework/soundplayer.h"
#include "store/scriptedprompt.h"

using namespace qinvera;
using framework::SoundResult;

namespace {

using qinvera::testing::FakeSound;

class SoundPlayerTest : public ::testing::Test {
protected:
    FakeSound fake;
    store::ScriptedPrompt prompt;
};

TEST_F(SoundPlayerTest, OpeningRunsTheCommandsInOrderAndStartsTheRepeatTimer)
{
    framework::SoundPlayer p(fake, prompt, QStringLiteral("music"));
    EXPECT_TRUE(p.isEnabled());
    EXPECT_EQ(p.repeatTimer().interval(), 0);
    p.soundFile = QStringLiteral("/tmp/春江花月夜.mid");
    p.refresh();
    EXPECT_EQ(p.deviceAlias, QStringLiteral("music"));
    EXPECT_EQ(fake.log, (QStringList{"STATUS music READY", "OPEN \"/tmp/春江花月夜.mid\" alias music WAIT",
                                     "SET music time format milliseconds", "STATUS music length",
                                     "STATUS music position", "PLAY music"}));
    EXPECT_TRUE(p.repeatTimer().isActive());
    EXPECT_EQ(p.repeatTimer().interval(), 300);
    EXPECT_TRUE(prompt.entries.isEmpty());

    // Opening again closes the open sound first.
    fake.log.clear();
    p.openSound();
    EXPECT_EQ(fake.log.mid(0, 3),
              (QStringList{"STATUS music READY", "CLOSE music WAIT", "OPEN \"/tmp/春江花月夜.mid\" alias music WAIT"}));
}

TEST_F(SoundPlayerTest, PlayingAFinishedSoundRewindsFirst)
{
    framework::SoundPlayer p(fake, prompt);
    p.autoPlay = false;
    p.soundFile = QStringLiteral("a.wav");
    p.openSound();
    EXPECT_EQ(fake.count("PLAY"), 0);
    p.playSound();
    EXPECT_EQ(fake.count("SEEK"), 0) << "a sound at its start is not rewound";
    fake.finish();
    EXPECT_EQ(p.position(), QStringLiteral("end"));
    fake.log.clear();
    p.playSound();
    EXPECT_EQ(fake.log, (QStringList{"STATUS soundplayer1 length", "STATUS soundplayer1 position",
                                     "SEEK soundplayer1 to start WAIT", "PLAY soundplayer1"}));
    EXPECT_EQ(p.position(), QString());
}

TEST_F(SoundPlayerTest, AShortRepeatingSoundRestartsOnlyOnTimerTicks)
{
    fake.len = 120;  // shorter than the timer's 300 ms
    framework::SoundPlayer p(fake, prompt);
    p.soundFile = QStringLiteral("ding.wav");
    p.openSound();
    fake.finish();
    EXPECT_EQ(fake.count("PLAY"), 1) << "nothing restarts it between ticks";
    p.checkMode();
    EXPECT_EQ(fake.count("PLAY"), 2);
    EXPECT_EQ(fake.count("SEEK"), 1);
    p.checkMode();  // still playing: left alone
    EXPECT_EQ(fake.count("PLAY"), 2);

    // Over 650 ms the 300 ms timer times out twice, and each time restarts
    // the sound that has ended since.
    fake.log.clear();
    for (int step = 0; step < 2; ++step) {
        fake.finish();
        EXPECT_EQ(qinvera::testing::advanceClock(p.repeatTimer(), 300), 1);
    }
    EXPECT_EQ(qinvera::testing::advanceClock(p.repeatTimer(), 50), 0);
    EXPECT_EQ(fake.count("PLAY"), 2);
}

TEST_F(SoundPlayerTest, PauseAndCloseStopTheTimer)
{
    framework::SoundPlayer p(fake, prompt);
    p.soundFile = QStringLiteral("a.wav");
    p.openSound();
    p.pauseSound();
    EXPECT_EQ(fake.count("PAUSE"), 1);
    EXPECT_FALSE(p.repeatTimer().isActive());
    p.pauseSound();  // not playing: no command
    EXPECT_EQ(fake.count("PAUSE"), 1);
    p.playSound();
    p.closeSound();
    EXPECT_EQ(fake.count("CLOSE"), 1);
    EXPECT_FALSE(p.repeatTimer().isActive());
    p.closeSound();  // not open: nothing to close
    EXPECT_EQ(fake.count("CLOSE"), 1);
}

TEST_F(SoundPlayerTest, ErrorsAreShownWithTheirTexts)
{
    struct Case {
        const char *name;
        std::function<void(framework::SoundPlayer &)> setup;
        QString message;
        int plays;
    };
    const QList<Case> cases = {
        {"no file", [](framework::SoundPlayer &) {}, QStringLiteral("No filename or control source specified!"), 0},
        {"unknown control source",
         [](framework::SoundPlayer &p) {
             p.controlSource = QStringLiteral("poemsoun.无此字段");
             p.setSourceResolver([](const QString &) { return std::nullopt; });
         },
         QStringLiteral("Invalid controlSource specified."), 0},
        {"open fails",
         [this](framework::SoundPlayer &p) {
             p.soundFile = QStringLiteral("missing.wav");
             fake.failOpen = 275;
         },
         QStringLiteral("找不到指定的文件"), 0},
        {"play fails",
         [this](framework::SoundPlayer &p) {
             p.soundFile = QStringLiteral("a.wav");
             fake.failPlay = 263;
         },
         QStringLiteral("       263: 设备忙出错！"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake = FakeSound();
        prompt.clear();
        framework::SoundPlayer p(fake, prompt);
        c.setup(p);
        p.openSound();
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_EQ(prompt.messages().first().text, c.message);
        EXPECT_EQ(fake.count("PLAY"), c.plays);
        EXPECT_FALSE(p.repeatTimer().isActive()) << "a failed sound is not retried every 300 ms";
    }
}

TEST_F(SoundPlayerTest, AControlSourceTakesPrecedenceAndAnEmptyValueDoesNothing)
{
    framework::SoundPlayer p(fake, prompt);
    p.soundFile = QStringLiteral("fallback.wav");
    p.controlSource = QStringLiteral("poemsoun.文件名");
    QString value = QStringLiteral("  /录音/静夜思.wav ");
    p.setSourceResolver([&](const QString &name) -> std::optional<QString> {
        if (name == QStringLiteral("poemsoun.文件名"))
            return value;
        return std::nullopt;
    });
    p.openSound();
    EXPECT_EQ(fake.count("OPEN \"/录音/静夜思.wav\""), 1);
    value = QStringLiteral("   ");
    fake.log.clear();
    p.openSound();
    EXPECT_TRUE(fake.log.isEmpty());
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(SoundPlayerTest, NoDeviceLeavesThePlayerDisabled)
{
    fake.device = false;
    framework::SoundPlayer p(fake, prompt);
    EXPECT_FALSE(p.testDevice());
    EXPECT_FALSE(p.isEnabled());
}

}  // namespace

namespace {

TEST(SystemSoundBackend, AMissingFileIsRefusedWithItsError)
{
    auto backend = framework::makeSystemSoundBackend();
    const SoundResult r = backend->open(QStringLiteral("/nonexistent/春.mid"), QStringLiteral("t"));
    EXPECT_EQ(r.error, 275);  // the file cannot be found or opened
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_FALSE(backend->ready(QStringLiteral("t")));
    EXPECT_EQ(backend->mode(QStringLiteral("t")).answer, QStringLiteral("not ready"));
    EXPECT_NE(backend->play(QStringLiteral("t")).error, 0);
}

}  // namespace
