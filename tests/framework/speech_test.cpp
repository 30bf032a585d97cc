#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include "framework/speech.h"

using namespace qinvera::framework;

namespace {

const QString kPoem = QStringLiteral("。。。。。静夜思。。。。。唐。。。。。李白。。。。。床前明月光，疑是地上霜。");

}  // namespace

TEST(SpeechTest, VolumeAndRateMapOntoTheEnginesRanges)
{
    // Rate: −10 the slowest the engine allows (80 words a minute), 0 its
    // normal 175, 10 its fastest 450, in even steps on each side.
    const QList<std::pair<int, int>> rates = {{-10, 80}, {-5, 128}, {0, 175}, {5, 312},
                                              {10, 450}, {-20, 80}, {20, 450}};
    for (const auto &[rate, wpm] : rates)
        EXPECT_EQ(engineRate(rate), wpm) << rate;
    const QList<std::pair<int, int>> volumes = {{0, 0}, {50, 50}, {100, 100}, {-3, 0}, {140, 100}};
    for (const auto &[volume, amplitude] : volumes)
        EXPECT_EQ(engineVolume(volume), amplitude) << volume;
}

TEST(SpeechTest, APoemSpeaksAudiblyAndVolumeZeroIsSilent)
{
    QString why;
    ASSERT_TRUE(speechAvailable(&why)) << why.toStdString();
    const SpeechAudio loud = synthesise(kPoem, {100, 0});
    ASSERT_TRUE(loud.ok()) << loud.error.toStdString();
    EXPECT_GT(loud.sampleRate, 0);
    // Two lines of verse last well over a second.
    EXPECT_GT(loud.sampleCount(), loud.sampleRate);
    EXPECT_GT(loud.peak(), 3000);

    const SpeechAudio silent = synthesise(kPoem, {0, 0});
    ASSERT_TRUE(silent.ok());
    EXPECT_GT(silent.sampleCount(), silent.sampleRate);
    EXPECT_EQ(silent.peak(), 0);

    // Rate −10 is the slowest, 10 the fastest.
    const qint64 slow = synthesise(kPoem, {100, -10}).sampleCount();
    const qint64 fast = synthesise(kPoem, {100, 10}).sampleCount();
    EXPECT_GT(slow, loud.sampleCount());
    EXPECT_LT(fast, loud.sampleCount());

    const QByteArray wav = loud.wav();
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.size(), 44 + loud.samples.size());
}

TEST(SpeechTest, TheEngineSpeaksOffTheCallersThreadAndStopsWhenAsked)
{
    SpeechEngine engine;
    QSignalSpy spy(&engine, &SpeechEngine::ready);
    engine.say(kPoem, {});
    EXPECT_TRUE(engine.busy());
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_FALSE(engine.busy());
    EXPECT_GT(spy.at(0).at(0).value<SpeechAudio>().peak(), 0);

    // A stopped synthesis never reports; the next one does.
    QString many;
    for (int i = 0; i < 40; ++i)
        many += kPoem;
    engine.say(many, {});
    engine.stop();
    EXPECT_FALSE(engine.busy());
    EXPECT_FALSE(spy.wait(300));
    engine.say(QStringLiteral("月"), {});
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.size(), 2);
}
