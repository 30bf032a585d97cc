#pragma once
// The background music of the window `log`: one file played over and over.
// The player behind it is replaceable (a recording fake in tests).
#include "store/prompt.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace qinvera::shell {

class MusicPort {
public:
    virtual ~MusicPort() = default;
    // True when an audio output device exists.
    virtual bool deviceExists() = 0;
    // Closes what is open, opens the file and plays it with repeat.
    virtual bool playRepeating(const QString &path) = 0;
    // Closes the sound.
    virtual void close() = 0;
    virtual bool playing() const = 0;
};

// A player without a sound device (the sound player of the framework is
// handed in by the program's composition root, framework/soundmusicport.h).
std::unique_ptr<MusicPort> makeSilentMusicPort();

// The music logic of `log` and of playBackgroundMusic.
class BackgroundMusic {
public:
    BackgroundMusic(MusicPort &port, QStringList programFolders) : m_port(port), m_folders(std::move(programFolders)) {}

    // Opening steps: plays `stored` when `on` and a sound device exists.
    void start(const QString &stored, bool on);
    // playBackgroundMusic: plays the file (or its namesake in the program's folder).
    void playBackgroundMusic(const QString &path);
    // Stops, and the player does not start by itself any more.
    void stop();
    bool playing() const { return m_port.playing(); }
    bool autoPlay() const { return m_autoplay; }
    QString current() const { return m_current; }

private:
    MusicPort &m_port;
    QStringList m_folders;
    bool m_autoplay = true;
    QString m_current;
};

}  // namespace qinvera::shell
