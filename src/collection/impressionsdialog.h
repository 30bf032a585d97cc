#pragma once
// 我的感想: the impressions of one poem and a box for new ones.
#include "collection/textboxesdialog.h"

namespace qinvera::collection {

class ImpressionsDialog : public TextBoxesDialog {
public:
    ImpressionsDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent = nullptr);
    QPlainTextEdit *oldBox() const { return m_old; }
    QPlainTextEdit *newBox() const { return m_new; }

private:
    qint64 m_number;
    QPlainTextEdit *m_old, *m_new;
};

}  // namespace qinvera::collection
