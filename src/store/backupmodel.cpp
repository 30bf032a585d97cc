#include "store/backupmodel.h"

#include "store/store.h"

namespace qinvera::store {

BackupCaptions BackupCaptions::of(BackupMode mode)
{
    if (mode == BackupMode::Backup)
        return {QStringLiteral("【系统维护—备份数据】"),
                QStringLiteral("请选择所要备份的数据(在项目左侧的\"□\"内打上\"√\")"),
                QStringLiteral("选择是否备份"),
                QStringLiteral("备份项目"),
                QStringLiteral("最近一次的备份时间"),
                QStringLiteral("备份"),
                QStringLiteral("开始备份")};
    return {QStringLiteral("【系统维护—恢复备份】"),
            QStringLiteral("请选择需要恢复备份的数据(在项目左侧的\"□\"内打上\"√\")"),
            QStringLiteral("选择是否恢复"),
            QStringLiteral("恢复备份的项目"),
            QStringLiteral("最近一次的备份时间"),
            QStringLiteral("恢复"),
            QStringLiteral("开始恢复")};
}

BackupItemsModel::BackupItemsModel(Store &store, BackupMode mode, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_captions(BackupCaptions::of(mode))
{
    m_items = backupItems(m_store);
}

void BackupItemsModel::reload()
{
    beginResetModel();
    m_items = backupItems(m_store);
    endResetModel();
}

int BackupItemsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_items.size()); }
int BackupItemsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant BackupItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const BackupItem &it = m_items[index.row()];
    switch (index.column()) {
    case 0:
        if (role == Qt::CheckStateRole)
            return it.ticked ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return m_captions.tick;
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return it.item;
        break;
    case 2:
        if (role == Qt::DisplayRole)
            return it.lastBackup.isValid() ? it.lastBackup.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")) : QString();
        break;
    }
    return {};
}

QVariant BackupItemsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return m_captions.tickHeader;
    case 1:
        return m_captions.itemHeader;
    case 2:
        return m_captions.timeHeader;
    }
    return {};
}

Qt::ItemFlags BackupItemsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool BackupItemsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= m_items.size())
        return false;
    BackupItem &it = m_items[index.row()];
    const bool on = value.toInt() == Qt::Checked;
    if (!setBackupTicked(m_store, it.recno, on))
        return false;
    it.ticked = on;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

}  // namespace qinvera::store
