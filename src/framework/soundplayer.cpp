#include "framework/soundplayer.h"

#include <QCursor>
#include <QGuiApplication>

#include "store/prompt.h"

namespace qinvera::framework {

namespace {
// Shows the busy pointer for the life of the object.
struct BusyPointer {
    BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};
}  // namespace

SoundPlayer::SoundPlayer(SoundBackend &backend, store::Prompt &prompt, const QString &name, QObject *parent)
    : QObject(parent), m_backend(backend), m_prompt(prompt), m_name(name)
{
    setObjectName(name);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &SoundPlayer::checkMode);
    m_enabled = testDevice();
}

SoundPlayer::~SoundPlayer()
{
    m_timer.stop();
    const QString alias = deviceAlias.isEmpty() ? m_name : deviceAlias;
    if (m_backend.ready(alias))
        m_backend.close(alias);
}

bool SoundPlayer::testDevice() { return m_backend.deviceExists(); }

bool SoundPlayer::take(const SoundResult &r)
{
    errorCode = r.error;
    errorText = r.error ? r.errorText : QString();
    return r.error == 0;
}

qint64 SoundPlayer::numberOf(const SoundResult &r) const { return r.answer.trimmed().toLongLong(); }

void SoundPlayer::showError()
{
    // The number right-aligned in ten places, as the error numbers were
    // always written.
    m_prompt.show(store::Message::warning(QStringLiteral("%1: %2出错！").arg(errorCode, 10).arg(errorText)));
}

void SoundPlayer::openSound()
{
    QString path;
    if (!controlSource.trimmed().isEmpty()) {
        std::optional<QString> v = m_resolver ? m_resolver(controlSource.trimmed()) : std::nullopt;
        if (!v) {
            errorCode = sounderror::kNoSuchName;
            errorText = QStringLiteral("Invalid controlSource specified.");
            m_prompt.show(store::Message::warning(errorText));
            return;
        }
        path = v->trimmed();
        if (path.isEmpty())
            return;
    } else {
        if (soundFile.trimmed().isEmpty()) {
            m_prompt.show(store::Message::warning(QStringLiteral("No filename or control source specified!")));
            return;
        }
        path = soundFile.trimmed();
    }
    if (deviceAlias.isEmpty())
        deviceAlias = m_name;
    // Without an output device the media player is never made: it cannot
    // play, and some backends fail hard as it is created.
    if (!testDevice()) {
        errorCode = sounderror::kNoDevice;
        errorText = kNoDeviceMessage;
        m_prompt.show(store::Message::warning(errorText));
        return;
    }

    BusyPointer busy;
    m_timer.stop();
    if (m_backend.ready(deviceAlias))
        take(m_backend.close(deviceAlias));
    if (!take(m_backend.open(path, deviceAlias))) {
        m_prompt.show(store::Message::warning(errorText));
        return;
    }
    take(m_backend.setTimeFormatMilliseconds(deviceAlias));
    if (autoPlay)
        playSound();
}

void SoundPlayer::playSound()
{
    const QString alias = deviceAlias.isEmpty() ? m_name : deviceAlias;
    const SoundResult len = m_backend.length(alias);
    const SoundResult pos = m_backend.position(alias);
    if (len.ok() && pos.ok() && numberOf(pos) >= numberOf(len))
        take(m_backend.seekToStart(alias));
    if (!take(m_backend.play(alias))) {
        // A sound that cannot play is not retried by the timer: that would
        // repeat the message every 300 ms.
        m_timer.stop();
        showError();
        return;
    }
    if (autoRepeat) {
        m_timer.setInterval(300);
        if (!m_timer.isActive())
            m_timer.start();
    }
}

void SoundPlayer::pauseSound()
{
    const QString alias = deviceAlias.isEmpty() ? m_name : deviceAlias;
    if (m_backend.mode(alias).answer == QLatin1String("playing")) {
        if (!take(m_backend.pause(alias)))
            showError();
    }
    if (autoRepeat) {
        m_timer.stop();
        m_timer.setInterval(0);
    }
}

void SoundPlayer::closeSound()
{
    const QString alias = deviceAlias.isEmpty() ? m_name : deviceAlias;
    m_timer.stop();
    m_timer.setInterval(0);
    if (m_backend.ready(alias)) {
        if (!take(m_backend.close(alias)))
            showError();
    }
}

QString SoundPlayer::position()
{
    const QString alias = deviceAlias.isEmpty() ? m_name : deviceAlias;
    const SoundResult len = m_backend.length(alias);
    const SoundResult pos = m_backend.position(alias);
    if (len.ok() && pos.ok() && numberOf(pos) >= numberOf(len))
        return QStringLiteral("end");
    return QString();
}

void SoundPlayer::refresh()
{
    if (autoOpen)
        openSound();
}

void SoundPlayer::checkMode()
{
    const QString alias = deviceAlias.isEmpty() ? m_name : deviceAlias;
    if (m_backend.mode(alias).answer == QLatin1String("stopped"))
        playSound();
}

}  // namespace qinvera::framework
