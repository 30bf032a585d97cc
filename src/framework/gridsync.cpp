#include "framework/gridsync.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <utility>

#include "framework/areagrid.h"
#include "framework/recordform.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/workarea.h"

namespace qinvera::framework {

GridSync::GridSync(RecordForm &form, QTableView *view, Rows rows, Options options)
    : m_form(form), m_view(view), m_rows(std::move(rows)), m_options(std::move(options))
{
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
}

GridSync::GridSync(RecordForm &form, QTableView *view, AreaGrid *model, Options options)
    : GridSync(form, view, rowsOf(model, &AreaGrid::reset), std::move(options))
{
    view->setModel(model);
    view->horizontalHeader()->setStretchLastSection(true);
}

void GridSync::reload()
{
    m_selecting = true;
    m_rows.reload();
    m_selecting = false;
    selectCurrent();
}

void GridSync::selectCurrent()
{
    store::WorkArea &a = *m_form.area();
    const bool isNew = m_options.isNew && m_options.isNew();
    const int row = a.eof() || isNew ? -1 : m_rows.rowOf(a.recno());
    m_selecting = true;
    if (row >= 0) {
        const QModelIndex i = m_view->model()->index(row, m_options.selectColumn);
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (m_options.scrollColumn >= 0)
            m_view->scrollTo(m_view->model()->index(row, m_options.scrollColumn));
    } else {
        m_view->selectionModel()->clear();
    }
    m_selecting = false;
}

bool GridSync::moveToPickedRow()
{
    if (m_selecting)
        return false;
    const qint64 rec = m_rows.recnoAt(m_view->currentIndex().row());
    if (!m_form.offerToSaveChanges()) {
        selectCurrent();  // the list goes back to the record still being edited
        return false;
    }
    store::WorkArea &a = *m_form.area();
    if (rec > 0 && !a.goTo(rec) && a.failed())
        m_form.ctx().prompt().warning(a.errorMessage());
    if (m_form.recordToolbar())
        m_form.recordToolbar()->refresh();
    return true;
}

}  // namespace qinvera::framework
