#include "shell/music.h"

#include "framework/soundplayer.h"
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

// The background player of `log`: the framework's sound player over the
// system's sound backend (audio files through Qt Multimedia, MIDI through
// FluidSynth), with repeat on.
class SoundPlayerPort : public MusicPort {
public:
    SoundPlayerPort(std::unique_ptr<framework::SoundBackend> backend, Prompt &prompt)
        : m_backend(std::move(backend)), m_player(*m_backend, prompt, QStringLiteral("logsound"))
    {
        m_player.autorepeat = true;
        m_player.autoopen = false;
    }

    bool deviceExists() override { return m_player.isEnabled(); }

    bool playRepeating(const QString &path) override
    {
        m_player.closesound();
        m_player.soundfile = path;
        m_player.autoplay = true;
        m_player.autorepeat = true;
        m_player.autoopen = true;
        m_player.opensound();
        return m_player.mcierror == 0;
    }

    void close() override
    {
        m_player.autoplay = false;
        m_player.autoopen = false;
        m_player.closesound();
    }

    bool playing() const override
    {
        const QString alias = m_player.mcialias.isEmpty() ? m_player.name() : m_player.mcialias;
        return m_backend->ready(alias) && m_backend->mode(alias).answer == QLatin1String("playing");
    }

private:
    std::unique_ptr<framework::SoundBackend> m_backend;
    mutable framework::SoundPlayer m_player;
};

} // namespace

std::unique_ptr<MusicPort> makePlayerMusicPort(std::unique_ptr<framework::SoundBackend> backend, Prompt &prompt)
{
    return std::make_unique<SoundPlayerPort>(std::move(backend), prompt);
}

std::unique_ptr<MusicPort> makeSystemMusicPort(Prompt &prompt)
{
    return makePlayerMusicPort(framework::makeSystemSoundBackend(), prompt);
}

} // namespace qinvera::shell
