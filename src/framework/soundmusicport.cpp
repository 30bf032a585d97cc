#include "framework/soundmusicport.h"

#include "framework/soundplayer.h"

namespace qinvera::framework {

namespace {

// The background player of the background window: the sound player over a
// sound backend (audio files through Qt Multimedia, MIDI through
// FluidSynth), with repeat on.
class SoundPlayerMusicPort : public shell::MusicPort {
public:
    SoundPlayerMusicPort(std::unique_ptr<SoundBackend> backend, store::Prompt &prompt)
        : m_backend(std::move(backend)), m_player(*m_backend, prompt, QStringLiteral("logsound"))
    {
        m_player.autoRepeat = true;
        m_player.autoOpen = false;
    }

    bool deviceExists() override { return m_player.isEnabled(); }

    bool playRepeating(const QString &path) override
    {
        m_player.closeSound();
        m_player.soundFile = path;
        m_player.autoPlay = true;
        m_player.autoRepeat = true;
        m_player.autoOpen = true;
        m_player.openSound();
        return m_player.errorCode == 0;
    }

    void close() override
    {
        m_player.autoPlay = false;
        m_player.autoOpen = false;
        m_player.closeSound();
    }

    bool playing() const override
    {
        const QString alias = m_player.deviceAlias.isEmpty() ? m_player.name() : m_player.deviceAlias;
        return m_backend->ready(alias) && m_backend->mode(alias).answer == QLatin1String("playing");
    }

private:
    std::unique_ptr<SoundBackend> m_backend;
    mutable SoundPlayer m_player;
};

}  // namespace

std::unique_ptr<shell::MusicPort> makeSoundPlayerMusicPort(store::Prompt &prompt, std::unique_ptr<SoundBackend> backend)
{
    if (!backend)
        backend = makeSystemSoundBackend();
    return std::make_unique<SoundPlayerMusicPort>(std::move(backend), prompt);
}

}  // namespace qinvera::framework
