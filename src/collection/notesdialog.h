#pragma once
// 诗词注释: the notes (考证) of one poem in one box.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qinvera::shell {
class Context;
}

namespace qinvera::collection {

class NotesDialog : public QDialog {
public:
    NotesDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent = nullptr);
    QPlainTextEdit *box() const { return m_box; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    shell::Context &m_ctx;
    qint64 m_number;
    QPlainTextEdit *m_box;
    QPushButton *m_ok, *m_cancel;
};

}  // namespace qinvera::collection
