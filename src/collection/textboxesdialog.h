#pragma once
// The shape shared by the side dialogs of a poem or its author (感想, 注释,
// 作者信息): labelled text boxes one under another, growing with the window,
// over a row of 确定 and 取消.  确定 runs the dialog's own confirmation and
// closes it; 取消 closes it and stores nothing.
#include <QDialog>
#include <functional>

class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace qinvera::shell {
class Context;
}

namespace qinvera::collection {

class TextBoxesDialog : public QDialog {
public:
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    TextBoxesDialog(shell::Context &ctx, const QString &title, QSize size, QWidget *parent);
    shell::Context &ctx() const { return m_ctx; }
    // A label and under it a box that takes its share of the height.
    QPlainTextEdit *addBox(const QString &label);
    // The row of buttons: `extra` (if any) stands left of 确定 and 取消.
    // `confirm` runs before the dialog is accepted.
    void addButtons(std::function<void()> confirm, QPushButton *extra = nullptr);

private:
    shell::Context &m_ctx;
    QVBoxLayout *m_layout;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr;
};

}  // namespace qinvera::collection
