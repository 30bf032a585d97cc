#pragma once
// The one fake sound backend of the tests: it logs each media command as
// its text and plays a sound whose clock the test moves.
#include <QStringList>

#include "framework/soundplayer.h"

namespace qinvera::testing {

using framework::SoundResult;

class FakeSound : public framework::SoundBackend {
public:
    QStringList log;
    bool device = true;
    bool open_ = false;
    qint64 len = 1000, pos = 0;
    QString state = QStringLiteral("stopped");
    int failOpen = 0, failPlay = 0;

    bool deviceExists() override { return device; }
    bool ready(const QString &a) override
    {
        log << QStringLiteral("STATUS %1 READY").arg(a);
        return open_;
    }
    SoundResult open(const QString &f, const QString &a) override
    {
        log << QStringLiteral("OPEN \"%1\" alias %2 WAIT").arg(f, a);
        if (failOpen)
            return {QString(), failOpen, QStringLiteral("找不到指定的文件")};
        open_ = true;
        pos = 0;
        return {};
    }
    SoundResult close(const QString &a) override
    {
        log << QStringLiteral("CLOSE %1 WAIT").arg(a);
        open_ = false;
        state = QStringLiteral("not ready");
        return {};
    }
    SoundResult setTimeFormatMilliseconds(const QString &a) override
    {
        log << QStringLiteral("SET %1 time format milliseconds").arg(a);
        return {};
    }
    SoundResult length(const QString &a) override
    {
        log << QStringLiteral("STATUS %1 length").arg(a);
        return {QString::number(len)};
    }
    SoundResult position(const QString &a) override
    {
        log << QStringLiteral("STATUS %1 position").arg(a);
        return {QString::number(pos)};
    }
    SoundResult mode(const QString &a) override
    {
        log << QStringLiteral("STATUS %1 mode").arg(a);
        return {state};
    }
    SoundResult seekToStart(const QString &a) override
    {
        log << QStringLiteral("SEEK %1 to start WAIT").arg(a);
        pos = 0;
        return {};
    }
    SoundResult play(const QString &a) override
    {
        log << QStringLiteral("PLAY %1").arg(a);
        if (failPlay)
            return {QString(), failPlay, QStringLiteral("设备忙")};
        state = QStringLiteral("playing");
        return {};
    }
    SoundResult pause(const QString &a) override
    {
        log << QStringLiteral("PAUSE %1").arg(a);
        state = QStringLiteral("paused");
        return {};
    }
    // The sound runs to its end.
    void finish()
    {
        pos = len;
        state = QStringLiteral("stopped");
    }
    // The files opened, in order.
    QStringList opened() const
    {
        QStringList files;
        for (const QString &l : log)
            if (l.startsWith(QStringLiteral("OPEN \"")))
                files << l.mid(6, l.lastIndexOf(QStringLiteral("\" alias")) - 6);
        return files;
    }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : log)
            n += l.startsWith(prefix);
        return n;
    }
};

}  // namespace qinvera::testing
