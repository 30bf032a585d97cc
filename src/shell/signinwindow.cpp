#include "shell/signinwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "shell/context.h"
#include "shell/signin.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::shell {

SignInWindow::SignInWindow(Context &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("poemjr"));
    setModal(true);
    // Marked members are hidden while the screen is open.
    m_oldShowDeleted = ctx.store().settings().showDeleted();
    ctx.store().settings().setShowDeleted(false);

    setWindowTitle(signInTitle(ctx.state().signedInMember));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);

    grid->addWidget(new QLabel(QStringLiteral("您的姓名是"), this), 0, 0);
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("combo1"));
    m_names->setMinimumWidth(160);
    QStringList names = memberNames(ctx.store());
    const QString current = ctx.state().signedInMember;
    if (!current.isEmpty() && !names.contains(current))
        names.prepend(current);
    m_names->addItems(names);
    m_names->setCurrentIndex(current.isEmpty() ? -1 : int(names.indexOf(current)));
    grid->addWidget(m_names, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("如尚未登记，请先在此处输入您的尊姓大名："), this), 1, 0, 1, 2);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("text1"));
    grid->addWidget(m_box, 2, 0, 1, 2);

    m_auto = new QCheckBox(QStringLiteral("下次自动以此名登录"), this);
    m_auto->setChecked(autoSignIn(ctx.store()));
    grid->addWidget(m_auto, 3, 0);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setDefault(true);
    grid->addWidget(m_ok, 3, 1, Qt::AlignRight);

    connect(m_names, &QComboBox::activated, this, &SignInWindow::chooseName);
    connect(m_ok, &QPushButton::clicked, this, &SignInWindow::confirm);
    connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
        QString err;
        if (!setAutoSignIn(m_ctx.store(), on, &err))
            m_ctx.prompt().warning(err);
    });

    adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

SignInWindow::~SignInWindow() { m_ctx.store().settings().setShowDeleted(m_oldShowDeleted); }

void SignInWindow::chooseName(int index)
{
    const QString name = m_names->itemText(index);
    if (name.trimmed().isEmpty())
        return;
    QString err;
    if (!signIn(m_ctx.store(), m_ctx.state(), name, false, &err)) {
        if (!err.isEmpty())
            m_ctx.prompt().warning(err);
        return;
    }
    finish();
}

void SignInWindow::confirm()
{
    QString name = memberName(m_box->text());
    bool add = true;
    if (name.isEmpty()) {
        // Nothing typed: go on under the name shown in the list.
        name = memberName(m_names->currentText());
        add = false;
    }
    if (name.isEmpty()) {
        m_ctx.prompt().warning(QStringLiteral("请输入您的姓名。"));
        m_box->setFocus();
        return;
    }
    QString err;
    if (!signIn(m_ctx.store(), m_ctx.state(), name, add, &err)) {
        m_ctx.prompt().warning(err.isEmpty() ? QStringLiteral("登录没有成功。") : err);
        return;
    }
    finish();
}

void SignInWindow::finish()
{
    m_done = true;
    m_ctx.store().settings().setShowDeleted(m_oldShowDeleted);
    accept();  // deletes the screen when it was opened to be deleted on close
}

void SignInWindow::closeEvent(QCloseEvent *e)
{
    if (m_done) {
        e->accept();
        return;
    }
    // The window manager's close counts as "确定".
    e->ignore();
    confirm();
}

void openSignIn(Context &ctx)
{
    auto *screen = new SignInWindow(ctx, ctx.mainWindow);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(screen);
}

}  // namespace qinvera::shell
