#pragma once
// sys_back: the backup screen.  Mode 1 backs up, mode 2 restores the ticked
// tables of sysback; the grid lists every record of sysback and only its
// tick column can change.  The work is done by store/backup.h; this window
// shows the grid, runs the work and reports through the prompt service.
// Closing unticks every item and runs the index check of the poem table.
#include <QDialog>

#include "store/backupmodel.h"

class QLabel;
class QPushButton;
class QTableView;

namespace qinvera::shell {

class Context;

class BackupWindow : public QDialog {
public:
    BackupWindow(Context &ctx, store::BackupMode mode, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    store::BackupItemsModel *model() const { return m_model; }
    QLabel *label() const { return m_label; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *cancelButton() const { return m_cancel; }

    // "开始备份" / "开始恢复".
    void start();

protected:
    void done(int r) override;

private:
    Context &m_ctx;
    store::BackupMode m_mode;
    store::BackupItemsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_closed = false;
};

// The menu's 数据备份 (mode 1) and 数据恢复 (mode 2).
void openBackup(Context &ctx, store::BackupMode mode);

}  // namespace qinvera::shell
