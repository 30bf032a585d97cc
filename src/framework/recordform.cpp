#include "framework/recordform.h"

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

#include "framework/boxleaving.h"
#include "framework/formhooks.h"
#include "framework/proportionalresizer.h"
#include "framework/recordtoolbar.h"
#include "framework/reportprint.h"
#include "framework/simpletoolbar.h"
#include "framework/toolbarpos.h"
#include "shell/context.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/workarea.h"

namespace qinvera::framework {

RecordForm::RecordForm(shell::Context &ctx, const QString &table, ToolbarKind toolbar, QWidget *parent)
    : QDialog(parent ? parent : ctx.mainWindow), m_ctx(ctx)
{
    setModal(true);
    setCloseBox(false);
    if (!table.isEmpty())
        m_area = &ctx.store().area(table);

    m_host = new QMainWindow(nullptr, Qt::Widget);
    m_host->setParent(this, Qt::Widget);
    m_host->setContextMenuPolicy(Qt::NoContextMenu);
    m_body = new QWidget(m_host);
    m_body->setObjectName(QStringLiteral("body"));
    m_host->setCentralWidget(m_body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_host);

    const QString ini = ctx.store().systemSettings().iniPath();
    if (toolbar == ToolbarKind::Record) {
        m_mytoolbar = new RecordToolbar(this);
        m_mytoolbar->restorePosition(m_host, ini);
    } else if (toolbar == ToolbarKind::Empty) {
        m_emptytoolbar = new SimpleToolbar(this);
        m_emptytoolbar->restorePosition(m_host, ini);
    }

    m_resizable = new ProportionalResizer(m_body, ctx.store().systemSettings().values().scalableFonts);

    // The main menu cannot be used while a form is open.
    ++m_ctx.openScreens;
    if (m_ctx.setMenuEnabled)
        m_ctx.setMenuEnabled(false);
    qApp->installEventFilter(this);
}

RecordForm::~RecordForm()
{
    qApp->removeEventFilter(this);
    saveToolbar();
    if (m_contextMenu)
        delete m_contextMenu.data();
    if (--m_ctx.openScreens <= 0) {
        m_ctx.openScreens = 0;
        if (m_ctx.setMenuEnabled)
            m_ctx.setMenuEnabled(true);
    }
}

FormToolbar *RecordForm::toolbar() const
{
    if (m_mytoolbar)
        return m_mytoolbar;
    return m_emptytoolbar;
}

void RecordForm::saveToolbar()
{
    if (m_toolbarSaved)
        return;
    if (FormToolbar *t = toolbar()) {
        store::SystemSettings &settings = m_ctx.store().systemSettings();
        if (const QString failure = t->savePosition(m_host, settings.iniPath()); !failure.isEmpty())
            settings.reportFailure(failure, nullptr);
        m_toolbarSaved = true;
    }
}

void RecordForm::setCloseBox(bool on)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
    if (on)
        f |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    setWindowFlags(f);
}

QPoint RecordForm::placement(const QSize &screen, const QSize &window)
{
    const int left = (screen.width() - window.width()) / 2;
    const int top = (screen.height() - window.height()) / 2 - 78;
    // A window taller than the screen keeps its title bar on the screen.
    return QPoint(std::max(0, left), std::max(0, top));
}

// ---- record movement

void RecordForm::first()
{
    if (m_area && !m_area->bof())
        m_area->goFirst();
    refreshView();
}

void RecordForm::last()
{
    if (m_area && !m_area->eof())
        m_area->goLast();
    refreshView();
}

void RecordForm::prior()
{
    if (m_area && !m_area->bof())
        m_area->prior();
    refreshView();
}

void RecordForm::next()
{
    if (m_area && !m_area->eof())
        m_area->next();
    refreshView();
}

// ---- edit cycle

void RecordForm::setSaveState(bool saveEnabled)
{
    if (!m_mytoolbar)
        return;
    m_mytoolbar->saveButton->setEnabled(saveEnabled);
    if (!saveEnabled)
        m_mytoolbar->newButton->setEnabled(true);
}

void RecordForm::startNewRecord() { isNewRecord = true; }

void RecordForm::saveRecord()
{
    if (isNewRecord && m_area) {
        // The new record and its fields are stored together or not at all:
        // a refused storeFields leaves no blank record behind.
        const qint64 before = m_area->eof() ? 0 : m_area->recno();
        store::Transaction t(m_area->db());
        QString error;
        if (m_area->append({}, &error) <= 0) {
            m_ctx.prompt().warning(error.isEmpty() ? QStringLiteral("无法增加记录") : error);
            return;
        }
        if (!storeFields()) {
            t.rollback();
            m_area->returnTo(before);
            return;
        }
        if (!t.commit()) {
            m_ctx.prompt().warning(QStringLiteral("无法保存记录：%1").arg(m_area->db().lastError().userMessage()));
            m_area->returnTo(before);
            return;
        }
        m_area->refresh();
        isNewRecord = false;
    } else {
        if (!storeFields())
            return;
        isNewRecord = false;
    }
    refreshView();
    hasChanges = false;
    setSaveState(false);
    if (m_mytoolbar)
        m_mytoolbar->refresh();
}

void RecordForm::cancelEdit()
{
    loadFieldsQuietly();
    hasChanges = false;
    isNewRecord = false;
    setSaveState(false);
}

bool RecordForm::leaveFocusedBox() { return framework::leaveFocusedBox(this); }

bool RecordForm::offerToSaveChanges()
{
    if (!leaveFocusedBox())
        return false;
    if (hasChanges && m_ctx.prompt().ask(QStringLiteral("你的修改尚未保存，现在保存吗？"))) {
        if (m_mytoolbar && m_mytoolbar->saveButton->isEnabled())
            m_mytoolbar->saveButton->click();
        else
            saveRecord();
        if (hasChanges)
            return false;  // the save said why; the entries stay to be put right
    }
    hasChanges = false;
    isNewRecord = false;
    setSaveState(false);
    return true;
}

void RecordForm::markChanged()
{
    if (m_loading)
        return;
    hasChanges = true;
    if (m_mytoolbar)
        m_mytoolbar->saveButton->setEnabled(true);
}

void RecordForm::loadFieldsQuietly()
{
    const bool was = m_loading;
    m_loading = true;
    loadFields();
    m_loading = was;
}

void RecordForm::watchEdits(QWidget *root)
{
    for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        connect(e, &QLineEdit::textEdited, this, &RecordForm::markChanged);
    }
    for (QPlainTextEdit *e : root->findChildren<QPlainTextEdit *>())
        if (!e->isReadOnly())
            connect(e, &QPlainTextEdit::textChanged, this, &RecordForm::markChanged);
    for (QTextEdit *e : root->findChildren<QTextEdit *>())
        if (!e->isReadOnly())
            connect(e, &QTextEdit::textChanged, this, &RecordForm::markChanged);
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        connect(c, &QComboBox::currentIndexChanged, this, &RecordForm::markChanged);
        if (c->isEditable())
            connect(c, &QComboBox::editTextChanged, this, &RecordForm::markChanged);
    }
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, &RecordForm::markChanged);
    for (QSpinBox *s : root->findChildren<QSpinBox *>())
        connect(s, &QSpinBox::valueChanged, this, &RecordForm::markChanged);
}

void RecordForm::focusFirstField()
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

void RecordForm::buildContextMenu(RightMenu &menu)
{
    const QClipboard *cb = QGuiApplication::clipboard();
    baseRightMenu(menu, cb && !cb->text().isEmpty());
}

void RecordForm::showContextMenu(const QPoint &globalPos)
{
    if (m_contextMenu)
        return;  // already open
    RightMenu bars;
    buildContextMenu(bars);
    if (bars.bars().isEmpty())
        return;  // a screen without a right-click menu
    // The field the bars act on: the one with the focus in this window.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != this)
        target = focusWidget();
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
        connect(a, &QAction::triggered, this,
                [this, action] { QTimer::singleShot(0, this, [this, action] { runContextAction(action); }); });
    }
    connect(menu, &QMenu::aboutToHide, menu, [menu] { QTimer::singleShot(0, menu, &QObject::deleteLater); });
    m_contextMenu = menu;
    menu->popup(globalPos);
}

void RecordForm::runContextAction(const QString &action)
{
    using namespace rightaction;
    QWidget *w = m_rightTarget ? m_rightTarget.data() : focusWidget();
    auto *line = qobject_cast<QLineEdit *>(w);
    // An editable combo box has the focus itself; its text is its line edit's.
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        line = combo->lineEdit();
    auto *plain = qobject_cast<QPlainTextEdit *>(w);
    auto *rich = qobject_cast<QTextEdit *>(w);
    FormHooks &h = formHooks();
    if (action == kCopy) {
        if (line)
            line->copy();
        else if (plain)
            plain->copy();
        else if (rich)
            rich->copy();
    } else if (action == kPaste) {
        if (h.pasteIntoFocusedBox)
            h.pasteIntoFocusedBox(m_ctx, this);
        else if (line)
            line->paste();
        else if (plain)
            plain->paste();
        else if (rich)
            rich->paste();
    } else if (action == kSelectAll) {
        if (line)
            line->selectAll();
        else if (plain)
            plain->selectAll();
        else if (rich)
            rich->selectAll();
    } else if (action == kLocateNext) {
        runHook(h.locateNext, m_ctx, this);
    } else if (action == kSearch) {
        runHook(h.searchWithCondition, m_ctx, this);
    } else if (action == kToText) {
        runHook(h.exportText, m_ctx, this);
    } else if (action == kSettings) {
        runHook(h.openSettings, m_ctx, this);
    } else if (action == kToExchange) {
        runHook(h.exportToExchange, m_ctx, this);
    }
}

// ---- print

void RecordForm::print()
{
    if (printLayout.trimmed().isEmpty())
        return;
    printReport(m_ctx, printLayout, this, toolbar());
}

// ---- events

void RecordForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    if (QScreen *s = screen())
        move(placement(s->geometry().size(), size()));
    if (FormToolbar *t = toolbar(); t && t->isFloating())
        t->show();
    loadFieldsQuietly();
    if (m_mytoolbar) {
        m_mytoolbar->refresh();
        setSaveState(false);
    }
}

void RecordForm::closeEvent(QCloseEvent *e)
{
    // A record form closed by the window manager (Alt+F4) with unsaved
    // entries asks too; the small toolbar's exit closes without asking.
    // The box being typed in counts as left first.
    if (!leaveFocusedBox()) {
        e->ignore();
        return;
    }
    if (hasChanges && m_mytoolbar && !offerToSaveChanges()) {
        e->ignore();
        return;
    }
    if (!queryUnload()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void RecordForm::done(int r)
{
    saveToolbar();
    QDialog::done(r);
}

void RecordForm::keyPressEvent(QKeyEvent *e)
{
    // Esc does not close a form: it is closed through its exit button.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool RecordForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::ContextMenu && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (!qobject_cast<QMenu *>(w) && w->window() == this) {
            showContextMenu(static_cast<QContextMenuEvent *>(e)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace qinvera::framework
