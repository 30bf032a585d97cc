#pragma once
// 我的感想: the impressions of one poem and a box for new ones.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qinvera::shell {
class Context;
}

namespace qinvera::collection {

class ImpressionsDialog : public QDialog {
public:
    ImpressionsDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent = nullptr);
    QPlainTextEdit *oldBox() const { return m_old; }
    QPlainTextEdit *newBox() const { return m_new; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void confirm();
    shell::Context &m_ctx;
    qint64 m_number;
    QPlainTextEdit *m_old, *m_new;
    QPushButton *m_ok, *m_cancel;
};

}  // namespace qinvera::collection
