#include "shell/music.h"

#include "shell/lifecycle.h"

namespace qinvera::shell {

void BackgroundMusic::start(const QString &stored, bool on)
{
    if (!on)
        return;
    playBackgroundMusic(stored);
}

void BackgroundMusic::playBackgroundMusic(const QString &path)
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

// The player of a run that was given none: no sound device, so nothing plays.
class SilentMusicPort : public MusicPort {
public:
    bool deviceExists() override { return false; }
    bool playRepeating(const QString &) override { return false; }
    void close() override {}
    bool playing() const override { return false; }
};

}  // namespace

std::unique_ptr<MusicPort> makeSilentMusicPort() { return std::make_unique<SilentMusicPort>(); }

}  // namespace qinvera::shell
