#include "exchange/maildialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/exchangetables.h"
#include "shell/context.h"
#include "shell/desktop.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::exchange {

MailDialog::MailDialog(shell::Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("发送电子邮件"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    recipient = new QLineEdit(this);
    subject = new QLineEdit(this);
    recipient->setMinimumWidth(320);
    form->addRow(QStringLiteral("收信人Email:"), recipient);
    form->addRow(QStringLiteral("主题："), subject);
    lay->addLayout(form);
    filesText = new QPlainTextEdit(this);
    filesText->setReadOnly(true);
    filesText->setPlainText(exchangeFilesText() + QStringLiteral("\n\n主目录：") + ctx.store().homeDir());
    filesText->setMinimumHeight(130);
    lay->addWidget(filesText);
    openButton = new QPushButton(QStringLiteral("打开邮件程序"), this);
    lay->addWidget(openButton, 0, Qt::AlignRight);
    connect(openButton, &QPushButton::clicked, this, &MailDialog::openMailProgram);
}

void MailDialog::openMailProgram()
{
    // The dialog stays open after the mail program starts.
    shell::openUrl(
        shell::mailtoUrl(store::text::trimBlanks(recipient->text()), store::text::trimBlanks(subject->text())));
}

}  // namespace qinvera::exchange
