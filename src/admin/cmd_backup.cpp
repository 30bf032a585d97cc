// qinvera-admin backup | restore | admin-level: the backup screen's work
// from the command line, so that a scheduled job can back up, and the one
// place where the administrator level is granted.
#include <QDateTime>
#include <QRegularExpression>

#include "admin/commands.h"
#include "admin/options.h"
#include "store/backup.h"
#include "store/store.h"
#include "store/userlevel.h"
#include "store/writelock.h"

namespace qinvera::admin {

namespace {

// Opens the store, ticks the tables asked for (every listed table when
// none is named) and runs the backup or the restore.
int backupOrRestore(const QStringList &args, bool restore)
{
    QHash<QString, QString> opt;
    if (!parseCommandOptions(args, {QStringLiteral("--tables")}, opt))
        return kExitUsage;
    QString e;
    // Backing up and restoring are bulk writes (a restore replaces tables,
    // a backup writes the backup files): one writer at a time.
    store::WriteLock lock;
    if (!lockForWriting(lock, store::defaultHomeDir()))
        return lockRefusalCode(lock);
    store::Store st;
    if (!st.open(store::defaultHomeDir(), &e)) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    printOpenNotices(st);
    QStringList tables = opt.value(QStringLiteral("--tables"))
                             .split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts);
    if (tables.isEmpty())
        for (const store::BackupItem &it : store::backupItems(st))
            tables << it.table;
    const QStringList unknown = store::tickBackupsByName(st, tables, &e);
    if (!unknown.isEmpty()) {
        store::untickAllBackups(st);
        err(QStringLiteral("备份项目中没有：%1（not in sysback）\n").arg(unknown.join(QStringLiteral("，"))));
        return 2;
    }
    const QList<store::TableResult> results =
        restore ? store::restoreTicked(st, store::BackupFolders::standard(st.homeDir()))
                : store::backupTicked(st, QDateTime::currentDateTime());
    int failures = 0;
    for (const store::TableResult &r : results) {
        if (r.outcome == store::TableResult::Done) {
            out(QStringLiteral("%1 %2（%3）\n")
                    .arg(restore ? QStringLiteral("已恢复") : QStringLiteral("已备份"), r.item, r.table));
        } else {
            ++failures;
            err(r.message().trimmed() + QLatin1Char('\n'));
        }
    }
    store::untickAllBackups(st);
    if (restore && failures)
        err(store::kRestoreNotDone.trimmed() + QLatin1Char('\n'));
    else
        out((restore ? store::kRestoreDone : store::kBackupDone).trimmed() + QLatin1Char('\n'));
    return failures ? 1 : 0;
}

}  // namespace

int cmdBackup(const QStringList &args) { return backupOrRestore(args, false); }
int cmdRestore(const QStringList &args) { return backupOrRestore(args, true); }

int cmdAdminLevel(const QStringList &args)
{
    if (args.size() != 1 || (args[0] != QLatin1String("on") && args[0] != QLatin1String("off"))) {
        err(QStringLiteral("用法：qinvera-admin admin-level on|off\n"));
        return 2;
    }
    const bool on = args[0] == QLatin1String("on");
    store::Store st;
    QString e;
    if (!st.open(store::defaultHomeDir(), &e)) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    printOpenNotices(st);
    if (!store::setAdministratorLevel(st, on, &e)) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    out(on ? QStringLiteral("已授予“系统管理员”级别：程序下次启动时“数据恢复”可用。\n")
           : QStringLiteral("已取消“系统管理员”级别。\n"));
    return 0;
}

}  // namespace qinvera::admin
