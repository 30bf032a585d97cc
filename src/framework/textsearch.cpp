#include "framework/textsearch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "shell/prompt.h"

namespace qinvera::framework {

namespace {
QChar foldLatin(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

bool sameAt(const QString &text, qsizetype pos, const QString &target)
{
    if (pos + target.size() > text.size()) return false;
    for (qsizetype i = 0; i < target.size(); ++i)
        if (foldLatin(text[pos + i]) != foldLatin(target[i])) return false;
    return true;
}

bool sameText(const QString &a, const QString &b) { return a.size() == b.size() && sameAt(a, 0, b); }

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

qsizetype findInText(const QString &text, const QString &target, qsizetype from)
{
    if (target.isEmpty()) return -1;
    for (qsizetype p = std::max<qsizetype>(0, from); p + target.size() <= text.size(); ++p)
        if (sameAt(text, p, target)) return p;
    return -1;
}

qsizetype searchStart(qsizetype selectionStart, const QString &selected, const QString &target)
{
    return sameText(selected, target) ? selectionStart + 1 : selectionStart;
}

bool inTextSearch(shell::Prompt &prompt, QTextEdit *edit, QLineEdit *txtnr) { return search(prompt, edit, txtnr); }
bool inTextSearch(shell::Prompt &prompt, QPlainTextEdit *edit, QLineEdit *txtnr)
{
    return search(prompt, edit, txtnr);
}

}  // namespace qinvera::framework
