#include "shell/context.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include "store/prompt.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::shell {

Context::Context(store::Store &store, store::Prompt &prompt) : m_store(store), m_prompt(prompt)
{
    store.systemSettings().setFailureReporter([&prompt](const QString &reason) { prompt.warning(reason); });
}

Context::~Context() { m_store.systemSettings().setFailureReporter({}); }

namespace {

// Ends the runner's loop when a hidden screen is closed: a hidden dialog's
// close does not go through done(), so finished() is never sent.
class HiddenCloseWatch : public QObject {
public:
    HiddenCloseWatch(QDialog *screen, QEventLoop &loop) : QObject(screen), m_screen(screen), m_loop(loop)
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen && event->type() == QEvent::Close && !m_screen->isVisible()) {
            // Quit after the close has been handled (it may still be refused).
            QPointer<QDialog> screen(m_screen);
            QEventLoop *loop = &m_loop;
            QMetaObject::invokeMethod(
                this,
                [screen, loop] {
                    if (!screen || !screen->isVisible())
                        loop->quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog *m_screen;
    QEventLoop &m_loop;
};

}  // namespace

// Like QDialog::exec(), but the loop belongs to the runner: it ends when the
// screen is finished (accepted, rejected, closed) or deleted, never when the
// screen is only hidden — a screen hidden while another one works over it
// (statistics, the quiz's score board, the works lists) keeps its caller
// waiting and comes back with show().
int ScreenRunner::run(QDialog *screen)
{
    const bool deleteOnClose = screen->testAttribute(Qt::WA_DeleteOnClose);
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool wasShowModal = screen->testAttribute(Qt::WA_ShowModal);
    screen->setAttribute(Qt::WA_ShowModal, true);
    screen->setResult(0);

    QEventLoop loop;
    QPointer<QDialog> guard(screen);
    QObject::connect(screen, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    auto *watch = new HiddenCloseWatch(screen, loop);
    screen->show();
    loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return QDialog::Rejected;
    delete watch;
    QObject::disconnect(screen, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::disconnect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    screen->setAttribute(Qt::WA_ShowModal, wasShowModal);
    const int result = screen->result();
    if (screen->isVisible())
        screen->hide();
    if (deleteOnClose)
        delete screen;
    return result;
}

MenuOffWhileOpen::MenuOffWhileOpen(Context &ctx) : m_ctx(ctx)
{
    ++m_ctx.openScreens;
    if (m_ctx.setMenuEnabled)
        m_ctx.setMenuEnabled(false);
}

MenuOffWhileOpen::~MenuOffWhileOpen()
{
    if (--m_ctx.openScreens <= 0) {
        m_ctx.openScreens = 0;
        if (m_ctx.setMenuEnabled)
            m_ctx.setMenuEnabled(true);
    }
}

}  // namespace qinvera::shell
