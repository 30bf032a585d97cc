#include "framework/boxleaving.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "store/text.h"

namespace qinvera::framework {

namespace {

// The request "count as left now", sent to the box with the focus and up
// its parents until a watched box answers it.
class LeaveNowEvent : public QEvent {
public:
    LeaveNowEvent() : QEvent(type()) {}
    static QEvent::Type type()
    {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    bool answered = false;
    bool accepted = true;
};

class LeaveFilter : public QObject {
public:
    LeaveFilter(QWidget *box, std::function<bool()> f) : QObject(box), m_box(box), m_f(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusOut: {
            // A pop-up of the box itself, or another window coming to the front
            // (a message, a dialog the leaving opened), is not leaving the box.
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) {
                m_leftNow = false;
                m_f();
            }
            break;
        }
        case QEvent::FocusIn:
            m_leftNow = false;
            break;
        default:
            if (e->type() == LeaveNowEvent::type()) {
                auto *now = static_cast<LeaveNowEvent *>(e);
                now->answered = true;
                const QString text = boxText(m_box);
                if (m_leftNow && text == m_leftWith)
                    return true;  // left already with this text
                now->accepted = m_f();
                m_leftNow = now->accepted;
                m_leftWith = boxText(m_box);
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_box;
    std::function<bool()> m_f;
    bool m_leftNow = false;  // counted as left with m_leftWith, the focus not moved since
    QString m_leftWith;
};

}  // namespace

QString boxText(const QObject *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->currentText();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(box))
        return t->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(box))
        return t->toPlainText();
    return QString();
}

void onBoxLeft(QWidget *box, std::function<bool()> left)
{
    auto *f = new LeaveFilter(box, std::move(left));
    box->installEventFilter(f);
    if (auto *c = qobject_cast<QComboBox *>(box); c && c->lineEdit())
        c->lineEdit()->installEventFilter(f);
}

bool leaveFocusedBox(QWidget *window)
{
    if (!window)
        return true;
    for (QWidget *w = window->focusWidget(); w && w != window; w = w->parentWidget()) {
        LeaveNowEvent now;
        QCoreApplication::sendEvent(w, &now);
        if (now.answered)
            return now.accepted;
    }
    return true;
}

void limitBoxWidth(QWidget *box, int bytes, std::function<void(const QString &)> cut)
{
    QLineEdit *line = qobject_cast<QLineEdit *>(box);
    if (auto *c = qobject_cast<QComboBox *>(box))
        line = c->lineEdit();
    if (!line)
        return;
    // Never more characters than bytes; a box that reports its cuts sees
    // the whole text first, so that a long paste is not shortened unseen.
    if (!cut)
        line->setMaxLength(bytes);
    const auto fit = [line, bytes, cut](const QString &t) {
        if (store::text::width(t) <= bytes)
            return;
        const int caret = line->cursorPosition();
        const QString kept = store::text::cutToWidth(t, bytes);
        line->setText(kept);
        line->setCursorPosition(std::min(caret, int(kept.size())));
        if (cut)
            cut(t.mid(kept.size()));
    };
    QObject::connect(line, &QLineEdit::textEdited, line, fit);
    // A list entry chosen that is wider than the field is shortened the same way.
    if (auto *c = qobject_cast<QComboBox *>(box); c && cut)
        QObject::connect(c, &QComboBox::textActivated, line, fit);
}

QString widthCutNotice(const QString &field, int bytes, const QString &dropped)
{
    return QStringLiteral("%1最多 %2 个字节（%3 个汉字），多出的“%4”没有收入。")
        .arg(field)
        .arg(bytes)
        .arg(bytes / 2)
        .arg(dropped);
}

}  // namespace qinvera::framework
