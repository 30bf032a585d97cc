// The single-page view's music on the framework's sound player.
#include "framework/soundplayer.h"
#include "singlepage/singlepage.h"

namespace qinvera::singlepage {

namespace {

class PlayerMusic : public PageMusic {
public:
    PlayerMusic(std::unique_ptr<framework::SoundBackend> backend, store::Prompt &prompt)
        : m_backend(std::move(backend)), m_player(*m_backend, prompt, QStringLiteral("poemzdh1music"))
    {
        m_player.autoRepeat = false;  // a new piece is chosen when one ends
        m_player.autoPlay = true;
    }
    // A player whose device test fails is dropped, and the null result makes the window skip its
    // music calls.
    bool available() { return m_player.testDevice(); }
    void play(const QString &path) override
    {
        m_player.soundFile = path;
        m_player.openSound();
    }
    bool finished() override { return m_player.position() == QStringLiteral("end"); }
    void stop() override { m_player.closeSound(); }

private:
    // m_player is constructed on *m_backend. Members are created in the order of declaration and
    // destroyed in reverse, so the backend has to stand first to exist before the player and to
    // outlast it.
    std::unique_ptr<framework::SoundBackend> m_backend;
    framework::SoundPlayer m_player;
};

}  // namespace

std::unique_ptr<PageMusic> makePageMusic(store::Prompt &prompt)
{
    auto music = std::make_unique<PlayerMusic>(framework::makeSystemSoundBackend(), prompt);
    if (!music->available())
        return nullptr;
    return music;
}

}  // namespace qinvera::singlepage
