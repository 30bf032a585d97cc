#pragma once
// 诗词注释: the notes (考证) of one poem in one box.
#include "collection/textboxesdialog.h"

namespace qinvera::collection {

class NotesDialog : public TextBoxesDialog {
public:
    NotesDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent = nullptr);
    QPlainTextEdit *box() const { return m_box; }

private:
    qint64 m_number;
    QPlainTextEdit *m_box;
};

}  // namespace qinvera::collection
