// The browser's 朗读, 配音 and 录音.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "browser/browserwindow.h"
#include "browserfixture.h"
#include "fakesound.h"
#include "recordings/browsersound.h"
#include "recordings/readings.h"
#include "recordings/recordingwindow.h"
#include "recordings/speechsettingsdialog.h"
#include "screenrunner.h"

using namespace qinvera;
using namespace qinvera::recordings;
using namespace qinvera::browser;

namespace {

// Runs the browser's sound buttons against a fake sound backend and a runner that notes the
// windows shown, so neither a sound device nor a user is needed. SetUp installs both before it
// builds the browser, because the browser takes its player from the factory. Tests then click
// buttons by caption and read the results from the fake player, the runner and the poemsoun table.
// The last test uses the recording window on its own, without this fixture.
struct BrowserSoundTest : qinvera::testing::BrowserFixture {
    qinvera::testing::TestScreenRunner runner;
    QList<qinvera::testing::FakeSound *> sounds;  // the browser's player first, then the voice's
    std::unique_ptr<BrowserWindow> w;

    void SetUp() override
    {
        ctx.setRunner(&runner);
        setSoundBackendFactory([this] {
            auto s = std::make_unique<qinvera::testing::FakeSound>();
            // The list only observes: ownership leaves with the returned pointer, so an entry must
            // not be used once its owner is gone.
            sounds << s.get();
            return s;
        });
        addLibrary();
        poem().goFirst();
        w = std::make_unique<BrowserWindow>(ctx, 1);
        w->show();
    }
    void TearDown() override
    {
        // The browser goes first, while the fixture members it uses still exist. Clearing the
        // factory then drops the lambda, which holds a pointer to this fixture and would otherwise
        // outlive it.
        w.reset();
        setSoundBackendFactory({});
    }
    // findChild searches by object name, so this works while each button's object name equals its
    // caption.
    void click(const QString &caption) { w->findChild<QPushButton *>(caption)->click(); }
    // Creates an empty file; the fake player needs no audio in it, but a chosen path has to exist
    // to be accepted.
    QString soundFile(const QString &name)
    {
        const QString path = store.dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    qinvera::testing::FakeSound &player() { return *sounds[0]; }
};

}  // namespace

TEST_F(BrowserSoundTest, ReadingAloudWithoutRecordingOpensTheSpeechWindowAndAfterDubbingPlaysTheFile)
{
    click("朗读");
    ASSERT_EQ(runner.shown.size(), 1);
    auto *speech = dynamic_cast<SpeechSettingsDialog *>(runner.shown[0].data());
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->windowTitle(), "诗词朗读设置");
    EXPECT_TRUE(speech->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(speech->lines().size(), 3);
    EXPECT_TRUE(speech->lines()[1]->text().contains("espeak-ng-data"));
    EXPECT_EQ(speech->volumeBox()->value(), 100);
    EXPECT_EQ(speech->volumeBox()->maximum(), 100);
    EXPECT_EQ(speech->rateBox()->minimum(), -10);
    EXPECT_EQ(speech->rateBox()->value(), 0);
    // The values stay while the browser is open.
    speech->volumeBox()->setValue(40);
    // Leaving hides the window without destroying it, so the pointer stays valid and the same
    // object is shown again later.
    speech->leave();
    EXPECT_FALSE(speech->isVisible());

    const QString first = soundFile("一.wav"), second = soundFile("二.wav");
    prompt.queueFile(first);
    click("配音");
    EXPECT_EQ(player().opened(), QStringList{first});  // played once
    prompt.queueFile(second);
    click("配音");
    // Dubbing the same poem again replaces its entry: one row remains and it names the second
    // file.
    EXPECT_EQ(store->area("poemsoun").countAll(), 1);
    EXPECT_EQ(Readings(*store).find(poem().number("编号"))->file, second);

    click("朗读");
    EXPECT_EQ(player().opened().last(), second);
    EXPECT_EQ(runner.shown.size(), 1);  // no second speech window
    // Three plays in all: one after each of the two dubbings and one for 朗读.
    EXPECT_EQ(player().count("PLAY"), 3);

    // Another poem: nothing plays by itself; it has no recording.
    w->goNext();
    EXPECT_EQ(player().count("PLAY"), 3);
    click("朗读");
    ASSERT_EQ(runner.shown.size(), 2);
    EXPECT_EQ(runner.shown[1].data(), speech);
    EXPECT_EQ(speech->volumeBox()->value(), 40);
}

TEST_F(BrowserSoundTest, ACancelledOrMissingChoiceChangesNothing)
{
    click("配音");  // cancelled
    // This file is never created, so choosing it must end like the cancelled dialog, with no row
    // stored and nothing opened.
    prompt.queueFile(store.dir.filePath("none.wav"));
    click("配音");
    EXPECT_EQ(store->area("poemsoun").countAll(), 0);
    EXPECT_TRUE(player().opened().isEmpty());
}

TEST(RecordingWindowTest, ARecordingIsSavedWhereTheUserChoosesAndCancellingWritesNothing)
{
    QTemporaryDir dir;
    store::ScriptedPrompt prompt;
    RecordingWindow w(prompt, "静夜思");
    EXPECT_FALSE(w.saveButton()->isEnabled());  // nothing recorded yet
    w.recorder().setFormat({8000, 1, 16, false});
    // At 8000 samples a second, one channel and 16 bits, a second takes 8000 × 2 = 16000 bytes.
    // The saved file adds the 44-byte WAV header.
    w.recorder().append(QByteArray(16000, '\0'));  // one second
    // A cancelled save must keep the recording, since the next call saves the same data.
    EXPECT_FALSE(w.save());                        // the chooser was cancelled
    const QString path = dir.filePath("静夜思.wav");
    prompt.queueFile(path);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(QFileInfo(path).size(), 44 + 16000);
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_TRUE(prompt.lastMessage()->text.contains("配音"));
    bool suggested = false;
    for (const auto &e : prompt.entries)
        suggested = suggested || e.kind == store::ScriptedPrompt::Kind::SaveFile;
    EXPECT_TRUE(suggested);
}
