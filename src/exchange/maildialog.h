#pragma once
// MailDialog ("发送电子邮件", exchmail): says where the exchange files are and
// starts the user's mail program on a new message to the recipient with the
// subject (a mailto address; the user attaches the files by hand).
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qinvera::shell {
class Context;
}

namespace qinvera::exchange {

class MailDialog : public QDialog {
    Q_OBJECT
public:
    explicit MailDialog(shell::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *recipient, *subject;
    QPlainTextEdit *filesText;
    QPushButton *openButton;

    void openMailProgram();

private:
    shell::Context &m_ctx;
};

}  // namespace qinvera::exchange
