#pragma once
// EntryListWindow: the base of the entry screens that show a list of the
// records beside the record form (poem, author, member, article and tune
// entry).  It owns the screen's entry (Entry, the logic with load,
// startNew, save, isNew and changed) and does what the screens share:
// - the body: a splitter with the list on the left (showList) and the
//   screen's form on the right (placeForm), rows a screen adds below them
//   (bodyLayout, addQuickSearch);
// - the list kept on the work area's record, and the record moved to the
//   row the user picks after the changes were offered for saving
//   (framework::GridSync);
// - the record form's edit cycle done by the entry: loadFields,
//   startNewRecord, storeFields and refreshView;
// - the toolbar's save button on save(); typing enables it at once
//   (watchTyping), the change itself is registered when a box is left
//   (leaving);
// - the steps around another window opened over the screen (stepAside,
//   comeBack).
// A screen builds its form, fills its boxes from the entry (fillBoxes) and
// hands what they hold to the entry before it saves (takeBoxes).
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <initializer_list>
#include <memory>

#include "catalogue/boxevents.h"
#include "framework/gridsync.h"
#include "framework/recordform.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

// Saves the entry; on failure the reason is shown as a warning.
template <class Entry>
bool saveEntryOrWarn(Entry &entry, store::Prompt &prompt)
{
    QString error;
    if (!entry.save(&error)) {
        prompt.warning(error);
        return false;
    }
    return true;
}

template <class Entry>
class EntryListWindow : public framework::RecordForm {
public:
    Entry &entry() { return *m_entry; }
    QTableView *list() const { return m_rows->view(); }

    // The save button.  The toolbar takes no focus: a screen leaves the box
    // being typed in first where leaving it matters.
    virtual void save() { saveRecord(); }

    void loadFields() override
    {
        m_entry->load();
        showBoxes();
    }
    void startNewRecord() override
    {
        // The entry appends the record when it is saved; the form appends nothing.
        startNewEntry();
        showBoxes();
        selectCurrent();
    }
    bool storeFields() override
    {
        takeBoxes();
        return saveEntryOrWarn(*m_entry, ctx().prompt());
    }
    void refreshView() override
    {
        m_rows->reload();
        loadFieldsQuietly();
    }

protected:
    // `table`: the work area; `name` and `caption`: the screen's name and title.
    EntryListWindow(shell::Context &ctx, const QString &table, const QString &name, const QString &caption,
                    QWidget *parent)
        : RecordForm(ctx, table, ToolbarKind::Record, parent), m_entry(std::make_unique<Entry>(ctx.store()))
    {
        setObjectName(name);
        setWindowTitle(caption);
        framework::RecordToolbar *bar = recordToolbar();
        disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
        connect(bar->saveButton, &QToolButton::clicked, this, [this] { save(); });
        m_body = new QVBoxLayout(body());
        m_split = new QSplitter(Qt::Horizontal, body());
        m_body->addWidget(m_split, 1);
    }

    // The boxes take the entry's values.
    virtual void fillBoxes() = 0;
    // The entry takes what the boxes hold now.
    virtual void takeBoxes() = 0;
    virtual void startNewEntry() { m_entry->startNew(); }

    // The list on `model` (read afresh by `reload`); selectColumn and
    // scrollColumn as for the grid sync.
    template <class Model>
    void showList(Model *model, void (Model::*reload)(), int selectColumn, int scrollColumn)
    {
        auto *view = new QTableView(m_split);
        view->setObjectName(QStringLiteral("grid1"));
        view->setModel(model);
        view->horizontalHeader()->setStretchLastSection(true);
        m_rows = std::make_unique<framework::GridSync>(
            *this, view, framework::GridSync::rowsOf(model, reload),
            framework::GridSyncOptions{selectColumn, scrollColumn, [this] { return m_entry->isNew(); }});
        m_split->addWidget(list());
        connect(list()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            if (m_rows->moveToPickedRow())
                refreshView();
        });
    }
    // The parent of the form, which placeForm puts right of the list, taking
    // what the window gains in width.
    QSplitter *splitter() const { return m_split; }
    void placeForm(QWidget *form, int listWidth, int formWidth)
    {
        m_split->addWidget(form);
        m_split->setStretchFactor(1, 1);
        m_split->setSizes({listWidth, formWidth});
    }
    QBoxLayout *bodyLayout() const { return m_body; }
    // At the end of the screen's set-up: the record keys, and the first
    // record current in the list.
    void openOnFirstRecord()
    {
        bindRecordKeys(this);
        area()->goFirst();
        selectCurrent();
    }
    void selectCurrent() { m_rows->selectCurrent(); }

    // The boxes show the entry's values; the changes this makes are not typing.
    void showBoxes()
    {
        m_filling = true;
        fillBoxes();
        m_filling = false;
    }
    // Whatever is typed into these boxes can be saved at once; the change
    // itself is registered when the box is left.
    void watchTyping(std::initializer_list<QWidget *> boxes)
    {
        const auto typed = [this] {
            if (!m_filling)
                recordToolbar()->saveButton->setEnabled(true);
        };
        for (QWidget *box : boxes) {
            if (auto *e = qobject_cast<QLineEdit *>(box))
                connect(e, &QLineEdit::textEdited, this, typed);
            else if (auto *c = qobject_cast<QComboBox *>(box))
                connect(c, &QComboBox::editTextChanged, this, typed);
            else if (auto *t = qobject_cast<QPlainTextEdit *>(box))
                connect(t, &QPlainTextEdit::textChanged, this, typed);
        }
    }
    // A box is left: unless the boxes are being filled, `leave` hands its
    // text to the entry, and the form is marked changed when the entry is.
    template <class Leave>
    void leaving(Leave leave)
    {
        if (m_filling)
            return;
        leave();
        if (m_entry->changed())
            markChanged();
    }
    // Leaving an era box (author and poem entry): the entry's leaveEra may
    // write at once; a failed write is said once the change is marked.
    void leaveEraBox(const QString &era)
    {
        QString error;
        bool ok = true;
        leaving([&] { ok = m_entry->leaveEra(era, &error); });
        if (!ok)
            ctx().prompt().warning(error);
    }

    // The quick search row below the list and the form: Enter or Tab in its
    // box makes current the first record of the condition that
    // `condition(field, text)` answers; nothing for an empty condition.
    template <class Condition>
    QuickSearchRow addQuickSearch(const QStringList &fields, Condition condition)
    {
        const QuickSearchRow q = addQuickSearchRow(m_body, body(), fields);
        onEnterOrTab(q.text, [this, q, condition] { goToFirst(condition(q.field->currentText(), q.text->text())); });
        return q;
    }

    // Another window opens over the screen: the record toolbar hides meanwhile.
    void stepAside() { recordToolbar()->hide(); }
    // Back from that window: the toolbar shows again, the list and the boxes
    // are read afresh.
    void comeBack()
    {
        recordToolbar()->show();
        recordToolbar()->refresh();
        refreshView();
    }

    std::unique_ptr<Entry> m_entry;
    bool m_filling = false;  // the boxes are being filled
    bool m_leaving = false;  // a leaving that may ask or open a dialog is under way

private:
    // The changes are offered for saving first; the toolbar and the view
    // follow the record found (none found: the end position).
    void goToFirst(const QString &condition)
    {
        if (condition.isEmpty())
            return;
        if (!offerToSaveChanges())
            return;
        if (!area()->locate(condition) && area()->failed())
            ctx().prompt().warning(area()->errorMessage());
        recordToolbar()->refresh();
        refreshView();
    }

    QBoxLayout *m_body;
    QSplitter *m_split;
    std::unique_ptr<framework::GridSync> m_rows;
};

}  // namespace qinvera::catalogue
