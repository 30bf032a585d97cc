#include "framework/intextsearch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "framework/textsearch.h"
#include "shell/prompt.h"

namespace qinvera::framework {

namespace {
// The edit box's text as its cursor positions count it (paragraph breaks
// as one character).
QString plainOf(QTextDocument *doc)
{
    QString s = doc->toRawText();
    s.replace(QChar::ParagraphSeparator, u'\n');
    return s;
}

template <typename Edit>
bool search(shell::Prompt &prompt, Edit *edit, QLineEdit *txtnr)
{
    const QString target = txtnr->text().trimmed();
    if (target.isEmpty()) {
        prompt.transient(QStringLiteral("您尚未輸入目的字串"));
        txtnr->setFocus(Qt::OtherFocusReason);
        return false;
    }
    QTextDocument *doc = edit->document();
    const QString text = plainOf(doc);
    QTextCursor cur = edit->textCursor();
    qsizetype from = searchStart(cur.selectionStart(), cur.selectedText(), target);

    QWidget *window = edit->window();
    window->setUpdatesEnabled(false);
    bool found = false;
    for (;;) {
        const qsizetype at = findInText(text, target, from);
        if (at >= 0) {
            QTextCursor c(doc);
            c.setPosition(int(at));
            c.setPosition(int(at + target.size()), QTextCursor::KeepAnchor);
            edit->setTextCursor(c);
            found = true;
            break;
        }
        window->setUpdatesEnabled(true);
        shell::Message m;
        m.title = QStringLiteral("無此字串");
        m.text = QStringLiteral("無此字串,是否由本文起始搜尋?");
        m.icon = shell::Icon::Information;
        m.buttons = shell::Buttons::YesNo;
        m.defaultButton = shell::Answer::Yes;
        if (prompt.show(m) != shell::Answer::Yes) break;
        window->setUpdatesEnabled(false);
        from = 0;
    }
    window->setUpdatesEnabled(true);
    if (found) edit->ensureCursorVisible();
    return found;
}
}  // namespace

bool inTextSearch(shell::Prompt &prompt, QTextEdit *edit, QLineEdit *txtnr) { return search(prompt, edit, txtnr); }
bool inTextSearch(shell::Prompt &prompt, QPlainTextEdit *edit, QLineEdit *txtnr)
{
    return search(prompt, edit, txtnr);
}

}  // namespace qinvera::framework
