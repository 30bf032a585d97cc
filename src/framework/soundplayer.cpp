#include "framework/soundplayer.h"

#include <QCursor>
#include <QGuiApplication>

#include "shell/prompt.h"

namespace qinvera::framework {

namespace {
// Shows the busy pointer for the life of the object.
struct BusyPointer {
    BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};
}  // namespace

SoundPlayer::SoundPlayer(SoundBackend &backend, shell::Prompt &prompt, const QString &name, QObject *parent)
    : QObject(parent), m_backend(backend), m_prompt(prompt), m_name(name)
{
    setObjectName(name);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &SoundPlayer::checkMode);
    m_enabled = soundcard();
}

SoundPlayer::~SoundPlayer()
{
    m_timer.stop();
    const QString alias = mcialias.isEmpty() ? m_name : mcialias;
    if (m_backend.ready(alias))
        m_backend.close(alias);
}

bool SoundPlayer::soundcard() { return m_backend.deviceExists(); }

bool SoundPlayer::take(const SoundResult &r)
{
    mcierror = r.error;
    mcierrorstring = r.error ? r.errorText : QString();
    return r.error == 0;
}

qint64 SoundPlayer::numberOf(const SoundResult &r) const { return r.answer.trimmed().toLongLong(); }

void SoundPlayer::showmcierror()
{
    // The number right-aligned in ten places, as the error numbers were
    // always written.
    m_prompt.show(shell::Message::warning(QStringLiteral("%1: %2出错！").arg(mcierror, 10).arg(mcierrorstring)));
}

void SoundPlayer::opensound()
{
    QString path;
    if (!controlsource.trimmed().isEmpty()) {
        std::optional<QString> v = m_resolver ? m_resolver(controlsource.trimmed()) : std::nullopt;
        if (!v) {
            mcierror = sounderror::kNoSuchName;
            mcierrorstring = QStringLiteral("Invalid controlSource specified.");
            m_prompt.show(shell::Message::warning(mcierrorstring));
            return;
        }
        path = v->trimmed();
        if (path.isEmpty())
            return;
    } else {
        if (soundfile.trimmed().isEmpty()) {
            m_prompt.show(shell::Message::warning(QStringLiteral("No filename or control source specified!")));
            return;
        }
        path = soundfile.trimmed();
    }
    if (mcialias.isEmpty())
        mcialias = m_name;

    BusyPointer busy;
    m_timer.stop();
    if (m_backend.ready(mcialias))
        take(m_backend.close(mcialias));
    if (!take(m_backend.open(path, mcialias))) {
        m_prompt.show(shell::Message::warning(mcierrorstring));
        return;
    }
    take(m_backend.setTimeFormatMilliseconds(mcialias));
    if (autoplay)
        playsound();
}

void SoundPlayer::playsound()
{
    const QString alias = mcialias.isEmpty() ? m_name : mcialias;
    const SoundResult len = m_backend.length(alias);
    const SoundResult pos = m_backend.position(alias);
    if (len.ok() && pos.ok() && numberOf(pos) >= numberOf(len))
        take(m_backend.seekToStart(alias));
    if (!take(m_backend.play(alias))) {
        // A sound that cannot play is not retried by the timer: that would
        // repeat the message every 300 ms.
        m_timer.stop();
        showmcierror();
        return;
    }
    if (autorepeat) {
        m_timer.setInterval(300);
        if (!m_timer.isActive())
            m_timer.start();
    }
}

void SoundPlayer::pausesound()
{
    const QString alias = mcialias.isEmpty() ? m_name : mcialias;
    if (m_backend.mode(alias).answer == QLatin1String("playing")) {
        if (!take(m_backend.pause(alias)))
            showmcierror();
    }
    if (autorepeat) {
        m_timer.stop();
        m_timer.setInterval(0);
    }
}

void SoundPlayer::closesound()
{
    const QString alias = mcialias.isEmpty() ? m_name : mcialias;
    m_timer.stop();
    m_timer.setInterval(0);
    if (m_backend.ready(alias)) {
        if (!take(m_backend.close(alias)))
            showmcierror();
    }
}

QString SoundPlayer::getposition()
{
    const QString alias = mcialias.isEmpty() ? m_name : mcialias;
    const SoundResult len = m_backend.length(alias);
    const SoundResult pos = m_backend.position(alias);
    if (len.ok() && pos.ok() && numberOf(pos) >= numberOf(len))
        return QStringLiteral("end");
    return QString();
}

void SoundPlayer::refresh()
{
    if (autoopen)
        opensound();
}

void SoundPlayer::checkMode()
{
    const QString alias = mcialias.isEmpty() ? m_name : mcialias;
    if (m_backend.mode(alias).answer == QLatin1String("stopped"))
        playsound();
}

}  // namespace qinvera::framework
