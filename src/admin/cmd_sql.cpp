// qinvera-admin sql [QUERY]: SQL on the catalogue with the library's GBK
// collation and character tokenizer registered, as the sqlite3 shell would
// run it with libqinvera_sqlite.so loaded.  Without a query the statements
// are read from the standard input (a prompt on a terminal).
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "admin/commands.h"
#include "store/database.h"
#include "store/store.h"

namespace qinvera::admin {

namespace {

// Runs every statement of `sql`, printing each row's columns joined with
// "|" (a header line first when `header`).  False on the first error.
bool runStatements(sqlite3 *db, const QByteArray &sql, bool header)
{
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &st, &tail) != SQLITE_OK) {
            err(QStringLiteral("错误：%1\n").arg(QString::fromUtf8(sqlite3_errmsg(db))));
            return false;
        }
        if (!st)
            continue;  // blanks or a comment
        const int n = sqlite3_column_count(st);
        bool first = true;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (first && header && n > 0) {
                QStringList names;
                for (int i = 0; i < n; ++i)
                    names << QString::fromUtf8(sqlite3_column_name(st, i));
                out(names.join(QLatin1Char('|')) + QLatin1Char('\n'));
            }
            first = false;
            QStringList cols;
            for (int i = 0; i < n; ++i)
                cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            out(cols.join(QLatin1Char('|')) + QLatin1Char('\n'));
        }
        if (rc != SQLITE_DONE) {
            err(QStringLiteral("错误：%1\n").arg(QString::fromUtf8(sqlite3_errmsg(db))));
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_finalize(st);
    }
    return true;
}

}  // namespace

int cmdSql(const QStringList &args)
{
    if (args.size() > 1) {
        err(QStringLiteral("用法：qinvera-admin sql [查询]（查询含空格时请加引号）\n"));
        return 2;
    }
    const QString path = store::defaultHomeDir() + QStringLiteral("/data/诗词.db");
    if (!QFileInfo::exists(path)) {
        err(QStringLiteral("找不到诗词库“%1”，请先运行 qinvera-admin seed\n").arg(path));
        return 1;
    }
    store::Database db;
    QString e;
    if (!db.open(path, &e)) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    if (args.size() == 1)
        return runStatements(db.handle(), args[0].toUtf8(), false) ? 0 : 1;

    const bool terminal = isatty(STDIN_FILENO);
    if (terminal)
        out(QStringLiteral("诗词库 %1（GBK 排序与字符索引已注册；语句以分号结束，Ctrl+D 退出）\n").arg(path));
    bool ok = true;
    std::string pending, line;
    while (true) {
        if (terminal) {
            std::fputs(pending.empty() ? "sql> " : "...> ", stdout);
            std::fflush(stdout);
        }
        if (!std::getline(std::cin, line))
            break;
        pending += line;
        pending += '\n';
        if (!sqlite3_complete(pending.c_str()))
            continue;
        ok = runStatements(db.handle(), QByteArray::fromStdString(pending), terminal) && ok;
        pending.clear();
    }
    if (!pending.empty() && pending.find_first_not_of(" \t\r\n") != std::string::npos)
        ok = runStatements(db.handle(), QByteArray::fromStdString(pending), terminal) && ok;
    if (terminal)
        out(QStringLiteral("\n"));
    return ok ? 0 : 1;
}

}  // namespace qinvera::admin
