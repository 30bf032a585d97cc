// The background music on the sound player: repeat on, a second start
// closes the first sound, no device plays nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fakesound.h"
#include "framework/soundmusicport.h"
#include "framework/soundplayer.h"
#include "shell/music.h"
#include "store/scriptedprompt.h"

using namespace qinvera::shell;
using qinvera::framework::makeSoundPlayerMusicPort;

namespace {
// The media commands that start and stop a sound, in order.
QStringList startsAndStops(const qinvera::testing::FakeSound &fake)
{
    QStringList out;
    for (const QString &line : fake.log)
        for (const char *word : {"OPEN", "PLAY", "CLOSE"})
            if (line.startsWith(QLatin1String(word)))
                out << QString::fromLatin1(word);
    return out;
}
}  // namespace

TEST(BackgroundMusicCommand, PlaysThroughTheSoundPlayerWithRepeat)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("梅花三弄.mid"));
    QFile(file).open(QIODevice::WriteOnly);
    qinvera::store::ScriptedPrompt prompt;
    auto owned = std::make_unique<qinvera::testing::FakeSound>();
    qinvera::testing::FakeSound &fake = *owned;
    auto port = makeSoundPlayerMusicPort(prompt, std::move(owned));
    BackgroundMusic music(*port, {dir.path()});
    music.playBackgroundMusic(file);
    EXPECT_EQ(startsAndStops(fake), QStringList({"OPEN", "PLAY"}));
    EXPECT_TRUE(fake.log.contains(QStringLiteral("OPEN \"%1\" alias logsound WAIT").arg(file)));
    EXPECT_TRUE(music.playing());
    music.playBackgroundMusic(file);  // a second start closes the first sound
    EXPECT_EQ(startsAndStops(fake).mid(2), QStringList({"CLOSE", "OPEN", "PLAY"}));
    music.stop();
    EXPECT_FALSE(music.playing());
    EXPECT_EQ(startsAndStops(fake).last(), QStringLiteral("CLOSE"));
    EXPECT_TRUE(prompt.entries.isEmpty());

    auto silentOwned = std::make_unique<qinvera::testing::FakeSound>();
    silentOwned->device = false;
    qinvera::testing::FakeSound &silent = *silentOwned;
    auto none = makeSoundPlayerMusicPort(prompt, std::move(silentOwned));
    BackgroundMusic quiet(*none, {dir.path()});
    quiet.playBackgroundMusic(file);
    EXPECT_TRUE(startsAndStops(silent).isEmpty());
}
