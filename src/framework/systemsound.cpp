// The system sound backend: audio files through Qt Multimedia, MIDI files
// through FluidSynth with the General MIDI sound font.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <fluidsynth.h>
#include <unordered_map>

#include "framework/soundplayer.h"

namespace qinvera::framework {

namespace {

const char *const kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

bool isMidi(const QString &path)
{
    const QString s = QFileInfo(path).suffix().toLower();
    return s == QLatin1String("mid") || s == QLatin1String("midi") || s == QLatin1String("kar") ||
           s == QLatin1String("rmi");
}

SoundResult fail(int n, const QString &text) { return SoundResult{QString(), n, text}; }
SoundResult okAnswer(const QString &a = QString()) { return SoundResult{a, 0, QString()}; }
SoundResult notOpen() { return fail(sounderror::kNotOpen, QStringLiteral("指定的设备未打开或不被识别。")); }

class Track {
public:
    virtual ~Track() = default;
    virtual qint64 length() = 0;
    virtual qint64 position() = 0;
    virtual QString mode() = 0;
    virtual void seekToStart() = 0;
    virtual bool play() = 0;
    virtual void pause() = 0;
};

class MediaTrack : public Track {
public:
    bool load(const QString &path, QString *error)
    {
        m_player.setAudioOutput(&m_output);
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::NoMedia)
                loop.quit();
        });
        m_player.setSource(QUrl::fromLocalFile(path));
        if (m_player.mediaStatus() == QMediaPlayer::LoadingMedia) {
            guard.start(3000);
            loop.exec();
        }
        if (m_player.mediaStatus() == QMediaPlayer::InvalidMedia || m_player.error() != QMediaPlayer::NoError) {
            *error = m_player.errorString();
            return false;
        }
        return true;
    }
    qint64 length() override { return m_player.duration(); }
    qint64 position() override
    {
        if (m_player.mediaStatus() == QMediaPlayer::EndOfMedia)
            return m_player.duration();
        return m_player.position();
    }
    QString mode() override
    {
        switch (m_player.playbackState()) {
        case QMediaPlayer::PlayingState:
            return QStringLiteral("playing");
        case QMediaPlayer::PausedState:
            return QStringLiteral("paused");
        default:
            return QStringLiteral("stopped");
        }
    }
    void seekToStart() override { m_player.setPosition(0); }
    bool play() override
    {
        m_player.play();
        return m_player.error() == QMediaPlayer::NoError;
    }
    void pause() override { m_player.pause(); }

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
};

// FluidSynth's own messages go to Qt's log instead of the terminal.
void fluidLog(int level, const char *message, void *)
{
    if (level <= FLUID_ERR)
        qWarning("fluidsynth: %s", message);
}

void routeFluidLog()
{
    static const bool done = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, fluidLog, nullptr);
        return true;
    }();
    (void)done;
}

class MidiTrack : public Track {
public:
    ~MidiTrack() override
    {
        if (m_driver)
            delete_fluid_audio_driver(m_driver);
        if (m_player)
            delete_fluid_player(m_player);
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }
    bool load(const QString &path, QString *error)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件：%1").arg(path);
            return false;
        }
        const QByteArray head = f.read(14);
        if (head.size() < 14 || !head.startsWith("MThd")) {
            *error = QStringLiteral("不是 MIDI 文件：%1").arg(path);
            return false;
        }
        m_division = (quint8(head[12]) << 8) | quint8(head[13]);
        if (m_division <= 0 || (m_division & 0x8000))
            m_division = 480;  // SMPTE timing: length only approximate
        m_path = path.toLocal8Bit();
        routeFluidLog();
        m_settings = new_fluid_settings();
        m_synth = new_fluid_synth(m_settings);
        int font = FLUID_FAILED;
        for (const char *sf : kSoundFonts)
            if (QFile::exists(QString::fromLatin1(sf)) && (font = fluid_synth_sfload(m_synth, sf, 1)) != FLUID_FAILED)
                break;
        if (font == FLUID_FAILED) {
            *error = QStringLiteral("找不到 MIDI 音色库（fluid-soundfont-gm）");
            return false;
        }
        m_driver = new_fluid_audio_driver(m_settings, m_synth);
        if (!m_driver) {
            *error = QStringLiteral("无法打开声音设备");
            return false;
        }
        return newPlayer();
    }
    qint64 length() override { return ticksToMs(fluid_player_get_total_ticks(m_player)); }
    qint64 position() override
    {
        if (fluid_player_get_status(m_player) == FLUID_PLAYER_DONE)
            return length();
        return ticksToMs(fluid_player_get_current_tick(m_player));
    }
    QString mode() override
    {
        if (m_paused)
            return QStringLiteral("paused");
        return fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING ? QStringLiteral("playing")
                                                                         : QStringLiteral("stopped");
    }
    void seekToStart() override
    {
        // A finished player does not start again: a fresh one does.
        fluid_synth_all_notes_off(m_synth, -1);
        delete_fluid_player(m_player);
        m_player = nullptr;
        m_paused = false;
        newPlayer();
    }
    bool play() override
    {
        m_paused = false;
        return fluid_player_play(m_player) == FLUID_OK;
    }
    void pause() override
    {
        fluid_player_stop(m_player);
        fluid_synth_all_notes_off(m_synth, -1);
        m_paused = true;
    }

private:
    bool newPlayer()
    {
        m_player = new_fluid_player(m_synth);
        return m_player && fluid_player_add(m_player, m_path.constData()) == FLUID_OK;
    }
    qint64 ticksToMs(int ticks)
    {
        const int tempo = fluid_player_get_midi_tempo(m_player);  // microseconds per quarter note
        return qint64(double(ticks) * (tempo > 0 ? tempo : 500000) / m_division / 1000.0);
    }
    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
    fluid_player_t *m_player = nullptr;
    fluid_audio_driver_t *m_driver = nullptr;
    QByteArray m_path;
    int m_division = 480;
    bool m_paused = false;
};

class SystemSoundBackend : public SoundBackend {
public:
    bool deviceExists() override { return !QMediaDevices::audioOutputs().isEmpty(); }
    bool ready(const QString &alias) override { return m_tracks.contains(alias.toLower()); }
    SoundResult open(const QString &path, const QString &alias) override
    {
        if (ready(alias))
            return fail(289, QStringLiteral("指定的别名已被使用。"));
        if (!QFileInfo::exists(path))
            return fail(sounderror::kCannotOpen, QStringLiteral("找不到指定的文件。确定路径和文件名是否正确。"));
        QString error;
        if (isMidi(path)) {
            auto t = std::make_unique<MidiTrack>();
            if (!t->load(path, &error))
                return fail(sounderror::kBadFormat, error);
            m_tracks.emplace(alias.toLower(), std::move(t));
        } else {
            if (!deviceExists())
                return fail(sounderror::kNoDevice, kNoDeviceMessage);
            auto t = std::make_unique<MediaTrack>();
            if (!t->load(path, &error))
                return fail(sounderror::kBadFormat, error.isEmpty() ? QStringLiteral("无法播放此文件。") : error);
            m_tracks.emplace(alias.toLower(), std::move(t));
        }
        return okAnswer();
    }
    SoundResult close(const QString &alias) override
    {
        auto it = m_tracks.find(alias.toLower());
        if (it == m_tracks.end())
            return notOpen();
        m_tracks.erase(it);
        return okAnswer();
    }
    SoundResult setTimeFormatMilliseconds(const QString &alias) override
    {
        return ready(alias) ? okAnswer() : notOpen();
    }
    SoundResult length(const QString &alias) override
    {
        Track *t = find(alias);
        return t ? okAnswer(QString::number(t->length())) : notOpen();
    }
    SoundResult position(const QString &alias) override
    {
        Track *t = find(alias);
        return t ? okAnswer(QString::number(t->position())) : notOpen();
    }
    SoundResult mode(const QString &alias) override
    {
        Track *t = find(alias);
        return t ? okAnswer(t->mode()) : okAnswer(QStringLiteral("not ready"));
    }
    SoundResult seekToStart(const QString &alias) override
    {
        Track *t = find(alias);
        if (!t)
            return notOpen();
        t->seekToStart();
        return okAnswer();
    }
    SoundResult play(const QString &alias) override
    {
        Track *t = find(alias);
        if (!t)
            return notOpen();
        return t->play() ? okAnswer() : fail(sounderror::kBadFormat, QStringLiteral("无法播放此文件。"));
    }
    SoundResult pause(const QString &alias) override
    {
        Track *t = find(alias);
        if (!t)
            return notOpen();
        t->pause();
        return okAnswer();
    }

private:
    Track *find(const QString &alias)
    {
        auto it = m_tracks.find(alias.toLower());
        return it == m_tracks.end() ? nullptr : it->second.get();
    }
    std::unordered_map<QString, std::unique_ptr<Track>> m_tracks;
};

}  // namespace

std::unique_ptr<SoundBackend> makeSystemSoundBackend() { return std::make_unique<SystemSoundBackend>(); }

}  // namespace qinvera::framework
