#include "framework/waitwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qinvera::framework {

namespace {
const QChar kMark(0x25A0);  // ■
}

int waitMarks(qint64 done, qint64 total)
{
    if (total <= 0)
        return done > 0 ? 50 : 0;
    return int(std::clamp<qint64>(done * 50 / total, 0, 50));
}

WaitWindow::WaitWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请稍候......"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    progressLine = new QLineEdit(this);
    progressLine->setObjectName(QStringLiteral("txttjt"));
    progressLine->setReadOnly(true);
    progressLine->setFocusPolicy(Qt::NoFocus);
    QFontMetrics fm(progressLine->font());
    progressLine->setMinimumWidth(fm.horizontalAdvance(QString(50, kMark)) + 16);
    auto *l = new QVBoxLayout(this);
    l->addWidget(progressLine);
    adjustSize();
    if (QScreen *s = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    hide();
}

void WaitWindow::progress(qint64 done, qint64 total, const QString &title)
{
    if (!title.isEmpty())
        setWindowTitle(title);
    const int n = waitMarks(done, total);
    if (n != marks())
        progressLine->setText(QString(n, kMark));
    progressLine->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitWindow::mark()
{
    if (marks() >= 50)
        return;
    progressLine->setText(progressLine->text() + kMark);
    progressLine->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPushButton *WaitWindow::allowCancel()
{
    if (m_cancel)
        return m_cancel;
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    layout()->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        m_cancel->setEnabled(false);
        m_cancel->setText(QStringLiteral("正在取消……"));
    });
    setWindowModality(Qt::ApplicationModal);
    adjustSize();
    return m_cancel;
}

void WaitWindow::keepResponsive() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int WaitWindow::marks() const { return int(progressLine->text().count(kMark)); }

void WaitWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return;  // not closed by the user
    QDialog::keyPressEvent(e);
}

void WaitWindow::closeEvent(QCloseEvent *e)
{
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace qinvera::framework
