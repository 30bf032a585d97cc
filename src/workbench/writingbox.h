#pragma once
// The writing box of the workbenches: a plain text box that tells its
// window how each change came (typed or pasted), lets the window's draft
// undo the last edit (so that the tone strip is restored with the text).
#include <QPlainTextEdit>

#include "workbench/draft.h"

namespace qinvera::workbench {

class WritingBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit WritingBox(QWidget *parent = nullptr);

    // How the change now being reported came; Keyboard outside a paste.
    ChangeSource changeSource() const { return m_pasting ? ChangeSource::Paste : ChangeSource::Keyboard; }
    // Replaces the whole text without it counting as an edit.
    void load(const QString &text);
    bool loading() const { return m_loading; }

Q_SIGNALS:
    // The text changed by the user (typing, deleting, pasting, dropping).
    void edited();
    // Ctrl+Z or the undo command.
    void undoRequested();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool m_pasting = false;
    bool m_loading = false;
};

}  // namespace qinvera::workbench
