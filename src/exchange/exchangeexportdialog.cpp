#include "exchange/exchangeexportdialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "exchange/exchangescreens.h"
#include "exchange/exchangetables.h"
#include "exchange/maildialog.h"
#include "shell/context.h"
#include "store/prompt.h"

namespace qinvera::exchange {

namespace {

QGroupBox *pair(QWidget *parent, const QString &title, QRadioButton **a, const QString &ta, QRadioButton **b,
                const QString &tb)
{
    auto *box = new QGroupBox(title, parent);
    auto *lay = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    *a = new QRadioButton(ta, box);
    *b = new QRadioButton(tb, box);
    group->addButton(*a);
    group->addButton(*b);
    lay->addWidget(*a);
    lay->addWidget(*b);
    (*a)->setChecked(true);
    return box;
}

}  // namespace

ExchangeExportDialog::ExchangeExportDialog(shell::Context &ctx, store::WorkArea &source, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_source(source)
{
    setWindowTitle(QStringLiteral("引出到交换数据库"));
    auto *lay = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    groups->addWidget(pair(this, QStringLiteral("生成方式"), &appendToTable, QStringLiteral("追加在原文件末"),
                           &replaceTable, QStringLiteral("覆盖原文件")));
    groups->addWidget(pair(this, QStringLiteral("引出的内容"), &currentPoem, QStringLiteral("当前诗词"),
                           &wholeSelection, QStringLiteral("全部符合条件诗词")));
    lay->addLayout(groups);
    auto *buttons = new QHBoxLayout;
    startButton = new QPushButton(QStringLiteral("开始生成"), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    mailButton = new QPushButton(QStringLiteral("发送邮件"), this);
    buttons->addWidget(mailButton);
    buttons->addStretch(1);
    buttons->addWidget(startButton);
    buttons->addWidget(closeButton);
    lay->addLayout(buttons);
    connect(startButton, &QPushButton::clicked, this, &ExchangeExportDialog::exportPoems);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(mailButton, &QPushButton::clicked, this, &ExchangeExportDialog::openMail);
}

void ExchangeExportDialog::exportPoems()
{
    ExchangeExportOptions o;
    o.replace = replaceTable->isChecked();
    o.wholeSelection = wholeSelection->isChecked();
    m_ctx.prompt().show(messageOf(exportToExchange(m_ctx.store(), m_source, o)));
}

void ExchangeExportDialog::openMail()
{
    auto *mail = new MailDialog(m_ctx, this);
    mail->setAttribute(Qt::WA_DeleteOnClose);
    m_ctx.runner().run(mail);
}

}  // namespace qinvera::exchange
