#include "framework/areagrid.h"

namespace qinvera::framework {

namespace {
constexpr int kBlock = 200;
}

AreaGrid::AreaGrid(store::WorkArea &area, QStringList fields, QStringList headers, bool markColumn, QObject *parent)
    : QAbstractTableModel(parent), m_area(area), m_fields(std::move(fields)), m_headers(std::move(headers)),
      m_mark(markColumn)
{}

int AreaGrid::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_count < 0)
        m_count = m_area.count();
    return int(m_count);
}

int AreaGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size()) + (m_mark ? 1 : 0);
}

const store::WorkArea::Row *AreaGrid::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const int block = row / kBlock;
    auto it = m_blocks.find(block);
    if (it == m_blocks.end())
        it = m_blocks.insert(block, m_area.rows(qint64(block) * kBlock, kBlock, m_fields));
    const int i = row % kBlock;
    return i < it->size() ? &it->at(i) : nullptr;
}

QVariant AreaGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const store::WorkArea::Row *r = rowAt(index.row());
    if (!r)
        return {};
    int col = index.column();
    if (m_mark) {
        if (col == 0)
            return role == Qt::CheckStateRole ? QVariant(r->marked ? Qt::Checked : Qt::Unchecked) : QVariant();
        --col;
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return r->values.value(col).toString().trimmed();
    return {};
}

QVariant AreaGrid::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (m_mark) {
        if (section == 0)
            return QString();
        --section;
    }
    return m_headers.value(section);
}

Qt::ItemFlags AreaGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_mark && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool AreaGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_mark || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    const store::WorkArea::Row *r = rowAt(index.row());
    if (!r || r->marked || value.toInt() != Qt::Checked)
        return false;
    if (!m_area.goTo(r->recno) || !m_area.mark())
        return false;
    reset();
    return true;
}

void AreaGrid::reset()
{
    beginResetModel();
    m_count = -1;
    m_blocks.clear();
    endResetModel();
}

qint64 AreaGrid::recnoAt(int row) const
{
    const store::WorkArea::Row *r = rowAt(row);
    return r ? r->recno : 0;
}

int AreaGrid::rowOf(qint64 recno) const
{
    if (recno <= 0)
        return -1;
    return int(m_area.positionOf(recno));
}

}  // namespace qinvera::framework
