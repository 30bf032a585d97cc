#pragma once
// The commands of qinvera-admin.  Each takes the arguments after its name
// and answers the process exit code; messages go to stdout/stderr in Chinese.
#include <QStringList>
#include <optional>

namespace qinvera::store {
class Store;
class WriteLock;
}  // namespace qinvera::store

namespace qinvera::admin {

struct CommandInfo {
    const char *name;
    const char *usageZh;
    const char *usageEn;
    int (*run)(const QStringList &args);
};

int cmdSeed(const QStringList &args);                // cmd_seed.cpp
int cmdImportCorpus(const QStringList &args);        // cmd_import.cpp
int cmdBuildParallelWords(const QStringList &args);  // cmd_parallelwords.cpp
int cmdCheck(const QStringList &args);               // cmd_check.cpp
int cmdToneMarks(const QStringList &args);           // cmd_check.cpp
int cmdReindex(const QStringList &args);             // cmd_maint.cpp
int cmdFirstLines(const QStringList &args);          // cmd_maint.cpp
int cmdSearch(const QStringList &args);              // cmd_search.cpp
int cmdLines(const QStringList &args);               // cmd_lines.cpp
int cmdSql(const QStringList &args);                 // cmd_sql.cpp
int cmdVerify(const QStringList &args);              // cmd_verify.cpp
int cmdImportText(const QStringList &args);          // cmd_text.cpp
int cmdExportText(const QStringList &args);          // cmd_text.cpp
int cmdBackup(const QStringList &args);              // cmd_backup.cpp
int cmdRestore(const QStringList &args);             // cmd_backup.cpp
int cmdAdminLevel(const QStringList &args);          // cmd_backup.cpp
int cmdFrequency(const QStringList &args);           // cmd_statistics.cpp
int cmdCount(const QStringList &args);               // cmd_statistics.cpp

// Output helpers: UTF-8 to the terminal.
void out(const QString &text);
void err(const QString &text);
// Takes the write lock of the home folder for a bulk command; prints the
// reason and answers false when another writer holds it.
bool lockForWriting(store::WriteLock &lock, const QString &home);
// Exit code of a bulk command refused because another writer is at work
// (and only then: a lock file that cannot be made is a failure, 1).
constexpr int kExitLocked = 3;
// The exit code for a lock that lockForWriting() refused.
int lockRefusalCode(const store::WriteLock &lock);
// Tells on stderr what opening the store did on its own (an exchange file
// set aside).
void printOpenNotices(const store::Store &store);
// Takes the write lock of the home folder and opens its store for a bulk
// command.  Nothing when both are done; else the command's exit code, the
// reason printed: kExitLocked, or 1 with `openFailure` (%1 the home folder,
// %2 the reason) when the store does not open.
std::optional<int> openHomeForWriting(store::WriteLock &lock, store::Store &store, const QString &home,
                                      const QString &openFailure = QStringLiteral("无法打开主目录的数据库“%1”：%2\n"));

}  // namespace qinvera::admin
