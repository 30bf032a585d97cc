#include "catalogue/boxevents.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "framework/boxleaving.h"
#include "framework/recordform.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"

namespace qinvera::catalogue {

namespace {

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

}  // namespace

QLineEdit *newLineBox(QWidget *parent, const QString &field, int bytes)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(field);
    limitToBytes(e, bytes);
    return e;
}

QPlainTextEdit *newTextBox(QWidget *parent, const QString &field)
{
    auto *e = new QPlainTextEdit(parent);
    e->setObjectName(field);
    e->setTabChangesFocus(true);
    return e;
}

void onLeave(QWidget *box, std::function<void()> left)
{
    framework::onBoxLeft(box, [left = std::move(left)] {
        left();
        return true;
    });
}

void onEnterOrTab(QLineEdit *box, std::function<void()> search)
{
    box->installEventFilter(new EnterTabFilter(box, std::move(search)));
}

QuickSearchRow addQuickSearchRow(QBoxLayout *layout, QWidget *parent, const QStringList &fields)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("搜索栏目"), parent));
    QuickSearchRow q{new QComboBox(parent), nullptr};
    q.field->setObjectName(QStringLiteral("搜索栏目"));
    q.field->addItems(fields);
    row->addWidget(q.field);
    row->addWidget(new QLabel(QStringLiteral("搜索内容"), parent));
    q.text = new QLineEdit(parent);
    q.text->setObjectName(QStringLiteral("搜索内容"));
    row->addWidget(q.text, 1);
    layout->addLayout(row);
    return q;
}

void bindRecordKeys(framework::RecordForm *form)
{
    // Taken before the focused box, which would use Ctrl+Home and Ctrl+End
    // itself; they go with the window.
    class RecordKeys : public QObject {
    public:
        explicit RecordKeys(framework::RecordForm *f) : QObject(f), m_form(f) {}
        bool eventFilter(QObject *watched, QEvent *e) override
        {
            if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
                return false;
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->modifiers() != Qt::ControlModifier || static_cast<QWidget *>(watched)->window() != m_form)
                return false;
            framework::RecordToolbar *bar = m_form->recordToolbar();
            if (!bar || !bar->isVisible())
                return false;
            framework::PictureToolButton *b = nullptr;
            switch (k->key()) {
            case Qt::Key_PageDown:
                b = bar->nextButton;
                break;
            case Qt::Key_PageUp:
                b = bar->priorButton;
                break;
            case Qt::Key_Home:
                b = bar->firstButton;
                break;
            case Qt::Key_End:
                b = bar->lastButton;
                break;
            default:
                return false;
            }
            if (b->isEnabled())
                b->click();
            return true;
        }

    private:
        framework::RecordForm *m_form;
    };
    qApp->installEventFilter(new RecordKeys(form));
}

void limitToBytes(QWidget *box, int bytes) { framework::limitBoxWidth(box, bytes); }

void runScreen(shell::Context &ctx, QDialog *screen)
{
    screen->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(screen);
}

}  // namespace qinvera::catalogue
