#include "recordings/readaloud.h"
#include "store/fields.h"

#include <QFile>

#include "framework/soundplayer.h"
#include "store/workarea.h"

namespace qinvera::recordings {

QString speechText(const ShownPoem &p)
{
    return kSpeechPause + p.title + kSpeechPause + p.era + kSpeechPause + p.author + kSpeechPause + p.text;
}

ShownPoem storedPoem(const store::WorkArea &poem)
{
    return {poem.text(store::fields::title).trimmed(), poem.text(store::fields::era).trimmed(),
            poem.text(store::fields::author).trimmed(), poem.text(store::fields::content)};
}

ReadAloud::ReadAloud(store::WorkArea &poem, framework::SoundPlayer &player, QObject *parent)
    : QObject(parent), m_poem(poem), m_player(player)
{
    m_player.autoRepeat = false;
    m_player.autoPlay = true;
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &ReadAloud::tick);
    connect(&m_engine, &framework::SpeechEngine::ready, this, &ReadAloud::onAudio);
}

ReadAloud::~ReadAloud() { stop(); }

void ReadAloud::start(const ShownPoem &shown)
{
    stop();
    if (sequence && m_poem.eof())
        return;
    m_active = true;
    sayCurrent(speechText(sequence ? storedPoem(m_poem) : shown));
}

void ReadAloud::sayCurrent(const QString &text)
{
    m_playing = false;
    m_engine.say(text, settings);
}

void ReadAloud::stop()
{
    m_engine.stop();
    m_timer.stop();
    if (m_playing)
        m_player.closeSound();
    m_playing = false;
    m_active = false;
}

void ReadAloud::onAudio(const framework::SpeechAudio &audio)
{
    if (!m_active)
        return;
    if (!audio.ok()) {
        stop();
        Q_EMIT failed(audio.error);
        return;
    }
    // Two files in turn: the one the player still holds is never rewritten.
    const QString path = m_dir.filePath(QStringLiteral("speech%1.wav").arg(m_files++ % 2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(audio.wav()) < 0) {
        stop();
        Q_EMIT failed(QStringLiteral("无法写入临时声音文件“%1”").arg(path));
        return;
    }
    f.close();
    if (!m_player.testDevice()) {
        stop();
        Q_EMIT failed(QStringLiteral("没有找到声音输出设备，无法朗读"));
        return;
    }
    m_player.soundFile = path;
    m_player.openSound();
    if (m_player.errorCode != 0) {
        // The player has said what went wrong.
        stop();
        Q_EMIT finished();
        return;
    }
    m_playing = true;
    m_timer.start();
}

void ReadAloud::tick()
{
    if (!m_active || !m_playing || m_player.position() != QLatin1String("end"))
        return;
    if (!sequence) {
        finish();
        return;
    }
    m_poem.next();
    Q_EMIT poemChanged();
    if (m_poem.eof()) {
        finish();
        return;
    }
    sayCurrent(speechText(storedPoem(m_poem)));
}

void ReadAloud::finish()
{
    m_timer.stop();
    m_player.closeSound();
    m_playing = false;
    m_active = false;
    Q_EMIT finished();
}

}  // namespace qinvera::recordings
