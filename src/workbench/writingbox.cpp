#include "workbench/writingbox.h"

#include <QKeyEvent>
#include <QMimeData>

namespace qinvera::workbench {

WritingBox::WritingBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // The window's draft keeps the history, with the strip of every step.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            Q_EMIT edited();
    });
}

void WritingBox::load(const QString &text)
{
    m_loading = true;
    setPlainText(text);
    m_loading = false;
}

void WritingBox::keyPressEvent(QKeyEvent *e)
{
    if (e == QKeySequence::Undo) {
        Q_EMIT undoRequested();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void WritingBox::insertFromMimeData(const QMimeData *source)
{
    // Ctrl+V, Shift+Insert, the paste command and drops all come here.
    m_pasting = true;
    QPlainTextEdit::insertFromMimeData(source);
    m_pasting = false;
}

}  // namespace qinvera::workbench
