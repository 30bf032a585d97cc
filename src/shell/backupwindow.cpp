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
#include "store/writelock.h"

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

namespace {

// The closing message: the done message when every ticked table was done
// (or, restoring, had no backup to restore, which was said on its own);
// otherwise which items failed, so that a failure never ends in "完成".
QString closingMessage(store::BackupMode mode, const QList<store::TableResult> &results)
{
    const bool backup = mode == store::BackupMode::Backup;
    QStringList failed;
    int done = 0;
    for (const store::TableResult &r : results) {
        if (r.outcome == store::TableResult::Done)
            ++done;
        else if (backup || r.outcome == store::TableResult::Failed)
            failed << (r.item.trimmed().isEmpty() ? r.table : r.item.trimmed());
    }
    if (failed.isEmpty())
        return backup ? store::kBackupDone : store::kRestoreDone;
    const QString items = failed.join(QChar(u'、'));
    if (backup)
        return done == 0 ? QStringLiteral("备份没有完成：%1未能备份，原因见前面的提示，请处理后再试。").arg(items)
                         : QStringLiteral("备份没有全部完成：%1未能备份（其余 %2 项已备份），原因见前面的提示，"
                                          "请处理后再试。")
                               .arg(items)
                               .arg(done);
    return done == 0 ? QStringLiteral("恢复没有完成：%1未能恢复，仍是原来的数据，原因见前面的提示。").arg(items)
                     : QStringLiteral("恢复没有全部完成：%1未能恢复，仍是原来的数据（其余 %2 项已恢复），"
                                      "原因见前面的提示。")
                           .arg(items)
                           .arg(done);
}

// The closing message: a success is told as information, a failure as a warning.
void tellClosing(store::Prompt &p, const QString &closing)
{
    const bool success = closing == store::kBackupDone || closing == store::kRestoreDone;
    p.show(success ? store::Message::info(closing, store::kBackupConfirmTitle)
                   : store::Message::warning(closing, store::kBackupConfirmTitle));
}

}  // namespace

void BackupWindow::start()
{
    store::Store &s = m_ctx.store();
    store::Prompt &p = m_ctx.prompt();
    // Backing up and restoring are bulk writes, one writer at a time, as
    // on the command line: while another program writes, nothing is done.
    store::WriteLock lock;
    QString refusal;
    if (m_mode == store::BackupMode::Backup) {
        if (!lock.acquire(s.homeDir(), &refusal)) {
            p.warning(refusal);
            return;
        }
        p.transient(store::kProcessingNotice);
        const QList<store::TableResult> results = store::backupTicked(s, QDateTime::currentDateTime());
        p.endTransient(store::kProcessingNotice);
        for (const store::TableResult &r : results)
            if (r.outcome != store::TableResult::Done)
                p.warning(r.message());
        const QString closing = closingMessage(m_mode, results);
        tellClosing(p, closing);
        // The items that failed keep their tick: the window stays to try again.
        if (closing != store::kBackupDone) {
            m_model->reload();
            return;
        }
    } else {
        const store::BackupFolders folders = store::BackupFolders::forRestore(
            s.homeDir(), m_ctx.state().alternativeFolders, m_ctx.state().dataFolderPrefix);
        // A restore replaces the tables in use: it asks first, No by default.
        if (!p.ask(QStringLiteral("数据恢复将用备份替换所选的表，表中现有的内容会被备份时的内容取代。\n真的要恢复吗？"),
                   store::kBackupConfirmTitle, store::Answer::No))
            return;
        if (!lock.acquire(s.homeDir(), &refusal)) {
            p.warning(refusal);
            return;
        }
        p.transient(store::kProcessingNotice);
        const QList<store::TableResult> results = store::restoreTicked(s, folders);
        p.endTransient(store::kProcessingNotice);
        for (const store::TableResult &r : results) {
            if (r.outcome == store::TableResult::MissingBackup) {
                p.waitNotice(r.message());
            } else if (r.outcome == store::TableResult::Failed) {
                p.warning(r.message());
            }
        }
        tellClosing(p, closingMessage(m_mode, results));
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
    const MenuOffWhileOpen menuOff(ctx);
    BackupWindow screen(ctx, mode, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::shell
