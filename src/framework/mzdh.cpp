#include "framework/mzdh.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/intextsearch.h"
#include "shell/context.h"
#include "store/poemxt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::framework {

mzdh::mzdh(shell::Context &ctx, const QString &table, QWidget *parent)
    : myform(ctx, table, ToolbarKind::None, parent)
{
    setObjectName(QStringLiteral("mzdh"));
    setCloseBox(true);
    Edit1 = new QTextEdit(body());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Edit1->setAcceptRichText(false);
    txtnr = new QLineEdit(body());
    txtnr->setObjectName(QStringLiteral("txtnr"));
    Command2 = new QPushButton(QStringLiteral("文内搜索"), body());
    Command2->setObjectName(QStringLiteral("Command2"));

    auto button = [this](const char *name, const QString &icon, const QString &tip) {
        auto *b = new QToolButton(body());
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    cmdfirst = button("cmdfirst", QStringLiteral(":/framework/first.svg"), QStringLiteral("第一条记录"));
    cmdprior = button("cmdprior", QStringLiteral(":/framework/prior.svg"), QStringLiteral("上一条记录"));
    cmdnext = button("cmdnext", QStringLiteral(":/framework/next.svg"), QStringLiteral("下一条记录"));
    cmdlast = button("cmdlast", QStringLiteral(":/framework/last.svg"), QStringLiteral("最后一条记录"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(cmdfirst);
    bar->addWidget(cmdprior);
    bar->addWidget(cmdnext);
    bar->addWidget(cmdlast);
    bar->addStretch(1);
    bar->addWidget(txtnr, 2);
    bar->addWidget(Command2);
    auto *l = new QVBoxLayout(body());
    l->addWidget(Edit1, 1);
    l->addLayout(bar);

    connect(cmdfirst, &QToolButton::clicked, this, &mzdh::first);
    connect(cmdprior, &QToolButton::clicked, this, &mzdh::prior);
    connect(cmdnext, &QToolButton::clicked, this, &mzdh::next);
    connect(cmdlast, &QToolButton::clicked, this, &mzdh::last);
    connect(Command2, &QPushButton::clicked, this, &mzdh::search);
    connect(txtnr, &QLineEdit::returnPressed, this, &mzdh::search);

    // The record keys (Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home, Ctrl+End) are taken
    // in eventFilter before the focused box, which would use Ctrl+Home and
    // Ctrl+End itself; they go with the window.

    applySettings();
    mrefresh();
}

QFont mzdh::fontOf(const QString &setting, const QFont &fallback)
{
    const QStringList parts = setting.split(u',');
    QFont f = fallback;
    const QString name = parts.value(0).trimmed();
    if (name.isEmpty()) return f;
    f.setFamilies({name, QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    bool ok = false;
    const int size = parts.value(1).trimmed().toInt(&ok);
    if (ok && size > 0) f.setPointSize(size);
    return f;
}

QColor mzdh::colourOf(qint64 number)
{
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

void mzdh::applySettings()
{
    store::Poemxt xt(ctx().store());
    Edit1->setFont(fontOf(xt.text(QStringLiteral("字体")), Edit1->font()));
    QPalette p = Edit1->palette();
    p.setColor(QPalette::Text, colourOf(xt.number(QStringLiteral("颜色"))));
    p.setColor(QPalette::Base, Qt::transparent);
    Edit1->setPalette(p);
    Edit1->viewport()->setAutoFillBackground(false);
    Edit1->setFrameShape(QFrame::NoFrame);
    const QString picture = xt.text(QStringLiteral("图象")).trimmed();
    if (!picture.isEmpty() && QFileInfo::exists(picture)) {
        QString url = QFileInfo(picture).absoluteFilePath();
        url.replace(u'\\', u'/').replace(u'"', QStringLiteral("\\\""));
        body()->setStyleSheet(QStringLiteral("QWidget#body { border-image: url(\"%1\") 0 0 0 0 stretch stretch; }"
                                             "QTextEdit#Edit1 { background: transparent; }")
                                  .arg(url));
    } else {
        Edit1->setStyleSheet(QStringLiteral("QTextEdit#Edit1 { background: transparent; }"));
    }
}

QString mzdh::mtext() { return area() ? area()->text(QStringLiteral("内容")) : QString(); }

void mzdh::mformcaption()
{
    const QString title = area() ? area()->text(QStringLiteral("文章题目")).trimmed() : QString();
    setWindowTitle(title.isEmpty() ? QStringLiteral("阅读") : title);
}

void mzdh::mrefresh()
{
    const QString text = mtext();
    if (Edit1->toPlainText() != text) Edit1->setPlainText(text);
    mformcaption();
}

void mzdh::search() { inTextSearch(ctx().prompt(), Edit1, txtnr); }

void mzdh::showEvent(QShowEvent *e)
{
    myform::showEvent(e);
    if (!m_maximized) {
        m_maximized = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

bool mzdh::eventFilter(QObject *watched, QEvent *e)
{
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() == Qt::ControlModifier) {
            void (mzdh::*move)() = nullptr;
            switch (k->key()) {
            case Qt::Key_PageDown: move = &mzdh::next; break;
            case Qt::Key_PageUp: move = &mzdh::prior; break;
            case Qt::Key_Home: move = &mzdh::first; break;
            case Qt::Key_End: move = &mzdh::last; break;
            default: break;
            }
            if (move) {
                if (e->type() == QEvent::KeyPress) (this->*move)();
                e->accept();
                return true;
            }
        }
    }
    return myform::eventFilter(watched, e);
}

bool mzdh::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) mrefresh();
    return myform::event(e);
}

}  // namespace qinvera::framework
