// The sound screens on a machine without an output device (the offscreen
// platform has none), with the program's own media backend: each says why
// it cannot play, nothing crashes, and a dub is still attached.
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QWidget>

#include "framework/soundplayer.h"
#include "recordings/browsersound.h"
#include "recordings/readings.h"
#include "recordings/readingswindow.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "store/fields.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::recordings;

namespace {

// One second of silence as 8 kHz 8-bit mono PCM: a file any backend decodes.
void writeSilentWav(const QString &path)
{
    const quint32 samples = 8000;
    QByteArray b;
    auto u32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&b](quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    b.append("RIFF");
    u32(36 + samples);
    b.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    b.append("data");
    u32(samples);
    b.append(QByteArray(int(samples), char(0x80)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

class NoSoundDevice : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    store::ScriptedPrompt prompt;
    qinvera::testing::TestScreenRunner runner;
    shell::Context ctx{*ts, prompt};
    QString wav;

    void SetUp() override
    {
        if (!QMediaDevices::audioOutputs().isEmpty())
            GTEST_SKIP() << "this machine has a sound output device";
        setSoundBackendFactory({});  // the program's own backend
        ctx.setRunner(&runner);
        wav = ts.dir.filePath(QStringLiteral("静夜思.wav"));
        writeSilentWav(wav);
        ASSERT_GT(ts->poem().append({{QStringLiteral("作者"), QStringLiteral("李白")},
                                     {QStringLiteral("题目"), QStringLiteral("静夜思")},
                                     {QStringLiteral("年代"), QStringLiteral("唐")},
                                     {QStringLiteral("内容"), QStringLiteral("床前明月光")}}),
                  0);
        ts->poem().goFirst();
    }
    bool said(const QString &text) const { return prompt.texts().contains(text); }
};

}  // namespace

TEST_F(NoSoundDevice, DubbingAFileSaysWhyItCannotPlayAndStillAttachesIt)
{
    QWidget browser;
    BrowserSound sound(ctx, &browser, [] { return ShownPoem{}; });
    prompt.queueFile(wav);
    sound.attachRecording();
    EXPECT_TRUE(said(framework::kNoDeviceMessage)) << prompt.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Readings(*ts).playableFile(ts->poem().number(store::fields::number)), wav);

    // 朗读 of a dubbed poem plays its recording: the same answer.
    prompt.clear();
    sound.readAloud();
    EXPECT_TRUE(said(framework::kNoDeviceMessage)) << prompt.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(NoSoundDevice, DubbedPoemsOpenForReadingAndSayOnceThatNothingPlays)
{
    ASSERT_TRUE(Readings(*ts).attach(ts->poem(), wav));
    {
        ReadingsWindow w(ctx);
        w.show();
        w.playback().tick();
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("没有找到声音输出设备，配音只能浏览，不能播放")});
        w.reject();
    }
}

TEST_F(NoSoundDevice, PlayerAsksTheDeviceTestBeforeOpening)
{
    auto backend = framework::makeSystemSoundBackend();
    framework::SoundPlayer player(*backend, prompt, QStringLiteral("test"));
    player.soundFile = wav;
    player.openSound();
    EXPECT_EQ(player.errorCode, framework::sounderror::kNoDevice);
    EXPECT_EQ(prompt.texts(), QStringList{framework::kNoDeviceMessage});
    EXPECT_FALSE(backend->ready(QStringLiteral("test")));
    // The backend refuses by itself too, for a caller that skips the test.
    EXPECT_EQ(backend->open(wav, QStringLiteral("direct")).error, framework::sounderror::kNoDevice);
}
