#include "shell/smallcommands.h"
#include <QGuiApplication>
#include <QWindow>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include "shell/background.h"
#include "shell/context.h"
#include "shell/fonts.h"
#include "shell/menuactions.h"
#include "store/store.h"

namespace qinvera::shell {

bool anyScreenOpen()
{
    const QWindow *w = QGuiApplication::focusWindow();
    if (!w)
        return false;
    const Qt::WindowType t = w->type();
    return t == Qt::Window || t == Qt::Dialog || t == Qt::Sheet;
}

void openBrowserOnAllPoems(Context &ctx)
{
    ctx.store().poem().clearFilter();
    runCommand(ctx, commands::browser);
}

void pasteIntoFocusedBox()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->paste();
    else if (auto *e = qobject_cast<QTextEdit *>(w))
        e->paste();
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->paste();
    else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        c->lineEdit()->paste();
    else {
        // Any other control gets the keystroke itself.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

void undoInFocusedBox()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->undo();
    else if (auto *e = qobject_cast<QTextEdit *>(w))
        e->undo();
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->undo();
    else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        c->lineEdit()->undo();
}

namespace {

bool isEntryControl(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w) ||
           qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w);
}

// Calls f on every entry control placed directly on a page of a page frame
// (tab widget) inside `window`, whatever the frame is named; answers how
// many it reached.
template <typename F>
int forEachPageControl(QWidget *window, F f)
{
    int n = 0;
    QList<QTabWidget *> all = window->findChildren<QTabWidget *>();
    if (auto *self = qobject_cast<QTabWidget *>(window))
        all.prepend(self);
    for (QTabWidget *frame : all) {
        for (int i = 0; i < frame->count(); ++i) {
            QWidget *page = frame->widget(i);
            if (!page)
                continue;
            const auto children = page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            for (QWidget *c : children) {
                if (isEntryControl(c)) {
                    f(c);
                    ++n;
                }
            }
        }
        frame->update();
    }
    return n;
}

}  // namespace

int applyFontTo(QWidget *window, const QString &setting)
{
    if (!window || setting.trimmed().isEmpty())
        return 0;
    const FontSetting s = parseFontSetting(setting);
    if (!s.valid())
        return 0;
    return forEachPageControl(window, [&](QWidget *c) { c->setFont(fontFor(s, c->font())); });
}

int applyColourTo(QWidget *window, qint64 colourNumber)
{
    if (!window)
        return 0;
    const QColor colour = colourFromNumber(colourNumber);
    if (!colour.isValid())
        return 0;
    return forEachPageControl(window, [&](QWidget *c) {
        QPalette p = c->palette();
        p.setColor(QPalette::Text, colour);
        p.setColor(QPalette::WindowText, colour);
        c->setPalette(p);
        if (auto *combo = qobject_cast<QComboBox *>(c); combo && combo->lineEdit())
            combo->lineEdit()->setPalette(p);
    });
}

int applyFontToOpenScreens(const QString &setting)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += applyFontTo(w, setting);
    return n;
}

int applyColourToOpenScreens(qint64 colourNumber)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += applyColourTo(w, colourNumber);
    return n;
}

void playBackgroundMusic(Context &ctx, const QString &path)
{
    if (ctx.background)
        ctx.background->playBackgroundMusic(path);
}

}  // namespace qinvera::shell
