#include "catalogue/entrylist.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <utility>

#include "framework/recordform.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

EntryList::EntryList(framework::RecordForm &form, QWidget *parent, QAbstractItemModel *model, Rows rows,
                     std::function<bool()> isNew, int selectColumn, int scrollColumn)
    : m_form(form), m_view(new QTableView(parent)), m_rows(std::move(rows)), m_isNew(std::move(isNew)),
      m_selectColumn(selectColumn), m_scrollColumn(scrollColumn)
{
    m_view->setObjectName(QStringLiteral("grid1"));
    m_view->setModel(model);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // One row a record, picked whole, read only.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
}

void EntryList::reload()
{
    m_selecting = true;
    m_rows.reload();
    m_selecting = false;
    selectCurrent();
}

void EntryList::selectCurrent()
{
    store::WorkArea &a = *m_form.area();
    const int row = a.eof() || m_isNew() ? -1 : m_rows.rowOf(a.recno());
    m_selecting = true;
    if (row >= 0) {
        const QModelIndex i = m_view->model()->index(row, m_selectColumn);
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (m_scrollColumn >= 0)
            m_view->scrollTo(m_view->model()->index(row, m_scrollColumn));
    } else {
        m_view->selectionModel()->clear();
    }
    m_selecting = false;
}

bool EntryList::moveToPickedRow()
{
    if (m_selecting)
        return false;
    const qint64 rec = m_rows.recnoAt(m_view->currentIndex().row());
    if (!m_form.offerToSaveChanges()) {
        selectCurrent();  // the list goes back to the record still being edited
        return false;
    }
    store::WorkArea &a = *m_form.area();
    if (rec > 0)
        if (!a.goTo(rec) && a.failed())
            m_form.ctx().prompt().warning(a.errorMessage());
    m_form.recordToolbar()->refresh();
    return true;
}

}  // namespace qinvera::catalogue
