#include "shell/windowplacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include "store/systemsettings.h"

namespace qinvera::shell {

namespace {

// Set on a window once it has been placed, so that showing it again after
// a hide keeps where the user put it.
constexpr char kPlaced[] = "qinveraPlaced";

bool isPlacedWindow(const QWidget *w)
{
    if (!w->isWindow() || qobject_cast<const QMenu *>(w))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// Dialogs are only kept inside the screen; other windows also reopen
// where they were.
bool isRemembered(const QWidget *w)
{
    return !qobject_cast<const QDialog *>(w) && !w->windowState().testFlag(Qt::WindowFullScreen);
}

}  // namespace

QRect clampedToArea(const QRect &rect, const QRect &area)
{
    if (!area.isValid())
        return rect;
    QRect r = rect;
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

WindowPlacement::WindowPlacement(const QString &iniFile, QObject *parent) : QObject(parent), m_iniFile(iniFile) {}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::install() { qApp->installEventFilter(this); }

QString WindowPlacement::key(const QWidget *window, const QScreen *screen)
{
    QString kind =
        QString::fromLatin1(window->metaObject()->className()).replace(QLatin1String("::"), QLatin1String("."));
    if (!window->objectName().isEmpty())
        kind += QLatin1Char('.') + window->objectName();
    QString where = QStringLiteral("screen");
    if (screen) {
        const QRect g = screen->geometry();
        where = QStringLiteral("%1_%2x%3")
                    .arg(screen->name().isEmpty() ? QStringLiteral("screen") : screen->name())
                    .arg(g.width())
                    .arg(g.height());
    }
    where.replace(QLatin1Char('/'), QLatin1Char('_'));
    return where + QLatin1Char('/') + kind;
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Show:
        if (isPlacedWindow(w) && !w->property(kPlaced).toBool())
            placeOnShow(w);
        break;
    case QEvent::Hide:
    case QEvent::Close:
        if (isPlacedWindow(w) && w->property(kPlaced).toBool() && isRemembered(w))
            remember(w);
        break;
    default:
        break;
    }
    return false;
}

void WindowPlacement::placeOnShow(QWidget *w)
{
    w->setProperty(kPlaced, true);
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (isRemembered(w)) {
        const QString k = key(w, screen);
        const QSettings places(m_iniFile, QSettings::IniFormat);
        const QRect saved = places.value(k + QStringLiteral("/geometry")).toRect();
        if (saved.isValid()) {
            w->setGeometry(clampedToArea(saved, area));
            if (places.value(k + QStringLiteral("/maximized")).toBool())
                w->setWindowState(w->windowState() | Qt::WindowMaximized);
            return;
        }
    }
    // The size the window asks for, kept inside the screen; its frame is
    // counted where the window system has told it.
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    const QRect inner = area.adjusted(0, 0, -std::max(0, frame.width()), -std::max(0, frame.height()));
    const QRect now = w->geometry();
    const QRect clamped = clampedToArea(now, inner);
    if (clamped != now)
        w->setGeometry(clamped);
}

void WindowPlacement::remember(QWidget *w)
{
    QScreen *screen = w->screen();
    if (!screen)
        return;
    const QString k = key(w, screen);
    const bool maximized = w->isMaximized();
    const QRect g = maximized && w->windowHandle() ? w->normalGeometry() : w->geometry();
    // A settings object of its own for each write: the status it answers
    // is this write's.
    QSettings places(m_iniFile, QSettings::IniFormat);
    if (g.isValid())
        places.setValue(k + QStringLiteral("/geometry"), g);
    places.setValue(k + QStringLiteral("/maximized"), maximized);
    const QString failure = store::iniWriteFailure(places);
    if (failure.isEmpty()) {
        m_failureTold = false;
    } else if (!m_failureTold) {
        m_failureTold = true;
        if (onWriteFailure)
            onWriteFailure(failure);
        else
            qWarning("%s", qUtf8Printable(failure));
    }
}

}  // namespace qinvera::shell
