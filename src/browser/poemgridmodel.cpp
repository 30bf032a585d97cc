/*
 * Feeds a table view with the titles, authors and deletion marks of a work area without loading
 * the whole record set. Lookups by row go through rowAt, which reads rows in blocks and keeps a
 * limited number of them, dropping the least recently used. The row count and the blocks are
 * snapshots, so reload must run after the record set or its marks change. rowOf goes the other
 * way, from record number to row.
 */
#include "browser/poemgridmodel.h"

#include "store/fields.h"
#include <QHeaderView>
#include <QTableView>

#include <QBrush>
#include <QColor>

#include "store/text.h"

namespace qinvera::browser {

PoemGridModel::PoemGridModel(store::WorkArea &area, QObject *parent) : QAbstractTableModel(parent), m_area(area)
{
    m_count = m_area.count();
}

int PoemGridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no rows; a count beyond the range of int is cut to
    // INT_MAX.
    return parent.isValid() ? 0 : int(std::min<qint64>(m_count, INT_MAX));
}

int PoemGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

// Returns a pointer into the cached block, valid only until that block is dropped or reload clears
// the cache, so callers use it at once. Null means no such row.
const store::WorkArea::Row *PoemGridModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const qint64 block = row / kBlock;
    auto it = m_blocks.find(block);
    if (it == m_blocks.end()) {
        // m_lru lists the cached blocks from least to most recently used, each once. Room is made
        // before the insert, so the new block cannot be the one dropped.
        if (m_blocks.size() >= kMaxBlocks && !m_lru.isEmpty())
            m_blocks.remove(m_lru.takeFirst());
        it = m_blocks.insert(block, m_area.rows(block * kBlock, kBlock, {store::fields::title, store::fields::author}));
        ++m_blocksRead;
    } else {
        m_lru.removeOne(block);
    }
    m_lru.append(block);
    // Position within the block: were kBlock 100, row 250 would be entry 50 of block 2. The block
    // can be shorter than the stored count suggests, hence the size test.
    const int i = int(row - block * kBlock);
    return i < it->size() ? &it->at(i) : nullptr;
}

QVariant PoemGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() > 2)
        return {};
    const store::WorkArea::Row *r = rowAt(index.row());
    if (!r)
        return {};
    switch (index.column()) {
    case MarkColumn:
        if (role == Qt::BackgroundRole)
            return r->marked ? QBrush(QColor(20, 20, 20)) : QBrush(QColor(245, 245, 245));
        if (role == Qt::ToolTipRole)
            return QStringLiteral("点击题目前的小格使变黑表示做了删除标记");
        return {};
    case TitleColumn:
    case AuthorColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return store::text::rtrimBlanks(r->values.value(index.column() - 1).toString());
        return {};
    }
    return {};
}

QVariant PoemGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    switch (section) {
    case TitleColumn:
        return store::fields::title;
    case AuthorColumn:
        return store::fields::author;
    default:
        // The mark column gets an empty caption; the base class would show its number.
        return QString();
    }
}

void PoemGridModel::reload()
{
    // The cache and the count change inside the reset, so an attached view drops its old indexes
    // and asks for everything again.
    beginResetModel();
    m_blocks.clear();
    m_lru.clear();
    m_count = m_area.count();
    endResetModel();
}

qint64 PoemGridModel::recnoAt(int row) const
{
    const store::WorkArea::Row *r = rowAt(row);
    return r ? r->recno : 0;
}

int PoemGridModel::rowOf(qint64 recno, int hint) const
{
    if (recno <= 0)
        return -1;
    // Tries the hinted row and its neighbours first, as a step to the next or previous poem lands
    // there: hint 7 tests 7, 8 and 6. Only then is the work area asked for the position.
    if (hint >= 0)
        for (int r : {hint, hint + 1, hint - 1})
            if (r >= 0 && r < m_count && recnoAt(r) == recno)
                return r;
    const qint64 p = m_area.positionOf(recno);
    return p < 0 || p >= m_count ? -1 : int(p);
}

bool PoemGridModel::isMarked(int row) const
{
    const store::WorkArea::Row *r = rowAt(row);
    return r && r->marked;
}

void setUpPoemGridView(QTableView *view, PoemGridModel *model, int titleWidth)
{
    view->setObjectName(QStringLiteral("grid"));
    // The model comes before the column settings below, because the header has no sections to size
    // without it.
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(22);
    // Lowered so that the mark column can be as narrow as 14 pixels.
    view->horizontalHeader()->setMinimumSectionSize(10);
    view->horizontalHeader()->setSectionResizeMode(PoemGridModel::MarkColumn, QHeaderView::Fixed);
    view->setColumnWidth(PoemGridModel::MarkColumn, 14);
    view->setColumnWidth(PoemGridModel::TitleColumn, titleWidth);
    view->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace qinvera::browser
