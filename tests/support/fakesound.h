#pragma once
// A sound backend whose clock the test moves: each file opened is logged,
// and finishPlaying() puts the open sound at its end.
#include "framework/soundplayer.h"

namespace qinvera::testing {

class FakeSound : public framework::SoundBackend {
public:
    QStringList opened;  // files, in the order opened
    int plays = 0;
    bool device = true;
    bool isOpen = false;
    qint64 len = 1000, pos = 0;
    QString state = QStringLiteral("stopped");

    void finishPlaying()
    {
        pos = len;
        state = QStringLiteral("stopped");
    }
    bool deviceExists() override { return device; }
    bool ready(const QString &) override { return isOpen; }
    framework::SoundResult open(const QString &f, const QString &) override
    {
        opened << f;
        isOpen = true;
        pos = 0;
        return {};
    }
    framework::SoundResult close(const QString &) override
    {
        isOpen = false;
        state = QStringLiteral("not ready");
        return {};
    }
    framework::SoundResult setTimeFormatMilliseconds(const QString &) override { return {}; }
    framework::SoundResult length(const QString &) override { return answer(len); }
    framework::SoundResult position(const QString &) override { return answer(pos); }
    framework::SoundResult mode(const QString &) override { return {state}; }
    framework::SoundResult seekToStart(const QString &) override
    {
        pos = 0;
        return {};
    }
    framework::SoundResult play(const QString &) override
    {
        ++plays;
        state = QStringLiteral("playing");
        return {};
    }
    framework::SoundResult pause(const QString &) override
    {
        state = QStringLiteral("paused");
        return {};
    }

private:
    framework::SoundResult answer(qint64 v)
    {
        if (!isOpen)
            return {QString(), framework::sounderror::kNotOpen, QStringLiteral("not open")};
        return {QString::number(v)};
    }
};

}  // namespace qinvera::testing
