#pragma once
// BatchModifyDialog (cpxg), caption "成批修改": sets era, author, genre and
// category of every poem in the signed-in member's favourites and appends
// to their annotation and source, all at once.
#include "framework/recordform.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qinvera::catalogue {

class BatchModifyDialog : public framework::RecordForm {
    Q_OBJECT
public:
    explicit BatchModifyDialog(shell::Context &ctx, QWidget *parent = nullptr);

    QComboBox *eraBox() const { return m_era; }
    QLineEdit *authorBox() const { return m_author; }
    QComboBox *genreBox() const { return m_genre; }
    QComboBox *categoryBox() const { return m_category; }
    QLineEdit *annotationBox() const { return m_annotation; }
    QLineEdit *sourceBox() const { return m_source; }
    QPushButton *confirmButton() const { return m_confirm; }

    // "确认修改"
    void confirm();

private:
    QComboBox *m_era, *m_genre, *m_category;
    QLineEdit *m_author, *m_annotation, *m_source;
    QPushButton *m_confirm;
};

// The favourites screen's "成批修改".
void openBatchModify(shell::Context &ctx);

}  // namespace qinvera::catalogue
