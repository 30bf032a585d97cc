#pragma once
// GridSync: keeps a list of records beside a record form and the form's work
// area in step.  The list's current row follows the work area's record, and
// when the user picks another row the changes on the form are offered for
// saving and the work area moves there.  Row changes the list itself causes
// while it is read afresh or re-selected are not taken as the user's.
#include <QtGlobal>
#include <functional>

class QTableView;

namespace qinvera::framework {

class AreaGrid;
class RecordForm;

// Which cells of the list the record's row shows, and when no row is selected.
struct GridSyncOptions {
    int selectColumn = 0;   // the cell made current
    int scrollColumn = -1;  // the cell scrolled into view, -1 for none
    // True while a new record is typed: then no row is selected.
    std::function<bool()> isNew;
};

class GridSync {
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

    using Options = GridSyncOptions;

    // The view is made a list of whole rows, one picked at a time, read
    // only, without row numbers.
    GridSync(RecordForm &form, QTableView *view, Rows rows, Options options);
    // The same for a grid over the form's work area, which the view is set
    // to show, its last column stretched.
    GridSync(RecordForm &form, QTableView *view, AreaGrid *model, Options options = {});

    QTableView *view() const { return m_view; }

    // The list read afresh, then the current record selected.
    void reload();
    // Selects the work area's record; none at the end or for a new record.
    void selectCurrent();
    // The user picked a row: changes offered for saving, the work area moved
    // there (a failed read is shown as a warning), the toolbar refreshed.
    // False when the change was the list's own, or when the save of the
    // changes was refused: then the list goes back to the record being
    // edited.
    bool moveToPickedRow();

private:
    RecordForm &m_form;
    QTableView *m_view;
    Rows m_rows;
    Options m_options;
    bool m_selecting = false;
};

}  // namespace qinvera::framework
