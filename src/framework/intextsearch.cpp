#include "framework/intextsearch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "framework/textsearch.h"
#include "store/prompt.h"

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
bool search(store::Prompt &prompt, Edit *edit, QLineEdit *searchBox)
{
    const QString target = searchBox->text().trimmed();
    if (target.isEmpty()) {
        prompt.timedNotice(QStringLiteral("您尚未輸入目的字串"), 1500);
        searchBox->setFocus(Qt::OtherFocusReason);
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
        store::Message m;
        m.title = QStringLiteral("無此字串");
        m.text = QStringLiteral("無此字串,是否由本文起始搜尋?");
        m.icon = store::Icon::Information;
        m.buttons = store::Buttons::YesNo;
        m.defaultButton = store::Answer::Yes;
        if (prompt.show(m) != store::Answer::Yes)
            break;
        window->setUpdatesEnabled(false);
        from = 0;
    }
    window->setUpdatesEnabled(true);
    if (found)
        edit->ensureCursorVisible();
    return found;
}
}  // namespace

bool inTextSearch(store::Prompt &prompt, QTextEdit *edit, QLineEdit *searchBox)
{
    return search(prompt, edit, searchBox);
}
bool inTextSearch(store::Prompt &prompt, QPlainTextEdit *edit, QLineEdit *searchBox)
{
    return search(prompt, edit, searchBox);
}

}  // namespace qinvera::framework
