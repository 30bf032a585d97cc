#pragma once
// poemtjsm (条件说明录入): a description for the condition in force on poem,
// saved as a saved condition.
#include <QDialog>

class QLineEdit;

namespace qinvera::search {

class BrowserSession;

class SaveConditionDialog : public QDialog {
    Q_OBJECT
public:
    SaveConditionDialog(BrowserSession &session, const QString &condition, QWidget *parent = nullptr);
    QLineEdit *descriptionBox() const { return m_desc; }
    // "确定": saves and closes, or refuses and returns to the box.
    void confirm();

private:
    BrowserSession &m_session;
    QLineEdit *m_desc = nullptr;
};

}  // namespace qinvera::search
