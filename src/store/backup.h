#pragma once
// Backup and restore of single tables (the logic of the screen sys_back and
// of `qinvera-admin backup|restore`).
//
// The control table sysback lists the tables that can be backed up, one a
// record, with a description, a tick and the time of the last backup.  A
// backup of table t is a database file of its own, databack/t_back.db,
// holding t with its records (record numbers kept), memo texts and tags; it
// is written from one read transaction, so it is consistent while the
// program runs, and it replaces the earlier backup only once it is
// complete (a part file that a kill left behind goes at the next run).  A
// restore checks the backups, copies the live tables to the safety copies
// databack/auto/t_DELback.db, then replaces the live records with the
// backups' inside one transaction: it happens whole or not at all.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qinvera::store {

class Database;
class Store;
struct TableDef;

// Messages of the backup screen and command.
inline const QString kBackupConfirmTitle = QStringLiteral("确认");
inline const QString kBackupDone = QStringLiteral("   系统备份完成！  ");
inline const QString kRestoreDone = QStringLiteral("   系统恢复备份完成！  ");
// In place of kRestoreDone when a table could not be restored (and so none was).
inline const QString kRestoreNotDone = QStringLiteral("   系统恢复备份未完成，诗库保持原样！  ");
// "  备份文件:{t}_BACK 还未建立,或文件丢失!   "
QString missingBackupNotice(const QString &table);

// The three folders a run works with.
struct BackupFolders {
    QString data;    // the live tables: the catalogue database 诗词.db
    QString backup;  // t_back.db
    QString safety;  // t_DELback.db

    // data, databack and databack/auto under the home folder.
    static BackupFolders standard(const QString &homeDir);
    // The restore's folders: data1, data1back and data1back/auto instead when
    // `alternative`; `prefix` is put in front of each folder name (a
    // relative result lies under the home folder).
    static BackupFolders forRestore(const QString &homeDir, bool alternative, const QString &prefix);
};

QString backupFileName(const QString &table);  // t_back.db
QString safetyFileName(const QString &table);  // t_DELback.db
// The file of `dir` named `name` compared without regard to case; empty
// when there is none.
QString findFileNoCase(const QString &dir, const QString &name);

// One record of sysback.
struct BackupItem {
    qint64 recno = 0;
    QString table;  // filename, trimmed
    QString item;   // description
    bool ticked = false;
    QDateTime lastBackup;  // invalid before the first backup
};

// The records of sysback, in table order.
QList<BackupItem> backupItems(Store &store);
bool setBackupTicked(Store &store, qint64 recno, bool ticked, QString *error = nullptr);
bool untickAllBackups(Store &store, QString *error = nullptr);
// Ticks the records whose table is named in `tables` (case ignored) and
// unticks the others; answers the names that sysback does not list.
QStringList tickBackupsByName(Store &store, const QStringList &tables, QString *error = nullptr);

// What became of one table.
struct TableResult {
    enum Outcome { Done, MissingBackup, Failed };
    QString table;
    QString item;
    Outcome outcome = Done;
    QString error;  // for Failed: what went wrong, in Chinese
    // The message a user reads for a table that was not done (empty for Done).
    QString message() const;
};

// Copies one catalogue table into a database file of its own, with its
// records (record numbers kept) and tags, from one read transaction.  The
// file is written beside `path` first and takes its place only when it is
// complete, so a failure leaves an earlier file as it was.
bool copyTableToFile(Database &db, const TableDef &table, const QString &path, QString *error = nullptr);

// "开始备份": creates the backup folder and its safety folder, copies every
// ticked table (in table order) to its backup file, unticks it and records
// `now` as its time.  Tables that failed keep their tick and time.
QList<TableResult> backupTicked(Store &store, const QDateTime &now);

// "开始恢复": for every ticked table (in table order) whose backup file is in
// `folders.backup` (name compared without regard to case): checks every
// backup first (a sound database file, the table with the fields and types
// of the live one, and for the poems at least one poem), writes the safety
// copies of the live tables to `folders.safety`, then replaces the live
// records of all the tables with the backups' in one transaction.  A table
// without a backup is left as it was; when any backup cannot be used, or
// anything fails, no table is changed and every one so refused is Failed.
// Unticks every record at the end.  The live tables are those of `folders.data`: the open
// catalogue when it lies there, otherwise the database 诗词.db in that folder.
QList<TableResult> restoreTicked(Store &store, const BackupFolders &folders);

}  // namespace qinvera::store
