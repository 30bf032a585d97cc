#include "framework/soundmusicport.h"

#include "framework/soundplayer.h"

namespace qinvera::framework {

namespace {
class SoundPlayerMusicPort : public shell::MusicPort {
public:
    SoundPlayerMusicPort(shell::Prompt &prompt, std::unique_ptr<SoundBackend> backend)
        : m_backend(std::move(backend)), m_player(*m_backend, prompt, QStringLiteral("bgmusic"))
    {
        m_player.autorepeat = true;
        m_player.autoplay = true;
    }
    bool deviceExists() override { return m_player.soundcard(); }
    bool playRepeating(const QString &path) override
    {
        m_player.soundfile = path;
        m_player.opensound();
        return m_player.mcierror == 0;
    }
    void close() override { m_player.closesound(); }
    bool playing() const override
    {
        return m_backend->mode(m_player.mcialias.isEmpty() ? m_player.name() : m_player.mcialias).answer ==
               QLatin1String("playing");
    }

private:
    std::unique_ptr<SoundBackend> m_backend;
    SoundPlayer m_player;
};
}  // namespace

std::unique_ptr<shell::MusicPort> makeSoundPlayerMusicPort(shell::Prompt &prompt,
                                                           std::unique_ptr<SoundBackend> backend)
{
    if (!backend) backend = makeSystemSoundBackend();
    return std::make_unique<SoundPlayerMusicPort>(prompt, std::move(backend));
}

}  // namespace qinvera::framework
