#pragma once
// SameTitleDialog (cztt), caption "存在同题作品": the poems that share author
// and title with the one being typed, and three answers — load the chosen
// poem, go on adding, or cancel the entry.
#include <QDialog>

#include "catalogue/poementry.h"

class QPushButton;
class QTableWidget;

namespace qinvera::catalogue {

class SameTitleDialog : public QDialog {
    Q_OBJECT
public:
    enum Answer { CancelEntry = 0, LoadChosen = 1, GoOnAdding = 2 };

    SameTitleDialog(const QList<SameTitlePoem> &poems, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QPushButton *loadButton() const { return m_load; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }

    Answer answer() const { return m_answer; }
    // Record number of the chosen row (for LoadChosen).
    qint64 chosenRecord() const { return m_chosen; }

Q_SIGNALS:
    void answered(int answer, qint64 recno);

protected:
    void done(int r) override;

private:
    void choose(Answer a);
    QList<SameTitlePoem> m_poems;
    QTableWidget *m_table;
    QPushButton *m_load, *m_add, *m_cancel;
    Answer m_answer = CancelEntry;
    qint64 m_chosen = 0;
    bool m_sent = false;
};

}  // namespace qinvera::catalogue
