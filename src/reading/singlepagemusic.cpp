// The single-page view's music on the framework's sound player.
#include "framework/soundplayer.h"
#include "reading/singlepage.h"

namespace qinvera::reading {

namespace {

class PlayerMusic : public PageMusic {
public:
    PlayerMusic(std::unique_ptr<framework::SoundBackend> backend, shell::Prompt &prompt)
        : m_backend(std::move(backend)), m_player(*m_backend, prompt, QStringLiteral("poemzdh1music"))
    {
        m_player.autorepeat = false;  // a new piece is chosen when one ends
        m_player.autoplay = true;
    }
    bool available() { return m_player.soundcard(); }
    void play(const QString &path) override
    {
        m_player.soundfile = path;
        m_player.opensound();
    }
    bool finished() override { return m_player.getposition() == QStringLiteral("end"); }
    void stop() override { m_player.closesound(); }

private:
    std::unique_ptr<framework::SoundBackend> m_backend;
    framework::SoundPlayer m_player;
};

} // namespace

std::unique_ptr<PageMusic> makePageMusic(shell::Prompt &prompt)
{
    auto music = std::make_unique<PlayerMusic>(framework::makeSystemSoundBackend(), prompt);
    if (!music->available())
        return nullptr;
    return music;
}

} // namespace qinvera::reading
