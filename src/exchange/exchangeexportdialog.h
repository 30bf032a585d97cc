#pragma once
// ExchangeExportDialog ("引出到交换数据库", poemtodbf): copies the current poem or
// every poem of the source's record set into the exchange table — userexch
// for userpoem (the composition workbenches), poemexch for poem — adding to
// it or replacing its content.  "发送邮件" opens the mail dialog.
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace qinvera::shell {
class Context;
}
namespace qinvera::store {
class WorkArea;
}

namespace qinvera::exchange {

class ExchangeExportDialog : public QDialog {
    Q_OBJECT
public:
    ExchangeExportDialog(shell::Context &ctx, store::WorkArea &source, QWidget *parent = nullptr);

    QRadioButton *appendToTable, *replaceTable;  // 生成方式
    QRadioButton *currentPoem, *wholeSelection;  // 引出的内容
    QPushButton *startButton, *closeButton, *mailButton;

    void exportPoems();
    void openMail();

private:
    shell::Context &m_ctx;
    store::WorkArea &m_source;
};

}  // namespace qinvera::exchange
