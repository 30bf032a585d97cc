#include "shell/music.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include "shell/lifecycle.h"

namespace qinvera::shell {

void BackgroundMusic::start(const QString &stored, bool on)
{
    if (!on)
        return;
    mopens(stored);
}

void BackgroundMusic::mopens(const QString &path)
{
    m_autoplay = true;
    if (!m_port.deviceExists())
        return;
    const QString file = resolveSoundFile(path, m_folders);
    if (file.isEmpty())
        return;  // no music, no message
    m_port.close();
    if (m_port.playRepeating(file))
        m_current = file;
}

void BackgroundMusic::stop()
{
    m_autoplay = false;
    m_port.close();
    m_current.clear();
}

namespace {

// Qt Multimedia plays the audio files; MIDI files need the synthesiser of the
// sound player and are left silent here.
class SystemMusicPort : public MusicPort {
public:
    bool deviceExists() override { return !QMediaDevices::audioOutputs().isEmpty(); }

    bool playRepeating(const QString &path) override
    {
        close();
        if (!m_player) {
            m_player = std::make_unique<QMediaPlayer>();
            m_output = std::make_unique<QAudioOutput>();
            m_player->setAudioOutput(m_output.get());
        }
        m_player->setLoops(QMediaPlayer::Infinite);
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
        return true;
    }

    void close() override
    {
        if (m_player) {
            m_player->stop();
            m_player->setSource(QUrl());
        }
    }

    bool playing() const override
    {
        return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
    }

private:
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
};

} // namespace

std::unique_ptr<MusicPort> makeSystemMusicPort()
{
    return std::make_unique<SystemMusicPort>();
}

} // namespace qinvera::shell
