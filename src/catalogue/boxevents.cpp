#include "catalogue/boxevents.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

#include "framework/recordform.h"
#include "framework/recordtoolbar.h"

namespace qinvera::catalogue {

namespace {

class LeaveFilter : public QObject {
public:
    LeaveFilter(QObject *parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // A pop-up of the box itself, or another window coming to the front
        // (a message, a dialog the leaving opened), is not leaving the box.
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
                m_f();
        }
        return false;
    }

private:
    std::function<void()> m_f;
};

class EnterTabFilter : public QObject {
public:
    EnterTabFilter(QObject *parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab)
                m_f();
        }
        return false;
    }

private:
    std::function<void()> m_f;
};

} // namespace

void onLeave(QWidget *box, std::function<void()> left)
{
    auto *f = new LeaveFilter(box, std::move(left));
    box->installEventFilter(f);
    if (auto *c = qobject_cast<QComboBox *>(box); c && c->lineEdit())
        c->lineEdit()->installEventFilter(f);
}

void onEnterOrTab(QLineEdit *box, std::function<void()> search)
{
    box->installEventFilter(new EnterTabFilter(box, std::move(search)));
}

void bindRecordKeys(framework::RecordForm *form)
{
    framework::RecordToolbar *bar = form->recordToolbar();
    if (!bar)
        return;
    const std::pair<QKeySequence, framework::PictureToolButton *> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), bar->nextButton},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), bar->priorButton},
        {QKeySequence(Qt::CTRL | Qt::Key_Home), bar->firstButton},
        {QKeySequence(Qt::CTRL | Qt::Key_End), bar->lastButton}};
    for (const auto &[seq, button] : keys) {
        auto *s = new QShortcut(seq, form);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisible())
                button->click();
        });
    }
}

} // namespace qinvera::catalogue
