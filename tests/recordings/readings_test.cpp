// Recorded readings and reading aloud: one recording per poem, the dubbed
// poems played one after another, poems read aloud alone and in sequence.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "fakesound.h"
#include "recordings/readaloud.h"
#include "recordings/readings.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::recordings;

namespace {

class ReadingsTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    store::WorkArea &poem = ts->poem();
    store::WorkArea &recordings = ts->area("poemsoun");
    qinvera::testing::FakeSound sound;
    store::ScriptedPrompt prompt;
    framework::SoundPlayer player{sound, prompt, "hidden"};
    Readings readings{*ts};

    void SetUp() override { player.testDevice(); }
    qint64 addPoem(const QString &author, const QString &title, const QString &text)
    {
        EXPECT_GT(poem.append({{"作者", author},
                               {"题目", title},
                               {"年代", "唐"},
                               {"体裁", "五绝"},
                               {"类别", "山水"},
                               {"内容", text}}),
                  0);
        return poem.number("编号");
    }
    QString soundFile(const QString &name)
    {
        const QString path = ts.dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("RIFF");
        return path;
    }
};

// Lets events run until `done` holds (the voice is made on a thread of its own).
template <typename F>
bool waitUntil(F done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

}  // namespace

TEST_F(ReadingsTest, APoemHasOneRecordingAndTheSecondChoiceReplacesTheFirst)
{
    const qint64 first = addPoem("李白", "静夜思", "床前明月光，");
    addPoem("王维", "鹿柴", "空山不见人，");
    EXPECT_TRUE(poem.goTo(1));
    EXPECT_TRUE(readings.playableFile(first).isEmpty());  // read aloud instead

    const QString a = soundFile("a.wav"), b = soundFile("b.wav");
    ASSERT_TRUE(readings.attach(poem, a));
    ASSERT_TRUE(readings.attach(poem, b));
    EXPECT_EQ(recordings.countAll(), 1);
    recordings.goFirst();
    EXPECT_EQ(recordings.number("编号"), first);
    EXPECT_EQ(recordings.text("文件名"), b);
    EXPECT_EQ(recordings.text("题目"), "静夜思");
    EXPECT_EQ(recordings.text("作者"), "李白");
    EXPECT_EQ(recordings.text("类别"), "山水");
    EXPECT_EQ(readings.playableFile(first), b);

    // A file gone from its place: read aloud again.
    QFile::remove(b);
    EXPECT_TRUE(readings.playableFile(first).isEmpty());
}

TEST_F(ReadingsTest, NothingIsStoredForAMissingFileOrWithoutACurrentPoem)
{
    addPoem("李白", "静夜思", "床前明月光，");
    EXPECT_TRUE(poem.goTo(1));
    EXPECT_FALSE(readings.attach(poem, ts.dir.filePath("none.wav")));
    poem.goEnd();
    EXPECT_FALSE(readings.attach(poem, soundFile("a.wav")));
    EXPECT_EQ(recordings.countAll(), 0);
}

TEST_F(ReadingsTest, DubbedPoemsPlayInTableOrderAndStartAgainWithTheFirst)
{
    QStringList files;
    for (const char *name : {"一", "二", "三"}) {
        addPoem("作者", QString::fromUtf8(name), "内容");
        files << soundFile(QString::fromUtf8(name) + ".wav");
        readings.attach(poem, files.last());
    }
    RecordingPlayback playback(recordings, player);
    QSignalSpy moved(&playback, &RecordingPlayback::moved);
    recordings.goFirst();
    playback.currentChanged();
    EXPECT_EQ(sound.opened(), QStringList{files[0]});

    playback.tick();  // still playing: nothing moves
    EXPECT_EQ(sound.opened().size(), 1);
    for (int i = 0; i < 3; ++i) {
        sound.finish();
        playback.tick();
    }
    EXPECT_EQ(sound.opened(), (QStringList{files[0], files[1], files[2], files[0]}));
    EXPECT_EQ(recordings.text("题目"), "一");
    EXPECT_EQ(moved.size(), 3);

    // Repeating: the same recording again, the list stays.
    playback.repeatSame = true;
    const int plays = sound.count("PLAY");
    sound.finish();
    playback.tick();
    EXPECT_EQ(sound.count("PLAY"), plays + 1);
    EXPECT_EQ(sound.pos, 0);
    EXPECT_EQ(recordings.text("题目"), "一");
    EXPECT_EQ(sound.opened().size(), 4);
}

TEST_F(ReadingsTest, AMissingRecordingPlaysNothingAndIsPassedOver)
{
    QStringList files;
    for (const char *name : {"一", "二", "三"}) {
        addPoem("作者", QString::fromUtf8(name), "内容");
        files << soundFile(QString::fromUtf8(name) + ".wav");
        readings.attach(poem, files.last());
    }
    QFile::remove(files[1]);
    RecordingPlayback playback(recordings, player);
    EXPECT_TRUE(recordings.goTo(2));
    playback.currentChanged();
    EXPECT_TRUE(sound.opened().isEmpty());
    EXPECT_TRUE(prompt.messages().isEmpty());

    recordings.goFirst();
    playback.currentChanged();
    sound.finish();
    playback.tick();
    EXPECT_EQ(sound.opened(), (QStringList{files[0], files[2]}));
    EXPECT_EQ(recordings.text("题目"), "三");
}

TEST_F(ReadingsTest, APoemIsReadAsTitleEraAuthorAndTextBetweenPauses)
{
    EXPECT_EQ(speechText({"静夜思", "唐", "李白", "床前明月光，"}),
              "。。。。。静夜思。。。。。唐。。。。。李白。。。。。床前明月光，");
}

TEST_F(ReadingsTest, ReadingInSequenceGoesFromTheCurrentPoemToTheEnd)
{
    addPoem("李白", "静夜思", "床前明月光，");
    addPoem("王维", "鹿柴", "空山不见人，");
    addPoem("孟浩然", "春晓", "春眠不觉晓，");
    EXPECT_TRUE(poem.goTo(2));
    ReadAloud reader(poem, player);
    QSignalSpy finished(&reader, &ReadAloud::finished);
    reader.sequence = true;
    reader.start({"不读这个", "", "", ""});
    QStringList read;
    for (int i = 0; i < 2; ++i) {
        read << poem.text("题目");
        ASSERT_TRUE(waitUntil([&] { return sound.opened().size() == i + 1; }));
        EXPECT_TRUE(reader.speaking());
        sound.finish();
        reader.tick();
    }
    EXPECT_EQ(read, (QStringList{"鹿柴", "春晓"}));
    EXPECT_TRUE(poem.eof());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(reader.speaking());
    EXPECT_FALSE(sound.open_);
}

TEST_F(ReadingsTest, ReadingOnePoemAndStoppingHalfWay)
{
    addPoem("李白", "静夜思", "床前明月光，");
    EXPECT_TRUE(poem.goTo(1));
    ReadAloud reader(poem, player);
    reader.start({"静夜思", "唐", "李白", "床前明月光，"});
    ASSERT_TRUE(waitUntil([&] { return sound.opened().size() == 1; }));
    QFile wav(sound.opened()[0]);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wav.read(4) == "RIFF");
    EXPECT_GT(wav.size(), 10000);

    reader.stop();
    EXPECT_FALSE(reader.speaking());
    EXPECT_FALSE(sound.open_);
    EXPECT_EQ(poem.recno(), 1);
    // A stop while the voice is still being made: the synthesis is dropped,
    // and a sound that comes in afterwards (as a synthesis already past its
    // last check of the cancel flag delivers it) is not played.
    reader.start({"静夜思", "唐", "李白", "床前明月光，"});
    ASSERT_TRUE(reader.engine().busy());
    reader.stop();
    EXPECT_FALSE(reader.engine().busy());
    framework::SpeechAudio late;
    late.sampleRate = 22050;
    late.samples = QByteArray(2 * 22050, '\x10');
    Q_EMIT reader.engine().ready(late);
    EXPECT_EQ(sound.opened().size(), 1);
    EXPECT_FALSE(reader.speaking());
}

TEST_F(ReadingsTest, WithoutASoundDeviceReadingAloudSaysSoAndStops)
{
    addPoem("李白", "静夜思", "床前明月光，");
    EXPECT_TRUE(poem.goTo(1));
    sound.device = false;
    player.testDevice();
    ReadAloud reader(poem, player);
    QSignalSpy failed(&reader, &ReadAloud::failed);
    reader.start({"静夜思", "唐", "李白", "床前明月光，"});
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_FALSE(reader.speaking());
    EXPECT_TRUE(sound.opened().isEmpty());
}
