#pragma once
// The browser's grid model: the deletion-mark cell, 题目 and 作者 of the
// poem record set.  Rows are read lazily through the work area in blocks
// and kept in a small cache; the number of rows is its own count query.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include "store/workarea.h"

class QTableView;

namespace qinvera::browser {

class PoemGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MarkColumn = 0, TitleColumn = 1, AuthorColumn = 2 };
    static constexpr int kBlock = 256;
    static constexpr int kMaxBlocks = 64;

    explicit PoemGridModel(store::WorkArea &area, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // Re-counts and drops the cache (the condition, order or visibility
    // changed, or records were written).
    void reload();
    // Record number of a row (0 out of range) and row of a record (-1 when
    // it is not in the record set).
    qint64 recnoAt(int row) const;
    // `hint`, the row shown before, is tried first with its neighbours, so
    // that stepping does not ask the database for the position.
    int rowOf(qint64 recno, int hint = -1) const;
    bool isMarked(int row) const;
    // Blocks read since construction (for tests of laziness).
    int blocksRead() const { return m_blocksRead; }

private:
    const store::WorkArea::Row *rowAt(int row) const;

    store::WorkArea &m_area;
    qint64 m_count = 0;
    mutable QHash<qint64, QList<store::WorkArea::Row>> m_blocks;
    mutable QList<qint64> m_lru;
    mutable int m_blocksRead = 0;
};

// A view of the poem list as the browser and the workbenches show it: whole
// rows picked one at a time, read only, no row numbers, a narrow fixed mark
// column, the title `titleWidth` wide and the last column stretched.
void setUpPoemGridView(QTableView *view, PoemGridModel *model, int titleWidth);

}  // namespace qinvera::browser
