#include "catalogue/tuneentrywindow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include "catalogue/boxevents.h"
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
    : EntryListWindow(ctx, QStringLiteral("poemcp"), QStringLiteral("poemcplr"), QStringLiteral("词牌信息录入"), parent)
{
    resize(900, 600);
    framework::RecordToolbar *bar = recordToolbar();
    bar->hideButtons({bar->previewButton});
    (void)area()->setOrder(store::fields::tuneName);
    showList(new framework::AreaGrid(*area(), {store::fields::tuneName}, {store::fields::tuneName}, false, this),
             &framework::AreaGrid::reset, 0, 0);
    placeForm(buildForm(), 220, 680);

    onLeave(m_name, [this] { leaveName(); });
    onLeave(m_description, [this] { leaveDescription(); });
    onLeave(m_pattern, [this] { leavePattern(); });
    watchTyping({m_name, m_description, m_pattern});
    connect(m_add, &QPushButton::clicked, this, &TuneEntryWindow::addSymbol);
    connect(m_modify, &QPushButton::clicked, this, &TuneEntryWindow::modifySymbol);
    openOnFirstRecord();
}

QWidget *TuneEntryWindow::buildForm()
{
    auto *right = new QWidget(splitter());
    auto *g = new QGridLayout(right);
    m_name = newLineBox(right, store::fields::tuneName, 30);
    m_description = newTextBox(right, store::fields::description);
    m_pattern = newTextBox(right, store::fields::pattern);
    g->addWidget(new QLabel(store::fields::tuneName, right), 0, 0);
    g->addWidget(m_name, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("词牌说明"), right), 1, 0, Qt::AlignTop);
    g->addWidget(m_description, 1, 1);
    g->addWidget(new QLabel(store::fields::pattern, right), 2, 0, Qt::AlignTop);
    g->addWidget(m_pattern, 2, 1);
    g->setRowStretch(1, 1);
    g->setRowStretch(2, 2);
    g->addWidget(buildSymbolGroup(right), 3, 0, 1, 2);
    return right;
}

QWidget *TuneEntryWindow::buildSymbolGroup(QWidget *parent)
{
    auto *box = new QGroupBox(QStringLiteral("变更格律信息"), parent);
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
    return box;
}

void TuneEntryWindow::fillBoxes()
{
    const TuneBoxes &b = m_entry->boxes();
    m_name->setText(b.name);
    m_description->setPlainText(b.description);
    m_pattern->setPlainText(b.pattern);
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
    leaving([this] { m_entry->leaveDescription(m_description->toPlainText()); });
}

void TuneEntryWindow::leavePattern()
{
    leaving([this] { m_entry->leavePattern(m_pattern->toPlainText()); });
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

void TuneEntryWindow::takeBoxes()
{
    m_entry->leaveDescription(m_description->toPlainText());
    m_entry->leavePattern(m_pattern->toPlainText());
}

void TuneEntryWindow::done(int r)
{
    (void)area()->setOrder(QString());
    RecordForm::done(r);
}

void openTuneEntry(shell::Context &ctx) { runScreen(ctx, new TuneEntryWindow(ctx, ctx.mainWindow)); }

}  // namespace qinvera::catalogue
