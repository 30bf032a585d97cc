#pragma once
// EntryList: the record list beside an entry form.  It keeps the list's
// current row on the work area's record, and when the user picks another row
// it offers to save the changes and moves the work area there.  Row changes
// the list itself causes while it is read afresh or re-selected are not taken
// as the user's.
#include <QString>
#include <functional>

#include "store/prompt.h"

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace qinvera::framework {
class RecordForm;
}

namespace qinvera::catalogue {

class EntryList {
public:
    // How the list's model is read afresh and maps rows to record numbers.
    struct Rows {
        std::function<void()> reload;
        std::function<int(qint64)> rowOf;
        std::function<qint64(int)> recnoAt;
    };

    template <class Model>
    static Rows rowsOf(Model *model, void (Model::*reload)())
    {
        return {[model, reload] { (model->*reload)(); }, [model](qint64 recno) { return model->rowOf(recno); },
                [model](int row) { return model->recnoAt(row); }};
    }

    // The view, named grid1, is made in `parent` on `model`: a list of whole
    // rows, read only, without row numbers, its last column stretched.
    // selectColumn: the cell made current; scrollColumn: the cell scrolled
    // into view, -1 for none.  isNew tells whether a new record is typed.
    EntryList(framework::RecordForm &form, QWidget *parent, QAbstractItemModel *model, Rows rows,
              std::function<bool()> isNew, int selectColumn, int scrollColumn);

    QTableView *view() const { return m_view; }

    // The list read afresh, then the current record selected.
    void reload();
    // Selects the work area's record; none at the end or for a new record.
    void selectCurrent();
    // The user picked a row: changes offered for saving, the work area moved
    // there, the toolbar refreshed.  False when the change was the list's own,
    // or when the save of the changes was refused: then the list goes back to
    // the record being edited.
    bool moveToPickedRow();

private:
    framework::RecordForm &m_form;
    QTableView *m_view;
    Rows m_rows;
    std::function<bool()> m_isNew;
    int m_selectColumn;
    int m_scrollColumn;
    bool m_selecting = false;
};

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

}  // namespace qinvera::catalogue
