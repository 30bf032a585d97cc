/*
 * Shows a frameless window with a picture, version and contact lines that closes itself after a
 * set time. It serves both as the about box (openAbout) and as the splash at showSplash. The timer
 * starts when the window is shown, and a left click on the window stops or restarts it. Clicks on
 * the mail and web labels are caught by an event filter and open the address instead.
 */
#include "shell/aboutwindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "shell/buildinfo.h"
#include "shell/context.h"
#include "shell/desktop.h"
#include "shell/lifecycle.h"
#include "shell/resources.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::shell {

namespace {
const QString kMailNotice = QStringLiteral("请注意：写信窗口已在状态条上打开，可以给作者写信了！");

QLabel *line(const QString &text, QWidget *parent, int pt = 11)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setFamilies({QStringLiteral("Noto Serif CJK SC")});
    f.setPointSize(pt);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #2b2118; background: transparent;"));
    return l;
}
}  // namespace

AboutWindow::AboutWindow(store::Prompt &prompt, QWidget *parent, int closeAfterMs, const QString &picture)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_prompt(prompt)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("Qinvera"));
    setModal(true);
    setFixedSize(520, 340);
    setCursor(Qt::BusyCursor);
    initResources();
    // A picture that cannot be loaded leaves the pixmap null, and paintEvent then falls back to
    // the built-in SVG.
    if (!picture.isEmpty())
        m_ownPicture.load(picture);
    m_picture = new QSvgRenderer(QStringLiteral(":/shell/myfm1.svg"), this);

    auto *v = new QVBoxLayout(this);
    // The top margin keeps the text below the picture's upper part: of 340 pixels in height, 340 -
    // 196 - 22 = 122 remain for the lines.
    v->setContentsMargins(36, 196, 36, 22);
    v->setSpacing(4);
    v->addWidget(line(build::kVersionLine, this));

    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(line(QStringLiteral("E_MAIL:"), this));
    m_mail = line(build::kEmail, this);
    m_mail->setObjectName(QStringLiteral("mailLabel"));
    m_mail->setStyleSheet(QStringLiteral("color: #1d4f91; text-decoration: underline; background: transparent;"));
    m_mail->setCursor(Qt::PointingHandCursor);
    m_mail->installEventFilter(this);
    mailRow->addWidget(m_mail);
    mailRow->addStretch();
    v->addLayout(mailRow);

    m_web = line(build::kWebsite, this);
    m_web->setObjectName(QStringLiteral("webLabel"));
    // Takes over the mail label's style, so that one has to be set first.
    m_web->setStyleSheet(m_mail->styleSheet());
    m_web->setCursor(Qt::PointingHandCursor);
    m_web->installEventFilter(this);
    v->addWidget(m_web);
    v->addWidget(line(build::kMessenger, this));
    v->addStretch();

    m_timer.setSingleShot(true);
    m_timer.setInterval(closeAfterMs);
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);

    // rect() already has its final size here because of setFixedSize; without a screen the window
    // is simply not centred.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_timer.start();
}

void AboutWindow::toggleTimer()
{
    // start() runs the whole interval again, not the rest: with 3000 ms, a window stopped after
    // 2000 stays another 3000 once restarted.
    if (m_timer.isActive())
        m_timer.stop();
    else
        m_timer.start();
}

void AboutWindow::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        toggleTimer();
    QDialog::mousePressEvent(e);
}

bool AboutWindow::eventFilter(QObject *obj, QEvent *e)
{
    // The address opens on release, while the press is swallowed below; if the press went through,
    // it could reach mousePressEvent and toggle the timer.
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton) {
            if (obj == m_mail) {
                writeMail();
                return true;
            }
            if (obj == m_web) {
                openWebsite();
                return true;
            }
        }
    }
    if (e->type() == QEvent::MouseButtonPress && (obj == m_mail || obj == m_web))
        return true;  // a click on an address is not a click on the window
    return QDialog::eventFilter(obj, e);
}

void AboutWindow::writeMail()
{
    // The notice comes whether or not a mail program could be started.
    openUrl(mailtoUrl(build::kEmail, build::kMailSubject));
    m_prompt.warning(kMailNotice);
}

void AboutWindow::openWebsite() { openUrl(QUrl(build::kWebsite)); }

void AboutWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_ownPicture.isNull())
        p.drawPixmap(rect(), m_ownPicture);
    else if (m_picture && m_picture->isValid())
        m_picture->render(&p, QRectF(rect()));
    else
        p.fillRect(rect(), QColor(0xf3, 0xe9, 0xd2));
    p.setPen(QColor(0x6b, 0x4f, 0x2a));
    // An outline one pixel wide reaches one pixel past the rectangle's width and height, so 519 by
    // 339 keeps the right and bottom edges inside 520 by 340.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {
// An empty result makes the window use its built-in picture.
QString ownPicture(Context &ctx) { return findOnSearchPath(ctx.store().homeDir(), QStringLiteral("myfm1.bmp")); }
}  // namespace

void openAbout(Context &ctx)
{
    const MenuOffWhileOpen menuOff(ctx);
    auto *w = new AboutWindow(ctx.prompt(), ctx.mainWindow, 3000, ownPicture(ctx));
    // The window deletes itself on closing, so w must not be used after run.
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

void showSplash(Context &ctx, int closeAfterMs, int afterMs)
{
    // QPointer turns null once the window has deleted itself, which makes the check before close()
    // at the end valid.
    QPointer<AboutWindow> w = new AboutWindow(ctx.prompt(), nullptr, closeAfterMs, ownPicture(ctx));
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
    if (afterMs > 0) {
        QEventLoop wait;
        QTimer::singleShot(afterMs, &wait, &QEventLoop::quit);
        // Timers and painting go on during the wait, but keys and clicks are held back; with
        // afterMs of 0 or less there is no wait.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Remove what the splash left.
    if (w)
        w->close();
}

}  // namespace qinvera::shell
