#include "shell/backupwindow.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "shell/context.h"
#include "store/backup.h"
#include "store/maintenance.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::shell {

BackupWindow::BackupWindow(Context &ctx, store::BackupMode mode, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode)
{
    const store::BackupCaptions c = store::BackupCaptions::of(mode);
    setWindowTitle(c.window);
    setModal(true);
    resize(620, 460);

    auto *lay = new QVBoxLayout(this);
    m_label = new QLabel(c.label, this);
    lay->addWidget(m_label);
    m_model = new store::BackupItemsModel(ctx.store(), mode, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("items"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 120);
    m_grid->setColumnWidth(1, 250);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(m_grid, 1);

    auto *row = new QHBoxLayout;
    row->addStretch();
    m_start = new QPushButton(c.start, this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton *b : {m_start, m_cancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    lay->addLayout(row);
    connect(m_start, &QPushButton::clicked, this, &BackupWindow::start);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void BackupWindow::start()
{
    store::Store &s = m_ctx.store();
    store::Prompt &p = m_ctx.prompt();
    if (m_mode == store::BackupMode::Backup) {
        p.transient(store::kProcessingNotice);
        for (const store::TableResult &r : store::backupTicked(s, QDateTime::currentDateTime()))
            if (r.outcome != store::TableResult::Done)
                p.warning(r.message());
        p.warning(store::kBackupDone, store::kBackupConfirmTitle);
    } else {
        const store::BackupFolders folders = store::BackupFolders::forRestore(
            s.homeDir(), m_ctx.state().alternativeFolders, m_ctx.state().dataFolderPrefix);
        p.transient(store::kProcessingNotice);
        bool failed = false;
        for (const store::TableResult &r : store::restoreTicked(s, folders)) {
            if (r.outcome == store::TableResult::MissingBackup) {
                p.waitNotice(r.message());
            } else if (r.outcome == store::TableResult::Failed) {
                p.warning(r.message());
                failed = true;
            }
        }
        p.warning(failed ? store::kRestoreNotDone : store::kRestoreDone, store::kBackupConfirmTitle);
    }
    accept();
}

void BackupWindow::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        store::untickAllBackups(m_ctx.store());
        // A restored poem table may lack tags its index file should have.
        store::checkPoemIndexes(m_ctx.store(), m_ctx.prompt());
    }
    QDialog::done(r);
}

void openBackup(Context &ctx, store::BackupMode mode)
{
    BackupWindow screen(ctx, mode, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::shell
