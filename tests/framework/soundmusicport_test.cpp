// The background music on the sound player: repeat on, a second start
// closes the first sound, no device plays nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/soundmusicport.h"
#include "framework/soundplayer.h"
#include "shell/music.h"
#include "store/scriptedprompt.h"

using namespace qinvera::shell;
using qinvera::framework::makeSoundPlayerMusicPort;

namespace {
// A sound backend that records the media commands it gets.
class RecordingBackend : public qinvera::framework::SoundBackend {
public:
    explicit RecordingBackend(QStringList &log, bool device = true) : m_log(log), m_device(device) {}
    bool deviceExists() override { return m_device; }
    bool ready(const QString &a) override { return m_open.contains(a); }
    qinvera::framework::SoundResult open(const QString &path, const QString &a) override
    {
        m_log << QStringLiteral("open ") + QFileInfo(path).fileName();
        m_open << a;
        return {};
    }
    qinvera::framework::SoundResult close(const QString &a) override
    {
        m_log << QStringLiteral("close");
        m_open.removeAll(a);
        m_playing = false;
        return {};
    }
    qinvera::framework::SoundResult setTimeFormatMilliseconds(const QString &) override { return {}; }
    qinvera::framework::SoundResult length(const QString &) override { return {QStringLiteral("1000")}; }
    qinvera::framework::SoundResult position(const QString &) override { return {QStringLiteral("0")}; }
    qinvera::framework::SoundResult mode(const QString &) override
    {
        return {m_playing ? QStringLiteral("playing") : QStringLiteral("stopped")};
    }
    qinvera::framework::SoundResult seekToStart(const QString &) override { return {}; }
    qinvera::framework::SoundResult play(const QString &) override
    {
        m_log << QStringLiteral("play");
        m_playing = true;
        return {};
    }
    qinvera::framework::SoundResult pause(const QString &) override { return {}; }

private:
    QStringList &m_log;
    bool m_device;
    QStringList m_open;
    bool m_playing = false;
};
}  // namespace

TEST(BackgroundMusicCommand, PlaysThroughTheSoundPlayerWithRepeat)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("梅花三弄.mid"));
    QFile(file).open(QIODevice::WriteOnly);
    qinvera::store::ScriptedPrompt prompt;
    QStringList commands;
    auto port = makeSoundPlayerMusicPort(prompt, std::make_unique<RecordingBackend>(commands));
    BackgroundMusic music(*port, {dir.path()});
    music.playBackgroundMusic(file);
    EXPECT_EQ(commands, QStringList({"open 梅花三弄.mid", "play"}));
    EXPECT_TRUE(music.playing());
    music.playBackgroundMusic(file);  // a second start closes the first sound
    EXPECT_EQ(commands.mid(2), QStringList({"close", "open 梅花三弄.mid", "play"}));
    music.stop();
    EXPECT_FALSE(music.playing());
    EXPECT_EQ(commands.last(), QStringLiteral("close"));
    EXPECT_TRUE(prompt.entries.isEmpty());

    QStringList silent;
    auto none = makeSoundPlayerMusicPort(prompt, std::make_unique<RecordingBackend>(silent, false));
    BackgroundMusic quiet(*none, {dir.path()});
    quiet.playBackgroundMusic(file);
    EXPECT_TRUE(silent.isEmpty());
}
