#include "framework/mywait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace qinvera::framework {

namespace {
const QChar kMark(0x25A0);  // ■
}

int waitMarks(qint64 done, qint64 total)
{
    if (total <= 0) return done > 0 ? 50 : 0;
    return int(std::clamp<qint64>(done * 50 / total, 0, 50));
}

mywait::mywait(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请稍候......"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    txttjt = new QLineEdit(this);
    txttjt->setObjectName(QStringLiteral("txttjt"));
    txttjt->setReadOnly(true);
    txttjt->setFocusPolicy(Qt::NoFocus);
    QFontMetrics fm(txttjt->font());
    txttjt->setMinimumWidth(fm.horizontalAdvance(QString(50, kMark)) + 16);
    auto *l = new QVBoxLayout(this);
    l->addWidget(txttjt);
    adjustSize();
    if (QScreen *s = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    hide();
}

void mywait::progress(qint64 done, qint64 total, const QString &title)
{
    if (!title.isEmpty()) setWindowTitle(title);
    const int n = waitMarks(done, total);
    if (n != marks()) txttjt->setText(QString(n, kMark));
    txttjt->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void mywait::mark()
{
    if (marks() >= 50) return;
    txttjt->setText(txttjt->text() + kMark);
    txttjt->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int mywait::marks() const { return int(txttjt->text().count(kMark)); }

void mywait::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) return;  // not closed by the user
    QDialog::keyPressEvent(e);
}

void mywait::closeEvent(QCloseEvent *e)
{
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace qinvera::framework
