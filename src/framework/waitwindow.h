#pragma once
// WaitWindow, the progress window "请稍候......" of long jobs: centred, always
// on top, without close, maximize and minimize buttons, hidden until shown.
// A job puts its progress into the title and appends ■ marks to progressLine,
// 50 marks for a whole job.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qinvera::framework {

// Marks due after `done` of `total` steps (0..50).
int waitMarks(qint64 done, qint64 total);

class WaitWindow : public QDialog {
    Q_OBJECT
public:
    explicit WaitWindow(QWidget *parent = nullptr);

    QLineEdit *progressLine;

    // Sets the progress: the title (when not empty) and the marks for
    // done/total; redraws at once.
    void progress(qint64 done, qint64 total, const QString &title = QString());
    // Appends one mark.
    void mark();
    int marks() const;

    // A "取消" button under the marks, for a job that can stop; the job
    // asks cancelled() between its steps.  The window then takes the input
    // of the program (application modal) while it shows.
    QPushButton *allowCancel();
    bool cancelled() const { return m_cancelled; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Lets the window repaint and its cancel button be clicked.
    void keepResponsive();

private:
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

}  // namespace qinvera::framework
