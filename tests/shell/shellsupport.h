#pragma once
// Helpers of the shell tests: a screen runner that shows without waiting,
// and a music player that records what it was asked to play.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "screenrunner.h"
#include "shell/context.h"
#include "shell/music.h"

namespace qinvera::testing {

using ShowingRunner = TestScreenRunner;

struct FakeMusicLog {
    bool device = true;
    QStringList played;  // files given to playRepeating
    int closes = 0;
    bool isPlaying = false;
};

class FakeMusicPort : public shell::MusicPort {
public:
    explicit FakeMusicPort(FakeMusicLog &log) : m_log(log) {}
    bool deviceExists() override { return m_log.device; }
    bool playRepeating(const QString &path) override
    {
        m_log.played << path;
        m_log.isPlaying = true;
        return true;
    }
    void close() override
    {
        ++m_log.closes;
        m_log.isPlaying = false;
    }
    bool playing() const override { return m_log.isPlaying; }

private:
    FakeMusicLog &m_log;
};

}  // namespace qinvera::testing
