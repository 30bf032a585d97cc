#include "catalogue/tuneentrywindow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

#include "catalogue/boxevents.h"
#include "catalogue/entrylist.h"
#include "framework/areagrid.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/fields.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

TuneEntryWindow::TuneEntryWindow(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, QStringLiteral("poemcp"), ToolbarKind::Record, parent),
      m_entry(std::make_unique<TuneEntry>(ctx.store()))
{
    setObjectName(QStringLiteral("poemcplr"));
    setWindowTitle(QStringLiteral("词牌信息录入"));
    resize(900, 600);
    framework::RecordToolbar *bar = recordToolbar();
    hideToolbarButton(bar, bar->previewButton);
    disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->saveButton, &QToolButton::clicked, this, &TuneEntryWindow::save);
    (void)area()->setOrder(store::fields::tuneName);

    auto *lay = new QHBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new framework::AreaGrid(*area(), {store::fields::tuneName}, {store::fields::tuneName}, false, this);
    m_list = new QTableView(split);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setModel(m_model);
    m_rows = std::make_unique<EntryList>(
        *this, m_list, EntryList::rowsOf(m_model, &framework::AreaGrid::reset), [this] { return m_entry->isNew(); }, 0,
        0);
    m_list->horizontalHeader()->setStretchLastSection(true);

    auto *right = new QWidget(split);
    auto *g = new QGridLayout(right);
    m_name = new QLineEdit(right);
    m_name->setObjectName(store::fields::tuneName);
    limitToBytes(m_name, 30);
    m_description = new QPlainTextEdit(right);
    m_description->setObjectName(store::fields::description);
    m_description->setTabChangesFocus(true);
    m_pattern = new QPlainTextEdit(right);
    m_pattern->setObjectName(store::fields::pattern);
    m_pattern->setTabChangesFocus(true);
    g->addWidget(new QLabel(store::fields::tuneName, right), 0, 0);
    g->addWidget(m_name, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("词牌说明"), right), 1, 0, Qt::AlignTop);
    g->addWidget(m_description, 1, 1);
    g->addWidget(new QLabel(store::fields::pattern, right), 2, 0, Qt::AlignTop);
    g->addWidget(m_pattern, 2, 1);
    g->setRowStretch(1, 1);
    g->setRowStretch(2, 2);

    auto *box = new QGroupBox(QStringLiteral("变更格律信息"), right);
    auto *bl = new QHBoxLayout(box);
    m_symbols = new QButtonGroup(this);
    const QList<TuneSymbol> &symbols = tuneSymbols();
    for (int i = 0; i < symbols.size(); ++i) {
        auto *r = new QRadioButton(symbols[i].caption, box);
        r->setFocusPolicy(Qt::NoFocus);
        m_symbols->addButton(r, i);
        bl->addWidget(r);
    }
    m_symbols->button(0)->setChecked(true);
    bl->addStretch(1);
    m_add = new QPushButton(QStringLiteral("添加"), box);
    m_modify = new QPushButton(QStringLiteral("修改"), box);
    for (QPushButton *b : {m_add, m_modify}) {
        // The caret stays where it is in the pattern box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        bl->addWidget(b);
    }
    g->addWidget(box, 3, 0, 1, 2);
    split->addWidget(m_list);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 680});
    lay->addWidget(split);

    onLeave(m_name, [this] { leaveName(); });
    onLeave(m_description, [this] { leaveDescription(); });
    onLeave(m_pattern, [this] { leavePattern(); });
    connect(m_name, &QLineEdit::textEdited, this, [this] { recordToolbar()->saveButton->setEnabled(true); });
    for (QPlainTextEdit *e : {m_description, m_pattern})
        connect(e, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_filling)
                recordToolbar()->saveButton->setEnabled(true);
        });
    connect(m_add, &QPushButton::clicked, this, &TuneEntryWindow::addSymbol);
    connect(m_modify, &QPushButton::clicked, this, &TuneEntryWindow::modifySymbol);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TuneEntryWindow::listRowChanged);
    bindRecordKeys(this);

    area()->goFirst();
    selectCurrent();
}

TuneEntryWindow::~TuneEntryWindow() = default;

void TuneEntryWindow::showBoxes()
{
    const TuneBoxes &b = m_entry->boxes();
    m_filling = true;
    m_name->setText(b.name);
    m_description->setPlainText(b.description);
    m_pattern->setPlainText(b.pattern);
    m_filling = false;
}

void TuneEntryWindow::loadFields()
{
    m_entry->load();
    showBoxes();
}

void TuneEntryWindow::startNewRecord()
{
    m_entry->startNew();
    showBoxes();
    selectCurrent();
}

void TuneEntryWindow::focusFirstField() { m_name->setFocus(Qt::OtherFocusReason); }

void TuneEntryWindow::leaveName()
{
    if (m_filling || m_leaving)
        return;
    m_leaving = true;
    const bool wasNew = m_entry->isNew();
    TuneNameLeft left = m_entry->leaveName(m_name->text());
    if (left == TuneNameLeft::AskRename) {
        const QString oldName = area()->text(fields::tuneName);
        const QString newName = m_name->text().trimmed();
        m_entry->answerRename(ctx().prompt().ask(renameQuestion(oldName, newName)));
    }
    showBoxes();
    if (left == TuneNameLeft::Found && !wasNew) {
        // The tune of that name is shown as stored.
        hasChanges = false;
        setSaveState(false);
    } else if (m_entry->changed()) {
        markChanged();
    }
    if (m_entry->isNew())
        recordToolbar()->newButton->setEnabled(false);
    recordToolbar()->refresh();
    selectCurrent();
    m_leaving = false;
}

void TuneEntryWindow::leaveDescription()
{
    if (m_filling)
        return;
    m_entry->leaveDescription(m_description->toPlainText());
    if (m_entry->changed())
        markChanged();
}

void TuneEntryWindow::leavePattern()
{
    if (m_filling)
        return;
    m_entry->leavePattern(m_pattern->toPlainText());
    if (m_entry->changed())
        markChanged();
}

QChar TuneEntryWindow::chosenSymbol() const
{
    const int id = std::max(0, m_symbols->checkedId());
    return tuneSymbols().value(id).symbol;
}

void TuneEntryWindow::editPattern(bool replace)
{
    const QString text = m_pattern->toPlainText();
    const int caret = m_pattern->textCursor().position();
    const PatternEdit e =
        replace ? replaceSymbol(text, caret, chosenSymbol()) : insertSymbol(text, caret, chosenSymbol());
    m_filling = true;
    m_pattern->setPlainText(e.text);
    m_filling = false;
    QTextCursor c = m_pattern->textCursor();
    c.setPosition(std::min(e.caret, int(e.text.size())));
    m_pattern->setTextCursor(c);
    m_pattern->setFocus(Qt::OtherFocusReason);
    m_entry->setPattern(e.text);
    markChanged();
}

void TuneEntryWindow::addSymbol() { editPattern(false); }

void TuneEntryWindow::modifySymbol() { editPattern(true); }

void TuneEntryWindow::save()
{
    QWidget *f = focusWidget();
    if (f == m_name)
        leaveName();
    saveRecord();
}

bool TuneEntryWindow::storeFields()
{
    m_entry->leaveDescription(m_description->toPlainText());
    m_entry->leavePattern(m_pattern->toPlainText());
    return saveEntryOrWarn(*m_entry, ctx().prompt());
}

void TuneEntryWindow::refreshView()
{
    m_rows->reload();
    loadFieldsQuietly();
}

void TuneEntryWindow::selectCurrent() { m_rows->selectCurrent(); }

void TuneEntryWindow::listRowChanged()
{
    if (m_rows->moveToPickedRow())
        refreshView();
}

void TuneEntryWindow::done(int r)
{
    (void)area()->setOrder(QString());
    RecordForm::done(r);
}

void openTuneEntry(shell::Context &ctx)
{
    auto *w = new TuneEntryWindow(ctx, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::catalogue
