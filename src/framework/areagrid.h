#pragma once
// A read-only grid model over the record set of a work area (the favourites
// view, the pinyin table): the named columns, and optionally a first column
// with the deletion-mark cell.  Rows are read in blocks through the work
// area; reset() after anything changed the record set.
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include "store/workarea.h"

namespace qinvera::framework {

class AreaGrid : public QAbstractTableModel {
public:
    AreaGrid(store::WorkArea &area, QStringList fields, QStringList headers, bool markColumn,
             QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Ticking the mark cell marks the record; clearing it does nothing (a
    // removed favourite does not come back).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void reset();
    // Record number of a row (0 when out of range) and the row of a record
    // (-1 when it is not in the record set).
    qint64 recnoAt(int row) const;
    int rowOf(qint64 recno) const;
    bool hasMarkColumn() const { return m_mark; }

private:
    const store::WorkArea::Row *rowAt(int row) const;
    store::WorkArea &m_area;
    QStringList m_fields, m_headers;
    bool m_mark;
    mutable qint64 m_count = -1;
    mutable QHash<int, QList<store::WorkArea::Row>> m_blocks;
};

}  // namespace qinvera::framework
