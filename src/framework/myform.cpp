#include "framework/myform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/emptytoolbar.h"
#include "framework/formhooks.h"
#include "framework/mytoolbar.h"
#include "framework/reportprint.h"
#include "framework/resizable.h"
#include "framework/toolbarpos.h"
#include "shell/context.h"
#include "shell/prompt.h"
#include "store/database.h"
#include "store/poemxt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::framework {

myform::myform(shell::Context &ctx, const QString &table, ToolbarKind toolbar, QWidget *parent)
    : QDialog(parent ? parent : ctx.mainWindow), m_ctx(ctx)
{
    setModal(true);
    setCloseBox(false);
    if (!table.isEmpty()) m_area = &ctx.store().area(table);

    m_host = new QMainWindow(nullptr, Qt::Widget);
    m_host->setParent(this, Qt::Widget);
    m_host->setContextMenuPolicy(Qt::NoContextMenu);
    m_body = new QWidget(m_host);
    m_body->setObjectName(QStringLiteral("body"));
    m_host->setCentralWidget(m_body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_host);

    const QString ini = iniPath(ctx.store().homeDir());
    if (toolbar == ToolbarKind::Record) {
        m_mytoolbar = new mytoolbar(this);
        m_mytoolbar->restorewindowpos(m_host, ini);
    } else if (toolbar == ToolbarKind::Empty) {
        m_emptytoolbar = new emptytoolbar(this);
        m_emptytoolbar->restorewindowpos(m_host, ini);
    }

    m_resizable = new resizable(m_body, store::Poemxt(ctx.store()).logical(QStringLiteral("字体可伸缩")));

    // The main menu cannot be used while a form is open.
    ++m_ctx.openScreens;
    if (m_ctx.setMenuEnabled) m_ctx.setMenuEnabled(false);
    qApp->installEventFilter(this);
}

myform::~myform()
{
    qApp->removeEventFilter(this);
    saveToolbar();
    if (m_edtshort) delete m_edtshort.data();
    if (--m_ctx.openScreens <= 0) {
        m_ctx.openScreens = 0;
        if (m_ctx.setMenuEnabled) m_ctx.setMenuEnabled(true);
    }
}

formtoolbar *myform::toolbar() const
{
    if (m_mytoolbar) return m_mytoolbar;
    return m_emptytoolbar;
}

void myform::saveToolbar()
{
    if (m_toolbarSaved) return;
    if (formtoolbar *t = toolbar()) {
        t->savewindowpos(m_host, iniPath(m_ctx.store().homeDir()));
        m_toolbarSaved = true;
    }
}

void myform::setCloseBox(bool on)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
    if (on) f |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    setWindowFlags(f);
}

QPoint myform::placement(const QSize &screen, const QSize &window)
{
    const int left = (screen.width() - window.width()) / 2;
    const int top = (screen.height() - window.height()) / 2 - 78;
    // A window taller than the screen keeps its title bar on the screen.
    return QPoint(std::max(0, left), std::max(0, top));
}

// ---- record movement

void myform::first()
{
    if (m_area && !m_area->bof()) m_area->goFirst();
    mrefresh();
}

void myform::last()
{
    if (m_area && !m_area->eof()) m_area->goLast();
    mrefresh();
}

void myform::prior()
{
    if (m_area && !m_area->bof()) m_area->prior();
    mrefresh();
}

void myform::next()
{
    if (m_area && !m_area->eof()) m_area->next();
    mrefresh();
}

// ---- edit cycle

void myform::setSaveState(bool saveEnabled)
{
    if (!m_mytoolbar) return;
    m_mytoolbar->cmdsave->setEnabled(saveEnabled);
    if (!saveEnabled) m_mytoolbar->cmdnew->setEnabled(true);
}

void myform::addnew() { mthisnew = true; }

void myform::msave()
{
    if (mthisnew && m_area) {
        // The new record and its fields are stored together or not at all:
        // a refused mreplace leaves no blank record behind.
        const qint64 before = m_area->eof() ? 0 : m_area->recno();
        store::Transaction t(m_area->db());
        QString error;
        if (m_area->append({}, &error) <= 0) {
            m_ctx.prompt().warning(error.isEmpty() ? QStringLiteral("无法增加记录") : error);
            return;
        }
        if (!mreplace()) {
            t.rollback();
            if (before > 0) m_area->goTo(before); else m_area->goEnd();
            return;
        }
        t.commit();
        m_area->refresh();
        mthisnew = false;
    } else {
        if (!mreplace()) return;
        mthisnew = false;
    }
    mrefresh();
    mchanged = false;
    setSaveState(false);
    if (m_mytoolbar) m_mytoolbar->refresh();
}

void myform::mcancel()
{
    runMrecord();
    mchanged = false;
    mthisnew = false;
    setSaveState(false);
}

void myform::msaveno()
{
    if (mchanged) {
        if (m_ctx.prompt().ask(QStringLiteral("你的修改尚未保存，现在保存吗？"))) {
            if (m_mytoolbar && m_mytoolbar->cmdsave->isEnabled())
                m_mytoolbar->cmdsave->click();
            else
                msave();
        }
    }
    mchanged = false;
    mthisnew = false;
    setSaveState(false);
}

void myform::datachanged()
{
    if (m_loading) return;
    mchanged = true;
    if (m_mytoolbar) m_mytoolbar->cmdsave->setEnabled(true);
}

void myform::runMrecord()
{
    const bool was = m_loading;
    m_loading = true;
    mrecord();
    m_loading = was;
}

void myform::watchEdits(QWidget *root)
{
    for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        connect(e, &QLineEdit::textEdited, this, &myform::datachanged);
    }
    for (QPlainTextEdit *e : root->findChildren<QPlainTextEdit *>())
        if (!e->isReadOnly()) connect(e, &QPlainTextEdit::textChanged, this, &myform::datachanged);
    for (QTextEdit *e : root->findChildren<QTextEdit *>())
        if (!e->isReadOnly()) connect(e, &QTextEdit::textChanged, this, &myform::datachanged);
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        connect(c, &QComboBox::currentIndexChanged, this, &myform::datachanged);
        if (c->isEditable()) connect(c, &QComboBox::editTextChanged, this, &myform::datachanged);
    }
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->isCheckable()) connect(b, &QAbstractButton::toggled, this, &myform::datachanged);
    for (QSpinBox *s : root->findChildren<QSpinBox *>())
        connect(s, &QSpinBox::valueChanged, this, &myform::datachanged);
}

void myform::mfocus()
{
    QWidget *w = m_body->nextInFocusChain();
    while (w && w != m_body) {
        if (m_body->isAncestorOf(w) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
            (!w->isVisibleTo(m_body) ? false : true)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    }
}

// ---- right-click menu

void myform::mrightmenu(RightMenu &menu)
{
    const QClipboard *cb = QGuiApplication::clipboard();
    baseRightMenu(menu, cb && !cb->text().isEmpty());
}

void myform::mright(const QPoint &globalPos)
{
    if (m_edtshort) return;  // already open
    RightMenu bars;
    mrightmenu(bars);
    // The field the bars act on: the one with the focus in this window.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != this) target = focusWidget();
    m_rightTarget = target;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("edtshort"));
    menu->setToolTipsVisible(true);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuBar &b : bars.bars()) {
        if (b.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(b.prompt);
        a->setToolTip(b.message);
        a->setStatusTip(b.message);
        a->setEnabled(b.enabled);
        a->setData(b.number);
        const QString action = b.action;
        // The action runs once the menu has gone, so that what it opens
        // sits on the form and not on the menu.
        connect(a, &QAction::triggered, this, [this, action] {
            QTimer::singleShot(0, this, [this, action] { mrightdo(action); });
        });
    }
    connect(menu, &QMenu::aboutToHide, menu, [menu] { QTimer::singleShot(0, menu, &QObject::deleteLater); });
    m_edtshort = menu;
    menu->popup(globalPos);
}

void myform::mrightdo(const QString &action)
{
    using namespace rightaction;
    QWidget *w = m_rightTarget ? m_rightTarget.data() : focusWidget();
    auto *line = qobject_cast<QLineEdit *>(w);
    auto *plain = qobject_cast<QPlainTextEdit *>(w);
    auto *rich = qobject_cast<QTextEdit *>(w);
    FormHooks &h = formHooks();
    if (action == kCopy) {
        if (line) line->copy();
        else if (plain) plain->copy();
        else if (rich) rich->copy();
    } else if (action == kPaste) {
        if (h.mpaste) h.mpaste(m_ctx, this);
        else if (line) line->paste();
        else if (plain) plain->paste();
        else if (rich) rich->paste();
    } else if (action == kSelectAll) {
        if (line) line->selectAll();
        else if (plain) plain->selectAll();
        else if (rich) rich->selectAll();
    } else if (action == kLocateNext) {
        runHook(h.mlocacon, m_ctx, this);
    } else if (action == kSearch) {
        runHook(h.msearch, m_ctx, this);
    } else if (action == kToText) {
        runHook(h.poemtotxt, m_ctx, this);
    } else if (action == kSettings) {
        runHook(h.poemxt, m_ctx, this);
    } else if (action == kToExchange) {
        runHook(h.poemtodbf, m_ctx, this);
    }
}

// ---- print

void myform::print()
{
    if (repfile.trimmed().isEmpty()) return;
    printReport(m_ctx, repfile, this, toolbar());
}

// ---- events

void myform::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_placed) return;
    m_placed = true;
    if (QScreen *s = screen()) move(placement(s->geometry().size(), size()));
    if (formtoolbar *t = toolbar(); t && t->isFloating()) t->show();
    runMrecord();
    if (m_mytoolbar) {
        m_mytoolbar->refresh();
        setSaveState(false);
    }
}

void myform::closeEvent(QCloseEvent *e)
{
    // A record form closed by the window manager (Alt+F4) with unsaved
    // entries asks too; the small toolbar's exit closes without asking.
    if (mchanged && m_mytoolbar) msaveno();
    if (!queryUnload()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void myform::done(int r)
{
    saveToolbar();
    QDialog::done(r);
}

void myform::keyPressEvent(QKeyEvent *e)
{
    // Esc does not close a form: it is closed through its exit button.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool myform::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::ContextMenu && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (!qobject_cast<QMenu *>(w) && w->window() == this) {
            mright(static_cast<QContextMenuEvent *>(e)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace qinvera::framework
