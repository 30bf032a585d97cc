#pragma once
// The grid of the backup screen: one row per record of sysback with the
// tick column (the only one that can change), the description and the time
// of the last backup.  A tick is written to sysback at once.
#include <QAbstractTableModel>
#include <QList>

#include "store/backup.h"

namespace qinvera::store {

class Store;

enum class BackupMode { Backup = 1, Restore = 2 };

// The captions of a mode: window caption, page label, the three headers,
// the tick box's caption and the start button.
struct BackupCaptions {
    QString window, label, tickHeader, itemHeader, timeHeader, tick, start;
    static BackupCaptions of(BackupMode mode);
};

class BackupItemsModel : public QAbstractTableModel {
public:
    BackupItemsModel(Store &store, BackupMode mode, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Reads sysback again.
    void reload();
    const QList<BackupItem> &items() const { return m_items; }

private:
    Store &m_store;
    BackupCaptions m_captions;
    QList<BackupItem> m_items;
};

}  // namespace qinvera::store
